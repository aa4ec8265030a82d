#include "CommonUtil/Logging.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <mutex>
#include <vector>

#include "PlatformAbstractionLayer/PAL.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

bool EnablePrintfOntoScreen = false;
bool Log4CxxIsLoggingToStdout = false;
std::string ErrMsg;

namespace {

// Each of the prefix and the message is cut to this many characters,
// terminator included.
constexpr size_t kLogBufferChars = 10000;
constexpr char kHaltMarkerName[] = "/HaltOnInternalErrors";

std::mutex g_errMsgMutex;

std::string BareFileName(const char* path)
{
    std::string name = path ? path : "";
    for (char& c : name) {
        if (c == '\\') c = '/';
    }
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Formats a wide message; sets truncated when it did not fit.
std::wstring FormatWide(const std::wstring& format, va_list args, bool& truncated)
{
    std::vector<wchar_t> buffer(kLogBufferChars);
    const int n = vswprintf(buffer.data(), buffer.size(), format.c_str(), args);
    truncated = n < 0;
    buffer.back() = L'\0';
    return buffer.data();
}

std::wstring FormatNarrow(const std::string& format, va_list args, bool& truncated)
{
    std::vector<char> buffer(kLogBufferChars);
    const int n = vsnprintf(buffer.data(), buffer.size(), format.c_str(), args);
    truncated = n < 0 || static_cast<size_t>(n) >= buffer.size();
    return Utf8ToUtf16(buffer.data());
}

}  // namespace

const wchar_t* PAL_fmt_return_scstr(std::wstring x, std::wstring& s)
{
    s = std::move(x);
    for (size_t pos = s.find(L"%s"); pos != std::wstring::npos; pos = s.find(L"%s", pos + 2)) {
        s[pos + 1] = L'S';
    }
    return s.c_str();
}

void pw_flf(bool isFromPW, const char* fileName, const char* funcName, std::wstring wformatString, int lineNumber,
            ...)
{
    const int savedErrno = errno;
    const bool printing = EnablePrintfOntoScreen && !Log4CxxIsLoggingToStdout;

    va_list args;
    va_start(args, lineNumber);
    bool truncated = false;
    std::wstring message;
    if (isFromPW) {
        std::wstring format;
        PAL_fmt_return_scstr(wformatString, format);
        message = FormatWide(format, args, truncated);
    } else {
        message = FormatNarrow(Utf16ToUtf8(wformatString), args, truncated);
    }
    va_end(args);

    if (printing) {
        const std::wstring function = Utf8ToUtf16(funcName ? funcName : "");
        wprintf(L"L%d:%ls: %ls%ls\n", lineNumber, function.c_str(), message.c_str(),
                truncated ? L"(OUTPUT WAS TRUNCATED)" : L"");
    }
    const std::wstring bareName = Utf8ToUtf16(BareFileName(fileName));
    PAL_PutLogInfo(PAL_LOGINFO_STEP, message.c_str(), bareName.c_str(), lineNumber);
    errno = savedErrno;
}

std::string AssertionMessage(const char* sourcePath, int line)
{
    return "Assertion failed: file " + BareFileName(sourcePath) + ", line " + std::to_string(line);
}

void BreakOrThrow(std::string s)
{
    // Each thread throws its own copy, so the pointer stays valid until its
    // catcher has logged it even when another thread fails at the same time.
    thread_local std::string thrown;
    pw_flf(false, __FILE__, "BreakOrThrow", Utf8ToUtf16("%s"), __LINE__, s.c_str());
    {
        std::lock_guard<std::mutex> lock(g_errMsgMutex);
        ErrMsg = s;
    }
    thrown = std::move(s);
    throw static_cast<const char*>(thrown.c_str());
}

void IfNeededHaltOnInternalError()
{
    const char* home = getenv("HOME");
    if (home == nullptr) {
        return;
    }
    const std::string marker = std::string(home) + kHaltMarkerName;
    struct stat info {};
    if (stat(marker.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) {
        return;
    }
    VLOG("Internal error, halting as '~/HaltOnInternalErrors...' is present.");
    VORDAL_ASSERT_FAIL();
}

void oldAbortCommonUtil() { abort(); }
