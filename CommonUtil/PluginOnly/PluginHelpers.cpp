/*
 * Implements the plug-in's small text, number and byte-order helpers, mostly by handing work to
 * the shared narrow-text functions.
 */
#include "CommonUtil/PluginOnly/PluginHelpers.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <limits>

#include "CommonUtil/DelimiterText.h"

namespace {

constexpr uint32_t kByteOrderProbe = 0x01020304;
constexpr unsigned char kMostSignificantByte = 0x01;
constexpr int kDecimal = 10;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::wstring FileNameWithoutPath(std::wstring path) { return Utf8ToUtf16(FileNameWithoutPath(Utf16ToUtf8(path))); }

std::string A(std::wstring s) { return Utf16ToUtf8(s); }

bool Equals(const wchar_t* wcs1, const wchar_t* wcs2) { return std::wcscmp(wcs1, wcs2) == 0; }

std::string LeftOf(std::string s, std::string delim) { return vordal::text::LeftOfFirst(s, delim); }

std::string RightOf(std::string s, std::string delim) { return vordal::text::RightOfFirst(s, delim); }

std::vector<std::string> Split(std::string s, std::string delim) { return Split_T<std::string>(s, delim); }

bool IsPositiveInteger(const std::string& s)
{
    if (s.empty()) return false;
    for (const char c : s) {
        if (!IsDigit(c)) return false;
    }
    return true;
}

bool IsInt(const std::string& s)
{
    // strtol would skip leading blanks, so " 1" has to be refused by its first character.
    if (s.empty() || !(IsDigit(s[0]) || s[0] == '-' || s[0] == '+')) return false;
    // strtol sets errno to ERANGE for a number too long for long; the caller's value is put back.
    const int savedErrno = errno;
    char* end = nullptr;
    std::strtol(s.c_str(), &end, kDecimal);
    errno = savedErrno;
    // For "12a" end stops at the "a"; for "-" nothing is converted and end stays at the start.
    // Both give false.
    return end == s.c_str() + s.size();
}

uint32_t ToUint32WithCheck(unsigned long i)
{
    VORDAL_ASSERT(i <= std::numeric_limits<uint32_t>::max());
    return static_cast<uint32_t>(i);
}

double myRound(double x)
{
    // Only NaN differs from itself.
    if (x != x) return std::numeric_limits<double>::quiet_NaN();
    return std::floor(x + 0.5);
}

bool IsBigEndian()
{
    unsigned char first = 0;
    // The byte at the lowest address is 0x01 on a big-endian host and 0x04 on a little-endian one.
    std::memcpy(&first, &kByteOrderProbe, 1);
    return first == kMostSignificantByte;
}
