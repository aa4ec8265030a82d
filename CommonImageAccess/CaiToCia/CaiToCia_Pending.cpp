// Entry points the core library binds by name but the plug-in does not
// answer yet: custom data, the file list and the version. _AC_GetFileId
// stays unsupported in this build for good: the file identity belongs to
// the Windows build.
#include "CommonImageAccess/CaiToCia/EntryFrame.h"

VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetFileVersion(AC_HFILE, CMN_VERSION_INFO*)
{
    return AC_RESULT_UNSUPPORTED_OPERATION;
}

VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetSupportedCustomData(AC_HFILE, AC_CUSTOM_DATA_INFO*, int, int*)
{
    return AC_RESULT_UNSUPPORTED_OPERATION;
}

VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetCustomData(AC_HFILE, const wchar_t*, const AC_PARAM*, uint8_t*, uint64_t,
                                                  uint64_t*)
{
    return AC_RESULT_UNSUPPORTED_OPERATION;
}

VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetGroupCustomData(AC_HGROUP, const wchar_t*, const AC_PARAM*, uint8_t*, uint64_t,
                                                       uint64_t*)
{
    return AC_RESULT_UNSUPPORTED_OPERATION;
}

VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetNumOfFiles(const wchar_t*, uint32_t*) { return AC_RESULT_UNSUPPORTED_OPERATION; }

VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetFileName(const wchar_t*, uint32_t, wchar_t*, uint32_t*)
{
    return AC_RESULT_UNSUPPORTED_OPERATION;
}

VORDAL_ACCESSOR_ENTRY AC_Result _AC_GetFileId(const wchar_t*, wchar_t*) { return AC_RESULT_UNSUPPORTED_OPERATION; }
