// Stand-ins for the built-in accessor's entry points that are not built yet:
// each answers "unsupported operation". Remove an entry point from this file
// when its real implementation lands.
#include "NOXAccessor/Files/OpenRead.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"

AC_Result _AC_SetLUT(AC_HAREA /*hArea*/, const wchar_t* /*channelId*/, int* /*pRed*/, int* /*pGreen*/, int* /*pBlue*/,
                     int /*length*/)
{
    return AC_RESULT_UNSUPPORTED_OPERATION;
}

AC_Result _AC_AddAreaProperty(AC_HAREA /*hArea*/, const wchar_t* /*propertySetKey*/, AC_PARAM* /*pParam*/,
                              AC_HPROPERTY* /*phProperty*/)
{
    return AC_RESULT_UNSUPPORTED_OPERATION;
}

