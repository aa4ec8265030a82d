#include "CommonUtil/Logging.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <mutex>
#include <vector>

#include "PlatformAbstractionLayer/LogSink.h"
#include "PlatformAbstractionLayer/Utf8.h"

bool EnablePrintfOntoScreen = false;
bool Log4CxxIsLoggingToStdout = false;

namespace {

// The prefix and the message are each cut to this many elements,
// terminator included.
constexpr size_t kLogBufferChars = 10000;
constexpr char kHaltMarkerName[] = "/HaltOnInternalErrors";
constexpr wchar_t kTruncatedMarker[] = L"(OUTPUT WAS TRUNCATED)";
constexpr char kUnprintable = '?';

bool PrintingWanted() { return EnablePrintfOntoScreen && !Log4CxxIsLoggingToStdout; }

std::string BareFileName(const char* path)
{
    std::string name = path != nullptr ? path : "";
    for (char& c : name) {
        if (c == '\\') c = '/';
    }
    const auto slash = name.rfind('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

std::wstring FormatWide(const std::wstring& format, va_list args, bool& truncated)
{
    std::wstring rewritten;
    PAL_fmt_return_scstr(format, rewritten);
    std::vector<wchar_t> buffer(kLogBufferChars);
    truncated = _vsnwprintf_s(buffer.data(), buffer.size(), _TRUNCATE, rewritten.c_str(), args) == -1;
    return buffer.data();
}

std::wstring FormatNarrow(const std::wstring& format, va_list args, bool& truncated)
{
    const std::string narrowFormat = Utf16ToUtf8(format);
    std::vector<char> buffer(kLogBufferChars);
    const int n = vsnprintf_s(buffer.data(), buffer.size(), _TRUNCATE, narrowFormat.c_str(), args);
    truncated = n < 0 || static_cast<size_t>(n) >= buffer.size();
    if (n > 0 && static_cast<size_t>(n) >= buffer.size()) {
        // Never leave half a character at the cut: the text must stay UTF-8.
        buffer[vordal::utf8::CutLength(buffer.data(), buffer.size() - 1)] = '\0';
    }
    return Utf8ToUtf16(buffer.data());
}

// UTF-8 for the screen; a character without a UTF-8 form shows as "?"
// rather than losing the line.
std::string ScreenText(const std::wstring& line)
{
    std::string out;
    char bytes[vordal::utf8::kMaxSequenceBytes];
    for (const wchar_t c : line) {
        const size_t used = vordal::utf8::EncodeOne(static_cast<char32_t>(static_cast<uint32_t>(c)), bytes);
        if (used == 0) {
            out.push_back(kUnprintable);
        } else {
            out.append(bytes, used);
        }
    }
    return out;
}

// One write per line, so lines of concurrent calls do not mix. A stream the
// host made wide-oriented gets wide output; otherwise UTF-8 bytes, which
// leave its orientation to the host.
void PrintLine(const std::wstring& line)
{
    if (fwide(stdout, 0) > 0) {
        fputws(line.c_str(), stdout);
    } else {
        fputs(ScreenText(line).c_str(), stdout);
    }
}

}  // namespace

bool LogLineIsWanted() { return PrintingWanted() || !vordal::pal::LogSinkIsSilent(); }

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
    const bool printing = PrintingWanted();
    if (!printing && vordal::pal::LogSinkIsSilent()) {
        return;
    }

    va_list args;
    va_start(args, lineNumber);
    bool truncated = false;
    const std::wstring message =
        isFromPW ? FormatWide(wformatString, args, truncated) : FormatNarrow(wformatString, args, truncated);
    va_end(args);

    if (printing) {
        std::vector<wchar_t> prefix(kLogBufferChars);
        const std::wstring function = Utf8ToUtf16(funcName != nullptr ? funcName : "");
        std::swprintf(prefix.data(), prefix.size(), L"L%d:%ls: ", lineNumber, function.c_str());
        std::wstring line = prefix.data() + message;
        if (truncated) {
            line += kTruncatedMarker;
        }
        line += L'\n';
        PrintLine(line);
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
    pw_flf(false, __FILE__, "BreakOrThrow", L"%s", __LINE__, s.c_str());
    {
        std::lock_guard<std::mutex> lock(g_ErrMsgMutex);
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

const char* PalLogErrorTypeToString(PAL_LogError errCode)
{
    switch (errCode) {
    case PAL_LOGERROR_WARNING:
        return "Warning";
    case PAL_LOGERROR_ERROR:
        return "Error";
    case PAL_LOGERROR_FATAL:
        return "Fatal";
    }
    VLOG("abort() called.");
    oldAbortCommonUtil();
}
