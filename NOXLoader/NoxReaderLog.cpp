/*
 * Passes each message to the platform log together with its line and the source file's name, which
 * is cut from its path and converted to UTF-16 first.
 */
#include "NOXLoader/NoxReaderLog.h"

#include "CommonUtil/FileHelpers.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace vordal::noxl {

void LogError(PAL_LogError level, const std::wstring& message, const char* sourcePath, int line)
{
    PAL_PutLogError(level, message.c_str(), Utf8ToUtf16(FileNameWithoutPath(sourcePath)).c_str(), line);
}

void LogInfo(PAL_LogInfo level, const std::wstring& message, const char* sourcePath, int line)
{
    PAL_PutLogInfo(level, message.c_str(), Utf8ToUtf16(FileNameWithoutPath(sourcePath)).c_str(), line);
}

}  // namespace vordal::noxl
