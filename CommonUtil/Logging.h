#pragma once
// Logging and internal errors shared by every component.
#include <string>

#include "CommonDefinitions/Export.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

// One-byte flags a host may set; the library only reads them.
extern "C" {
VORDAL_EXPORT extern bool EnablePrintfOntoScreen;
VORDAL_EXPORT extern bool Log4CxxIsLoggingToStdout;
}
// Text of the last internal assertion (UTF-8), shared with the plug-in.
VORDAL_EXPORT extern std::string ErrMsg;

// Formats one log line. isFromPW true: wide format, "%s" takes wide strings;
// false: the format is converted to UTF-8 and "%s" takes UTF-8 strings.
// Never fails and leaves errno unchanged.
void pw_flf(bool isFromPW, const char* fileName, const char* funcName, std::wstring wformatString,
            int lineNumber, ...);

// Rewrites every "%s" of x as "%S" into s and returns s's characters.
const wchar_t* PAL_fmt_return_scstr(std::wstring x, std::wstring& s);

// Logs s, stores it in ErrMsg and throws it as a const char*.
[[noreturn]] void BreakOrThrow(std::string s);

// "Assertion failed: file <bare file name>, line <line>".
std::string AssertionMessage(const char* sourcePath, int line);

// Escalates an internal error into an assertion when ~/HaltOnInternalErrors exists.
void IfNeededHaltOnInternalError();

[[noreturn]] void oldAbortCommonUtil();

// Narrow-format log call from the current source place.
#define VLOG(fmt, ...) pw_flf(false, __FILE__, __func__, Utf8ToUtf16(fmt), __LINE__, ##__VA_ARGS__)
// Wide-format log call ("%s" takes wide strings).
#define VLOGW(wfmt, ...) pw_flf(true, __FILE__, __func__, std::wstring(wfmt), __LINE__, ##__VA_ARGS__)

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
