#pragma once
// Log calls of the built-in accessor: failures go to the platform error log
// with the bare source file name and line of the call.
#include "NOXLoader/NoxReaderLog.h"

#define NOXA_LOG_ERROR(message) ::vordal::noxl::LogError(PAL_LOGERROR_ERROR, (message), __FILE__, __LINE__)
#define NOXA_LOG_FATAL(message) ::vordal::noxl::LogError(PAL_LOGERROR_FATAL, (message), __FILE__, __LINE__)
#define NOXA_LOG_INFO(message) ::vordal::noxl::LogInfo(PAL_LOGINFO_APP_INFO, (message), __FILE__, __LINE__)
