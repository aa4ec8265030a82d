// _AC_Close of files opened for reading.
#include "CommonUtil/Logging.h"
#include "NOXAccessor/Files/FileRecord.h"
#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Handles/ResultMapping.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"

namespace {

constexpr wchar_t kBadHandle[] = L"FAILED TO CLOSE FILE : file handle is NULL!";

AC_Result CloseNox(tagFILE_HANDLE* file)
{
    if (file->pfile_info != nullptr) {
        const NOXL_Result closed = NOXL_Close(file->Reader());
        if (closed != NOXL_RESULT_SUCCESS) {
            return NOXL_ResultToAC_Result(closed);
        }
        file->pfile_info = nullptr;
    }
    ReleaseFileHandleResources(file);
    if (UnregisterFileHandle(file)) {
        delete file;
    }
    return AC_RESULT_SUCCESS;
}

}  // namespace

AC_Result _AC_Close(AC_HFILE hFile)
{
    tagFILE_HANDLE* file = NOX_AC_GetFileInfoFromHandle(hFile);
    if (file == nullptr) {
        NOXA_LOG_ERROR(kBadHandle);
        return AC_RESULT_INVALID_PARAM;
    }
    if (file->nfile_kind == NOX_FILE_KIND_NOX && !file->bmulti_area) {
        return CloseNox(file);
    }
    NOXA_LOG_ERROR(kBadHandle);
    return AC_RESULT_INVALID_PARAM;
}
