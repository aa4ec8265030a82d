// _AC_SetThumbnailData: the host's thumbnail of a file being written (the
// unit's thumbnail block) or edited (written over the stored one at close,
// so it must have the stored size).
#include <cstdint>

#include "NOXAccessor/Files/ThumbnailOverwrite.h"
#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Handles/ReaderHandles.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"

namespace {

// An edited file's stored thumbnail has the size; a set that does not open
// (no stored file) has nothing to compare with.
bool FitsStoredThumbnail(const tagFILE_HANDLE* file, uint32_t size)
{
    ScopedReader reader;
    if (reader.Open(file->strfile_path.c_str()) != AC_RESULT_SUCCESS) {
        return true;
    }
    uint64_t stored = 0;
    return NOXL_GetThumbnailData(reader.Get(), nullptr, 0, &stored) == NOXL_RESULT_SUCCESS && stored == size;
}

}  // namespace

AC_Result _AC_SetThumbnailData(AC_HFILE hFile, uint8_t* pData, int dataSize)
{
    tagFILE_HANDLE* file = NOX_AC_GetFileInfoFromHandle(hFile);
    if (file == nullptr) {
        NOXA_LOG_FATAL(L"INVALID INPUT PARAMETER");
        return AC_RESULT_INVALID_PARAM;
    }
    if (dataSize < 0 || (pData == nullptr && dataSize != 0)) {
        return AC_RESULT_INVALID_PARAM;
    }
    if (!file->bread_write && file->nopen_mode != AC_OM_WRITE) {
        return AC_RESULT_WRITE_OPEN_FAIL;
    }
    if (file->nfile_kind != NOX_FILE_KIND_NOX || file->bmulti_area) {
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    const auto size = static_cast<uint32_t>(dataSize);
    // A new file's old set at the same path is being replaced: only an
    // edited file's thumbnail is overwritten in place.
    if (file->bread_write && !FitsStoredThumbnail(file, size)) {
        return AC_RESULT_INVALID_PARAM;
    }
    SetThumbnailBuffer(file, pData, size);
    return AC_RESULT_SUCCESS;
}
