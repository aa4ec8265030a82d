// Stand-ins for the built-in accessor's entry points that are not built yet:
// each answers "unsupported operation". Remove an entry point from this file
// when its real implementation lands.
#include "NOXAccessor/Files/OpenRead.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"

AC_Result _AC_GetCustomData(AC_HFILE /*hFile*/, const wchar_t* /*key*/, const AC_PARAM* /*pParam*/,
                            uint8_t* /*pBuffer*/, uint64_t /*bufferSize*/, uint64_t* /*pnSize*/)
{
    return AC_RESULT_UNSUPPORTED_OPERATION;
}

AC_Result _AC_GetGroupCustomData(AC_HGROUP /*hGroup*/, const wchar_t* /*key*/, const AC_PARAM* /*pParam*/,
                                 uint8_t* /*pBuffer*/, uint64_t /*bufferSize*/, uint64_t* /*pnSize*/)
{
    return AC_RESULT_UNSUPPORTED_OPERATION;
}

AC_Result _AC_GetSupportedCustomData(AC_HFILE /*hFile*/, AC_CUSTOM_DATA_INFO* /*pInfo*/, int /*capacity*/,
                                     int* /*pnNumOfEntries*/)
{
    return AC_RESULT_UNSUPPORTED_OPERATION;
}

AC_Result _AC_GetGroupSupportedCustomData(AC_HGROUP /*hGroup*/, AC_CUSTOM_DATA_INFO* /*pInfo*/, int /*capacity*/,
                                          int* /*pnNumOfEntries*/)
{
    return AC_RESULT_UNSUPPORTED_OPERATION;
}

AC_Result _AC_SetDataMode(AC_HFILE /*hFile*/, int /*dataMode*/)
{
    return AC_RESULT_UNSUPPORTED_OPERATION;
}
