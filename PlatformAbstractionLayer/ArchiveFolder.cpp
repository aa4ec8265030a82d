/*
 * Deletes a folder and its files while holding the archive lock, and returns success whatever the
 * outcome.
 */
#include <cwchar>

#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/ArchiveSupport.h"
#include "PlatformAbstractionLayer/PAL_Archive.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "PlatformAbstractionLayer/PAL_nonwin_file.h"

PAL_Result PAL_DeleteFolder(const wchar_t* pszFolderName)
{
    CLock lock(g_LibArchiveThreadSafety);
    // Longer paths are not supported; like a failed deletion, that is no error here.
    if (pszFolderName == nullptr || std::wcslen(pszFolderName) >= vordal::archive::kMaxPathChars) {
        VLOG("folder path not supported for deletion");
        return PAL_RESULT_SUCCESS;
    }
    wchar_t folder[vordal::archive::kMaxPathChars];
    wcscpy_s(folder, static_cast<int>(vordal::archive::kMaxPathChars), pszFolderName);
    // Works in place, which is why the caller's const path was copied. The length check above
    // leaves room for the terminator.
    PathRemoveBackslashW(folder);
    DeleteDirectoryWithFiles(folder);
    return PAL_RESULT_SUCCESS;
}
