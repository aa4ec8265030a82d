#include "PlatformAbstractionLayer/PalLog.h"

#include <cstring>

#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace {

std::wstring BareSourceName(const char* sourcePath)
{
    const char* slash = std::strrchr(sourcePath, '/');
    return Utf8ToUtf16(slash ? slash + 1 : sourcePath);
}

}  // namespace

void PalLogInfo(PAL_LogInfo level, const std::wstring& message, const char* sourcePath, long line)
{
    PAL_PutLogInfo(level, message.c_str(), BareSourceName(sourcePath).c_str(), line);
}

void PalLogError(PAL_LogError level, const std::wstring& message, const char* sourcePath, long line)
{
    PAL_PutLogError(level, message.c_str(), BareSourceName(sourcePath).c_str(), line);
}
