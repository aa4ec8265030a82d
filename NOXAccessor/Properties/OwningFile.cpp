#include "NOXAccessor/Properties/OwningFile.h"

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
