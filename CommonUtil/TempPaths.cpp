/*
 * Builds a new, unique path in the temporary folder from the folder's name, a slash and a GUID.
 */
#include <vector>

#include "CommonUtil/CommonUtil.h"
#include "CommonUtil/FileHelpers.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "PlatformAbstractionLayer/PAL_nonwin_file.h"

PAL_Result GetTempFilePath(std::wstring& retval)
{
    std::vector<wchar_t> folder(PAL_FIND_NAME_CHARS);
    // On failure retval keeps the value the caller passed in.
    if (GetTempPath(static_cast<int>(folder.size()), folder.data()) < 1) {
        return PAL_RESULT_FAIL;
    }
    // A fresh UUID makes the name new; nothing is created here.
    retval = std::wstring(folder.data()) + L"/" + GetGUID();
    return PAL_RESULT_SUCCESS;
}

PAL_Result GetTempDirPath(std::wstring& out) { return GetTempFilePath(out); }
