// _AC_Close of files opened for reading.
#include "CommonUtil/Logging.h"
#include "NOXAccessor/Files/FileRecord.h"
#include "NOXAccessor/Files/SaveInPlace.h"
#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Handles/Detach.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Handles/ResultMapping.h"
#include "NOXAccessor/Handles/SharedSource.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"

namespace {

constexpr wchar_t kBadHandle[] = L"FAILED TO CLOSE FILE : file handle is NULL!";

constexpr int32_t kKeepChanges = 1;

// Saves the edited metainfo, which closes the reader whatever the outcome
// once the rewrite began.
AC_Result SaveEdits(tagFILE_HANDLE* file)
{
    tagNOX_FILE_INFO* reader = file->Reader();
    tagNOXL_BLOCK* block = file->pmeta_info_block;
    const AC_Result saved = AC_SaveModifiedData(reader, block, file->strfile_path, file->pimage_set_meta_info);
    if (reader == nullptr) {
        ForgetClosedReader(file);
    }
    return saved;
}

AC_Result CloseNox(tagFILE_HANDLE* file)
{
    if (file->pfile_info != nullptr) {
        if (file->bread_write && file->nclose_mode == kKeepChanges) {
            const AC_Result saved = SaveEdits(file);
            if (saved != AC_RESULT_SUCCESS) {
                return saved;
            }
        } else {
            // Areas still open keep the reader until they are released.
            const AC_Result closed = DropSource(file);
            if (closed != AC_RESULT_SUCCESS) {
                return closed;
            }
        }
    }
    ReleaseFileHandleResources(file);
    if (UnregisterFileHandle(file)) {
        ForgetOwner(g_GroupMutex, g_HgroupHandleRegGCVect, &tagGROUP_HANDLE::pfile_handle, file);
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
