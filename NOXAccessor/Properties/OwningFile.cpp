/*
 * Walks from an area through its group to the owning file and answers questions about that file's
 * modes. An incomplete chain gives false or null instead of failing, so callers need not check the
 * links themselves.
 */
#include "NOXAccessor/Properties/OwningFile.h"

#include <algorithm>

#include "NOXAccessor/ImageSetMetaInfo.h"

tagFILE_HANDLE* OwningFileOf(const tagAREA_HANDLE* area)
{
    if (area == nullptr || area->pgroup_handle == nullptr) {
        return nullptr;
    }
    return area->pgroup_handle->pfile_handle;
}

bool IsWriteMode(const tagAREA_HANDLE* area)
{
    const tagFILE_HANDLE* file = OwningFileOf(area);
    return file != nullptr && file->nopen_mode == AC_OM_WRITE;
}

bool IsHdf5(const tagAREA_HANDLE* area)
{
    const tagFILE_HANDLE* file = OwningFileOf(area);
    return file != nullptr && (file->ndata_mode & kDataModePyramidCompanion) != 0;
}

const unsigned char* EditedSectionBody(const tagAREA_HANDLE* area, NOXL_SectionType type, size_t& size)
{
    // Cleared first, so that the early return leaves a size of 0.
    size = 0;
    const tagFILE_HANDLE* file = OwningFileOf(area);
    const CImageSetMetaInfo* sections = area == nullptr ? nullptr : area->pimage_set_meta_info;
    if (file == nullptr || !file->bread_write || sections == nullptr || !sections->IsSectionUpdated(type)) {
        return nullptr;
    }
    const unsigned char* body = sections->GetSectionBody(type);
    // A negative section size becomes 0; cast directly, -1 would turn into the largest size_t.
    size = body == nullptr ? 0 : static_cast<size_t>(std::max<int64_t>(sections->GetSectionSize(type), 0));
    return body;
}
