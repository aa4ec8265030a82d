#include "CommonImageAccess/UnitStrings.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "CommonUtil/PluginOnly/PluginHelpers.h"

namespace {

constexpr char kNegativePrefix[] = "10^-";
constexpr char kPowerPrefix[] = "10^";
constexpr char kZeroPrefix[] = "10^0";
constexpr char kFirstPower[] = "^1";
constexpr char kZeroExponent[] = "0";
constexpr int kDecimal = 10;
// What a default output stream writes: six significant digits.
constexpr int kStreamPrecision = 6;
// Room for "-d.ddddde-308" and more.
constexpr size_t kNumberTextChars = 32;

// The exponent digits of a unit text that starts and ends as it must: the
// part after the prefix, cut before the first symbol + "^1" that follows.
// The "10^0" form has the single exponent "0": "10^05s^1" is no unit.
bool HasValidExponent(const std::string& text, const std::string& suffix)
{
    const bool negative = StartsWith(text, kNegativePrefix);
    const std::string afterPrefix = RightOf(text, negative ? kNegativePrefix : kPowerPrefix);
    const std::string exponent = LeftOf(afterPrefix, suffix);
    return negative ? IsPositiveInteger(exponent) : exponent == kZeroExponent;
}

bool IsValidUnit(const wchar_t* unit, const char* symbol, bool plainUnitAllowed)
{
    if (unit == nullptr) return false;
    const std::string text = A(unit);
    const std::string suffix = std::string(symbol) + kFirstPower;
    const bool prefixOk = StartsWith(text, kNegativePrefix) || (plainUnitAllowed && StartsWith(text, kZeroPrefix));
    if (!prefixOk || !EndsWith(text, suffix)) return false;
    return HasValidExponent(text, suffix);
}

}  // namespace

int NegativePower(std::wstring units, const char* siUnits)
{
    const std::string text = A(units);
    const std::string suffix = std::string(siUnits) + kFirstPower;
    VORDAL_ASSERT(StartsWith(text, kNegativePrefix) || StartsWith(text, kZeroPrefix));
    VORDAL_ASSERT(EndsWith(text, suffix));
    const std::string beforeSymbol = LeftOf(text, siUnits);
    const bool negative = StartsWith(text, kNegativePrefix);
    const std::string exponent = RightOf(beforeSymbol, negative ? kNegativePrefix : kPowerPrefix);
    VORDAL_ASSERT(IsInt(exponent));
    VORDAL_ASSERT(negative || exponent == kZeroExponent);
    const int savedErrno = errno;
    errno = 0;
    const long power = std::strtol(exponent.c_str(), nullptr, kDecimal);
    const bool outOfRange = errno == ERANGE;
    errno = savedErrno;
    VORDAL_ASSERT(!outOfRange && power >= 0 && power <= INT_MAX);
    return static_cast<int>(power);
}

double ConvertToUnits(double value, std::wstring originalUnits, const char* siUnits,
                      unsigned int powerOf10toMultiplyBy)
{
    if (originalUnits.empty()) {
        VORDAL_ASSERT(value == 0 || std::isnan(value));
        return value;
    }
    VORDAL_ASSERT(StartsWith(originalUnits, std::wstring(L"10^-")) || StartsWith(originalUnits, std::wstring(L"10^0")));
    const int power = NegativePower(originalUnits, siUnits);
    VORDAL_ASSERT(powerOf10toMultiplyBy <= static_cast<unsigned int>(INT_MAX));
    const int wanted = static_cast<int>(powerOf10toMultiplyBy);
    // Both lie in 0..INT_MAX, so their difference fits.
    return value / std::pow(10.0, power - wanted);
}

bool IsValidUnitOfLength(const wchar_t* unit) { return IsValidUnit(unit, "m", false); }

bool IsValidUnitOfTime(const wchar_t* unit) { return IsValidUnit(unit, "s", true); }

double roundTo1stDecimal(double x)
{
    if (!std::isfinite(x)) return x;
    char text[kNumberTextChars];
    const auto written = std::to_chars(text, text + sizeof text, x, std::chars_format::general, kStreamPrecision);
    double rounded = x;
    const auto read = std::from_chars(text, written.ptr, rounded);
    // A text that does not read back (a value too small for a double) keeps x.
    return read.ec == std::errc() ? rounded : x;
}

bool approximatelyEqual(double a, double b)
{
    return std::fabs(a - b) <= std::numeric_limits<double>::epsilon() * std::fmax(std::fabs(a), std::fabs(b));
}
