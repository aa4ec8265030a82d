/*
 * Logs where a failure result leaves and hands it back unchanged, so the call fits in a return
 * statement.
 */
#include "CommonUtil/PluginOnly/CommonUtil_AllFuncsIncludingThoseCurrentlyUsedOnlyByOme.h"

#include "CommonUtil/Logging.h"

bool IsCommonUtilV2 = false;

bool returnErrV2(bool b, const char* fileName, int lineNumber)
{
    VLOG("Returning error from %s, line %d...", fileName, lineNumber);
    return b;
}

void StopOnUnexpectedErrorsV2() {}
