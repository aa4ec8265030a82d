#pragma once
// Log calls of the reader: the message goes to the platform log with the
// bare source file name and line of the call.
#include <string>

#include "PlatformAbstractionLayer/PAL.h"

namespace vordal::noxl {

void LogError(PAL_LogError level, const std::wstring& message, const char* sourcePath, int line);
void LogInfo(PAL_LogInfo level, const std::wstring& message, const char* sourcePath, int line);

}  // namespace vordal::noxl

#define NOXL_LOG_ERROR(level, message) ::vordal::noxl::LogError((level), (message), __FILE__, __LINE__)
#define NOXL_LOG_INFO(level, message) ::vordal::noxl::LogInfo((level), (message), __FILE__, __LINE__)
