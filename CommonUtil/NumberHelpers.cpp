/*
 * Converts between numbers, narrow text and wide text. The stream-based conversions imbue the
 * classic locale, so the decimal separator is a point whatever global locale the host has set.
 * Input that breaks a precondition of the hex and padding helpers ends in an assertion, which
 * throws.
 */
#include <cstdio>
#include <iomanip>
#include <locale>

#include "CommonUtil/CommonUtil.h"

namespace {

// The text stream default: six digits after the point in fixed notation.
constexpr int kDefaultFixedPrecision = 6;
constexpr unsigned kLowByteMask = 0xFF;

}  // namespace

template <>
std::string ToString<wchar_t*>(wchar_t* p)
{
    return Utf16ToUtf8(p);
}

template <>
std::string ToString<const wchar_t*>(const wchar_t* p)
{
    return Utf16ToUtf8(p);
}

// Widens byte by byte without decoding UTF-8, unlike ToWide. Going through unsigned char keeps
// bytes from 0x80 up at 128 to 255 instead of sign-extending them. value must not be null.
std::wstring ToWstring(const char* value)
{
    std::wstring out;
    for (const char* p = value; *p != '\0'; ++p) {
        out.push_back(static_cast<wchar_t>(static_cast<unsigned char>(*p)));
    }
    return out;
}

template <>
std::wstring ToWstring<char*>(char* const& value)
{
    return ToWstring(static_cast<const char*>(value));
}

std::wstring to_wstring(int i)
{
    // A 32-bit int needs at most 11 characters, as in "-2147483648", plus the terminator.
    wchar_t text[16];
    std::swprintf(text, sizeof text / sizeof text[0], L"%d", i);
    return text;
}

std::wstring ToWide(const std::string& s) { return Utf8ToUtf16(s); }

std::string ToDoubleStr(const double& t)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(kDefaultFixedPrecision) << t;
    std::string text = out.str();
    // The fraction is cut off after rounding to six places: 2.7 gives "2", but 2.9999999 first
    // becomes "3.000000" and gives "3". Infinity and NaN have no point and stay whole.
    const size_t point = text.rfind('.');
    if (point != std::string::npos) {
        text.erase(point);
    }
    return text;
}

std::string ToDoubleStr2(const double& t, int nPrecision)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << std::fixed << std::setprecision(nPrecision) << t;
    return out.str();
}

void ReplaceCommawithDot(std::wstring s, double& result)
{
    std::string narrow;
    narrow.reserve(s.size());
    for (const wchar_t c : s) {
        const char byte = static_cast<char>(static_cast<unsigned>(c) & kLowByteMask);
        narrow.push_back(byte == ',' ? '.' : byte);
    }
    std::istringstream in(narrow);
    in.imbue(std::locale::classic());
    double value = 0.0;
    // A failed extraction may leave a limit value behind, as on overflow, so it is reset to 0.
    if (!(in >> value)) {
        value = 0.0;
    }
    result = value;
}

// Writes at least two digits and a terminator: 10 gives "0a" and returns 2. buf needs 3 chars for
// values 0 to 255 and 9 for others.
int IntToHexDigit(int value, char* buf) { return std::sprintf(buf, "%02x", value); }

int HexDigitToInt(char ch)
{
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    VORDAL_ASSERT_FAIL();
}

std::string ToStringWith0Padding(int i, int numOfDigits)
{
    std::string text = std::to_string(i);
    // Keeps the unsigned subtraction below from wrapping; 7 with 3 digits gives "007". A negative
    // width counts as 0 and fails here.
    VORDAL_ASSERT(text.size() <= static_cast<size_t>(numOfDigits < 0 ? 0 : numOfDigits));
    text.insert(0, static_cast<size_t>(numOfDigits) - text.size(), '0');
    return text;
}
