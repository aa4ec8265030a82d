#pragma once
// Log calls of the converters: the message goes to the platform log with the
// bare source file name and line of the call.
#include <string>

#include "PlatformAbstractionLayer/PAL.h"

namespace vordal::cvt {

void LogError(PAL_LogError level, const std::wstring& message, const char* sourcePath, int line);
void LogInfo(PAL_LogInfo level, const std::wstring& message, const char* sourcePath, int line);

}  // namespace vordal::cvt

#define CVT_LOG_ERROR(level, message) ::vordal::cvt::LogError((level), (message), __FILE__, __LINE__)
#define CVT_LOG_INFO(level, message) ::vordal::cvt::LogInfo((level), (message), __FILE__, __LINE__)
