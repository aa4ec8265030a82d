/*
 * Turns a reader failure into an accessor result; the two recognised codes return before the log
 * call, so only the remaining failures are logged.
 */
#include "NOXAccessor/Files/LastUnitMetainfo.h"

#include "NOXLoader/NoxReaderLog.h"

AC_Result LastUnitMetainfoFailure(NOXL_Result found, PAL_LogError level)
{
    if (found == NOXL_RESULT_INDEX_READ_FAILED) {
        return AC_RESULT_FILE_CORRUPT;
    }
    if (found == NOXL_RESULT_UNSUPPORTED_VERSION) {
        return AC_RESULT_FILE_VERSION_INVALID;
    }
    vordal::noxl::LogError(level, L"LAST FILE UNIT MISSING", __FILE__, __LINE__);
    return AC_RESULT_MISSING_FILE;
}
