#pragma once
// Logging and internal errors shared by every component.
#include <mutex>
#include <string>

#include "CommonDefinitions/Export.h"
#include "PlatformAbstractionLayer/PAL.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

// One-byte flags a host may set; the library only reads them.
extern "C" {
VORDAL_EXPORT extern bool EnablePrintfOntoScreen;
VORDAL_EXPORT extern bool Log4CxxIsLoggingToStdout;
}
// Text of the last internal assertion (UTF-8). One string for the core
// library and the plug-in, written by the BreakOrThrow of either under the
// one lock g_ErrMsgMutex; both live in the core library.
VORDAL_CORE_SHARED extern std::string ErrMsg;
VORDAL_CORE_SHARED extern std::mutex g_ErrMsgMutex;

// Formats one log line "L<line>:<function>: <message>", prints it when
// EnablePrintfOntoScreen is set and Log4CxxIsLoggingToStdout is not, and
// hands the message with the bare source file name to PAL_PutLogInfo.
// isFromPW true: wide format, "%s" takes wide strings; false: the format is
// converted to UTF-8 and "%s" takes UTF-8 strings. Never fails and leaves
// errno unchanged. Builds nothing when no one would see the line.
void pw_flf(bool isFromPW, const char* fileName, const char* funcName, std::wstring wformatString,
            int lineNumber, ...);

// Whether a pw_flf call now would be printed or observed; the log macros
// skip the call (and converting its format) otherwise.
bool LogLineIsWanted();

// Rewrites every "%s" of x as "%S" into s and returns s's characters.
const wchar_t* PAL_fmt_return_scstr(std::wstring x, std::wstring& s);

// Logs s, stores it in ErrMsg and throws it as a const char* (a copy owned
// by the throwing thread, valid until that thread throws again).
[[noreturn]] void BreakOrThrow(std::string s);

// "Assertion failed: file <bare file name>, line <line>".
std::string AssertionMessage(const char* sourcePath, int line);

// Escalates an internal error into an assertion when the file
// $HOME/HaltOnInternalErrors exists.
void IfNeededHaltOnInternalError();

// Ends the process at once.
[[noreturn]] void oldAbortCommonUtil();

// "Warning", "Error" or "Fatal"; any other value ends the process.
const char* PalLogErrorTypeToString(PAL_LogError errCode);

// The source path of the current file as a wide literal, for the sink calls.
#define VORDAL_WIDEN_LITERAL(x) L##x
#define VORDAL_WIDEN(x) VORDAL_WIDEN_LITERAL(x)
#define VORDAL_WFILE VORDAL_WIDEN(__FILE__)

// Narrow-format log call from the current source place.
#define VLOG(fmt, ...)                                                                                    \
    (LogLineIsWanted() ? pw_flf(false, __FILE__, __func__, Utf8ToUtf16(fmt), __LINE__, ##__VA_ARGS__) \
                       : static_cast<void>(0))
// Wide-format log call ("%s" takes wide strings).
#define VLOGW(wfmt, ...)                                                                                     \
    (LogLineIsWanted() ? pw_flf(true, __FILE__, __func__, std::wstring(wfmt), __LINE__, ##__VA_ARGS__) \
                       : static_cast<void>(0))

// Internal assertion of this source place.
#define VORDAL_ASSERT_FAIL() BreakOrThrow(AssertionMessage(__FILE__, __LINE__))
#define VORDAL_ASSERT(cond)       \
    do {                          \
        if (!(cond)) {            \
            VORDAL_ASSERT_FAIL(); \
        }                         \
    } while (0)

// Report of a path that should never run: logs "Internal error" and lets the
// halt marker escalate it; the caller then returns its failure value.
#define VORDAL_INTERNAL_ERROR()         \
    do {                                \
        VLOG("Internal error");         \
        IfNeededHaltOnInternalError();  \
    } while (0)
