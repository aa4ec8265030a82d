/*
 * Number and time conversions under their Windows names, built on the C library. They share no
 * state, and each signals bad input in its own way: 0, null or EINVAL.
 */
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace {

constexpr int kDecimal = 10;
constexpr int kHexadecimal = 16;
constexpr int kBinary = 2;

// Every field reads -1; the zone name pointer is left null rather than
// pointing nowhere.
void InvalidateTime(struct tm& fields)
{
    std::memset(&fields, 0, sizeof fields);
    fields.tm_sec = fields.tm_min = fields.tm_hour = -1;
    fields.tm_mday = fields.tm_mon = fields.tm_year = -1;
    fields.tm_wday = fields.tm_yday = fields.tm_isdst = -1;
    fields.tm_gmtoff = -1;
}

}  // namespace

int _wtoi(const wchar_t* str)
{
    // wcstol reports overflow through errno, so it is cleared first and the caller's value is put
    // back on both outcomes.
    const int savedErrno = errno;
    errno = 0;
    const long value = wcstol(str, nullptr, kDecimal);
    // Where long has 64 bits, 3000000000 parses without ERANGE and only the INT_MAX test catches
    // it.
    const bool outOfRange = errno == ERANGE || value < INT_MIN || value > INT_MAX;
    errno = savedErrno;
    if (outOfRange) {
        VORDAL_INTERNAL_ERROR();
        return 0;
    }
    return static_cast<int>(value);
}

double _wtof(const wchar_t* str) { return wcstod(str, nullptr); }

char* itoa(int value, char* str, int base)
{
    switch (base) {
    case kDecimal:
        std::sprintf(str, "%d", value);
        return str;
    case kHexadecimal:
        // Negative values print as their unsigned bit pattern: -1 gives ffffffff, with no sign.
        std::sprintf(str, "%x", static_cast<unsigned>(value));
        return str;
    case kBinary:
        // The format table has always printed base 2 in octal; no caller uses it.
        std::sprintf(str, "%o", static_cast<unsigned>(value));
        return str;
    default:
        // For any other base str is left unwritten, so it must not be read after a null result.
        return nullptr;
    }
}

errno_t gmtime_s(struct tm* result, const time_t* time)
{
    if (result == nullptr) {
        return EINVAL;
    }
    // Times before 1970 are refused, while 0 itself is valid; the fields are set so that result
    // never stays uninitialised.
    if (time == nullptr || *time < 0) {
        InvalidateTime(*result);
        return EINVAL;
    }
    return gmtime_r(time, result) != nullptr ? 0 : EINVAL;
}

int _finite(double value) { return std::isfinite(value) ? 1 : 0; }
