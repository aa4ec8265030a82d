#pragma once
// Messages of the platform layer to the log sink (PAL_PutLogInfo and
// PAL_PutLogError), tagged with the bare name of the calling source file.
#include <string>

#include "PlatformAbstractionLayer/PAL.h"

void PalLogInfo(PAL_LogInfo level, const std::wstring& message, const char* sourcePath, long line);
void PalLogError(PAL_LogError level, const std::wstring& message, const char* sourcePath, long line);

#define PAL_LOG_INFO(level, message) PalLogInfo(level, message, __FILE__, __LINE__)
#define PAL_LOG_ERROR(level, message) PalLogError(level, message, __FILE__, __LINE__)
