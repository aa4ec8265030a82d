#pragma once
// Element texts of numbers and flags, written in the classic locale whatever
// the process or thread locale, and the clock the generator stamps
// date-times with.
#include <cstdint>
#include <locale>
#include <optional>
#include <sstream>
#include <string>

// What a classic-locale output stream writes: integers in decimal with a
// leading minus sign and no grouping; doubles as C printf "%g" (six
// significant digits, exponent form below 1e-4 and from 1e6 on, trailing
// zeros dropped: 0.5, 1, 123457, 1.23457e+06, 1e-05).
template <typename T>
std::string ToStr(T value)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out << value;
    return out.str();
}

std::string ToBoolStr(bool value);

// The text of ToStr when it reads back as the same double, else the same
// form with the fewest further significant digits that does (1234567, not
// 1.23457e+06; 0.1 stays 0.1). Non-finite values are written as ToStr
// writes them.
std::string ToExactStr(double value);

// A fixed-point text with exactly one decimal, as C printf "%.1f" in the
// classic locale.
std::string ToOneDecimalStr(double value);

namespace vordal::xmlgen {

// Seconds since 1970-01-01 UTC; the fixed time while one is set.
int64_t CurrentUnixSeconds();

// Fixes the generator clock for the life of the holder (tests only).
class ScopedFixedClock {
public:
    explicit ScopedFixedClock(int64_t unixSeconds);
    ~ScopedFixedClock();
    ScopedFixedClock(const ScopedFixedClock&) = delete;
    ScopedFixedClock& operator=(const ScopedFixedClock&) = delete;

private:
    std::optional<int64_t> m_previous;
};

}  // namespace vordal::xmlgen
