/*
 * Declares the result codes, log levels and log calls, then pulls in the text, INI and library
 * headers that build on them.
 */
#pragma once
// Platform services of the core library (the PAL_ interface).
#include "CommonDefinitions/Export.h"

// Must stay above the includes at the end: those headers use PAL_Result, and their own include of
// this header adds nothing by then.
typedef enum tagPAL_Result {
    PAL_RESULT_SUCCESS = 0,
    PAL_RESULT_INVALID_PARAM = 1,
    PAL_RESULT_RESOURCE_NOT_FOUND = 2,
    PAL_RESULT_MEMORY_ALLOCATION_FAILED = 3,
    PAL_RESULT_FAIL = 4,
    PAL_RESULT_INSUFFICIENT_BUFFER = 5,
} PAL_Result;

typedef enum tagPAL_LogInfo {
    PAL_LOGINFO_STEP = 0,
    PAL_LOGINFO_APP_INFO = 1,
    PAL_LOGINFO_DEBUG = 2,
    PAL_LOGINFO_SYSINFO = 3,
} PAL_LogInfo;

// Overlaps numerically with PAL_LogInfo, so a log observer needs nLogType to tell the two apart.
typedef enum tagPAL_LogError {
    PAL_LOGERROR_WARNING = 0,
    PAL_LOGERROR_ERROR = 1,
    PAL_LOGERROR_FATAL = 2,
} PAL_LogError;

VORDAL_API void PAL_PutLogInfo(PAL_LogInfo nId, const wchar_t* pszValue, const wchar_t* pszFileName, long nLine);
VORDAL_API void PAL_PutLogError(PAL_LogError nId, const wchar_t* msg, const wchar_t* fileName, long nLine);

#include "PlatformAbstractionLayer/PAL_FileText.h"
#include "PlatformAbstractionLayer/PAL_Ini.h"
#include "PlatformAbstractionLayer/PAL_Library.h"
