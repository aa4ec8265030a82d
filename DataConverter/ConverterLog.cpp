/*
 * Forwards messages to the platform log after cutting the source path down to its file name.
 */
#include "DataConverter/ConverterLog.h"

#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace vordal::cvt {

namespace {

std::wstring BareSourceName(const char* sourcePath)
{
    // A null path gives an empty name. Both separators are recognised, so "a/b\c.cpp" becomes
    // "c.cpp".
    const std::string path = sourcePath ? sourcePath : "";
    const size_t slash = path.find_last_of("/\\");
    return Utf8ToUtf16(slash == std::string::npos ? path : path.substr(slash + 1));
}

}  // namespace

void LogError(PAL_LogError level, const std::wstring& message, const char* sourcePath, int line)
{
    PAL_PutLogError(level, message.c_str(), BareSourceName(sourcePath).c_str(), line);
}

void LogInfo(PAL_LogInfo level, const std::wstring& message, const char* sourcePath, int line)
{
    PAL_PutLogInfo(level, message.c_str(), BareSourceName(sourcePath).c_str(), line);
}

}  // namespace vordal::cvt
