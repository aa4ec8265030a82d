/*
 * Provides Windows-style formatting, scanning and debug-output calls on top of the standard C
 * library. The variadic sprintf_s and _snwprintf_s hand their arguments to the va_list versions,
 * which set errno. The two calls without a buffer size format into a local array first, then copy
 * the result to a destination that must have room for it.
 */
#include <cerrno>
#include <climits>
#include <cstdio>
#include <vector>

#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "PlatformAbstractionLayer/Utf8.h"

namespace {

// Working buffers of the size-less Windows calls (swprintf in wide
// characters, wsprintf in bytes).
constexpr size_t kSwprintfChars = 1000;
constexpr size_t kWsprintfBytes = 1000;

}  // namespace

int _vsnwprintf_s(wchar_t* buffer, size_t sizeOfBuffer, size_t count, const wchar_t* format, va_list args)
{
    if (buffer == nullptr || format == nullptr || count == 0) {
        errno = EINVAL;
        return -1;
    }
    // Has to come before the truncation branch below, where sizeOfBuffer - 1 would wrap round for
    // 0.
    if (sizeOfBuffer == 0) {
        return -1;
    }
    // vswprintf is negative both for text that does not fit and for a character it cannot convert;
    // only errno tells them apart, so an earlier EILSEQ must be cleared.
    errno = 0;
    const int n = vswprintf(buffer, sizeOfBuffer, format, args);
    if (n >= 0) {
        return n;
    }
    if (errno == EILSEQ) {
        buffer[0] = L'\0';  // an argument that cannot be formatted: nothing usable
    } else {
        buffer[sizeOfBuffer - 1] = L'\0';  // the text did not fit: keep what did
        errno = ERANGE;
    }
    return -1;
}

int vsnprintf_s(char* buffer, size_t sizeOfBuffer, size_t count, const char* format, va_list args)
{
    if (buffer == nullptr || format == nullptr || count == 0) {
        errno = EINVAL;
        return -1;
    }
    const int n = vsnprintf(buffer, sizeOfBuffer, format, args);
    if (n < 0) {
        if (sizeOfBuffer > 0) {
            buffer[0] = '\0';
        }
        if (count != _TRUNCATE) {
            errno = ERANGE;
        }
        return -1;
    }
    return n;
}

int sprintf_s(char* buffer, size_t sizeOfBuffer, const char* format, ...)
{
    if (buffer == nullptr || format == nullptr) {
        errno = EINVAL;
        return -1;
    }
    va_list args;
    va_start(args, format);
    const int n = vsnprintf_s(buffer, sizeOfBuffer, _TRUNCATE, format, args);
    va_end(args);
    return n;
}

int _snwprintf_s(wchar_t* buffer, size_t sizeOfBuffer, size_t count, const wchar_t* format, ...)
{
    VORDAL_ASSERT(count == _TRUNCATE);
    VORDAL_ASSERT(buffer != nullptr && sizeOfBuffer > 0);
    va_list args;
    va_start(args, format);
    const int n = _vsnwprintf_s(buffer, sizeOfBuffer, count, format, args);
    va_end(args);
    // A text that fills the buffer exactly may have been cut.
    if (n < 0 || static_cast<size_t>(n) + 1 >= sizeOfBuffer) {
        // With sizeOfBuffer 10, nine characters give 9 + 1 >= 10 and so -1, even if the text is
        // whole; eight characters return 8.
        return -1;
    }
    return n;
}

int swprintf(wchar_t* string, const wchar_t* format, ...)
{
    wchar_t text[kSwprintfChars];
    va_list args;
    va_start(args, format);
    const int n = vswprintf(text, kSwprintfChars, format, args);
    va_end(args);
    if (n >= 0) {
        // Copied only on success, so a failed call leaves string untouched; n is at most 999,
        // since the terminator needs a place.
        wmemcpy(string, text, static_cast<size_t>(n) + 1);
    }
    return n;
}

void wsprintf(wchar_t* dst, const wchar_t* fmt, int arg1, int arg2)
{
    const std::string format = Utf16ToUtf8(fmt);
    char text[kWsprintfBytes];
    const int n = snprintf(text, sizeof text, format.c_str(), arg1, arg2);
    if (n < 0) {
        text[0] = '\0';
    } else if (static_cast<size_t>(n) >= sizeof text) {
        // n is the uncut length, so 1000 or more means only 999 bytes were kept. That cut counts
        // bytes and can split a multi-byte character, so CutLength picks the end before widening.
        text[vordal::utf8::CutLength(text, sizeof text - 1)] = '\0';
    }
    const std::wstring wide = Utf8ToUtf16(text);
    wmemcpy(dst, wide.c_str(), wide.size() + 1);
}

int swscanf_s(const wchar_t* buffer, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = vswscanf(buffer, format, args);
    va_end(args);
    return n;
}

void OutputDebugStringW(const wchar_t* text)
{
    // Passed as an argument, not as the format, so percent signs in the text print unchanged.
    pw_flf(true, __FILE__, "OutputDebugStringW", L"%s", __LINE__, text != nullptr ? text : L"");
}

void OutputDebugStringA(const char* text)
{
    pw_flf(false, __FILE__, "OutputDebugStringA", L"%s", __LINE__, text != nullptr ? text : "");
}
