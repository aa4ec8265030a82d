/*
 * Checks the helpers for unit texts such as 10^-6m^1: reading the power, converting values between
 * powers, telling lengths from times, and the rounding and comparison of doubles. Texts outside
 * the accepted form must throw a const char* from the converting functions, while the validity
 * checks answer false. The tests are independent and share only kNaN.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "CommonImageAccess/UnitStrings.h"
#include "tests/support/CommaDecimalLocale.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The result is the exponent with its sign turned round, so 10^-6 gives 6. The last case is the
// largest value a 32-bit int can hold.
TEST(NegativePower, ExponentOfTheUnit)
{
    EXPECT_EQ(NegativePower(L"10^-6m^1", "m"), 6);
    EXPECT_EQ(NegativePower(L"10^0m^1", "m"), 0);
    EXPECT_EQ(NegativePower(L"10^-3s^1", "s"), 3);
    EXPECT_EQ(NegativePower(L"10^-12m^1", "m"), 12);
    EXPECT_EQ(NegativePower(L"10^-2147483647m^1", "m"), 2147483647);
}

TEST(NegativePower, TextsOutsideTheFormAssert)
{
    // Covers a missing minus sign, the wrong symbol, a non-digit, exponents beyond the int range,
    // a leading zero and an empty text.
    const std::pair<std::wstring, const char*> cases[] = {
        {L"10^6m^1", "m"},           {L"10^-6m^1", "s"},  {L"10^-xm^1", "m"}, {L"10^-2147483648m^1", "m"},
        {L"10^-99999999999999999999m^1", "m"}, {L"10^05m^1", "m"}, {L"", "m"},
    };
    for (const auto& [units, symbol] : cases) {
        EXPECT_THROW(NegativePower(units, symbol), const char*) << std::string(units.begin(), units.end());
    }
}

TEST(ConvertToUnits, DividesByTheDifferenceOfPowers)
{
    // The value is divided by 10^(9 - 6): 2500 / 1000 = 2.5. When the target power is the larger
    // one the exponent turns negative and the value grows, as in 1.5 becoming 1500 below.
    EXPECT_DOUBLE_EQ(ConvertToUnits(2500, L"10^-9m^1", "m", 6), 2.5);
    EXPECT_DOUBLE_EQ(ConvertToUnits(0.5, L"10^-3s^1", "s", 0), 0.0005);
    EXPECT_DOUBLE_EQ(ConvertToUnits(1.5, L"10^-6m^1", "m", 9), 1500);
    EXPECT_DOUBLE_EQ(ConvertToUnits(7, L"10^-6m^1", "m", 3), 0.007);
    // Equal powers must leave the value exactly as it was, hence EXPECT_EQ.
    EXPECT_EQ(ConvertToUnits(7, L"10^-6m^1", "m", 6), 7);
    EXPECT_DOUBLE_EQ(ConvertToUnits(2, L"10^0s^1", "s", 3), 2000);
}

// Zero and NaN need no scale, so they pass without a unit; another value without a usable one is
// refused.
TEST(ConvertToUnits, EmptyUnitPassesOnlyZeroAndNaN)
{
    EXPECT_EQ(ConvertToUnits(0, L"", "m", 6), 0);
    EXPECT_TRUE(std::isnan(ConvertToUnits(kNaN, L"", "m", 6)));
    EXPECT_THROW(ConvertToUnits(7, L"", "m", 6), const char*);
    EXPECT_THROW(ConvertToUnits(7, L"PIXEL", "m", 6), const char*);
    // The unit is well formed here; the target power is refused, being one more than an int can
    // hold.
    EXPECT_THROW(ConvertToUnits(7, L"10^-6m^1", "m", 0x80000000u), const char*);
}

TEST(UnitValidity, LengthsAndTimes)
{
    const struct {
        const wchar_t* unit;
        bool length;
        bool time;
    } cases[] = {
        {L"10^-6m^1", true, false},  {L"10^-12m^1", true, false}, {L"10^-0m^1", true, false},
        {L"10^0m^1", false, false},  {L"10^-m^1", false, false},  {L"10^-6s^1", false, true},
        {L"PIXEL", false, false},    {L"10^-3s^1", false, true},  {L"10^0s^1", false, true},
        {L"10^3s^1", false, false},  {L"10^-3m^1", true, false},  {L"10^05s^1", false, false},
        {L"10^-+3s^1", false, false}, {L"", false, false},        {nullptr, false, false},
    };
    for (const auto& c : cases) {
        // Building a std::wstring from null is undefined, so the message uses a substitute text.
        const std::wstring text = c.unit != nullptr ? c.unit : L"(null)";
        EXPECT_EQ(IsValidUnitOfLength(c.unit), c.length) << std::string(text.begin(), text.end());
        EXPECT_EQ(IsValidUnitOfTime(c.unit), c.time) << std::string(text.begin(), text.end());
    }
}

TEST(RoundTo1stDecimal, SixSignificantDigitsUnderAnyGlobalLocale)
{
    const std::pair<double, double> cases[] = {
        {0.30000000000000004, 0.3}, {1234567.0, 1234570.0}, {0.25, 0.25},   {0.123456789, 0.123457},
        {2.0000004, 2.0},           {1e-7, 1e-7},           {-2.5e10, -2.5e10},
    };
    for (const bool commaLocale : {false, true}) {
        // Constructed only in the second pass and destroyed at its end, so the checks after the
        // loop run without it.
        std::optional<vordal::test::ScopedCommaDecimalLocale> commas;
        if (commaLocale) commas.emplace();
        for (const auto& [in, out] : cases) {
            EXPECT_EQ(roundTo1stDecimal(in), out) << in << (commaLocale ? " with comma decimals" : "");
        }
    }
    EXPECT_TRUE(std::isnan(roundTo1stDecimal(kNaN)));
    EXPECT_EQ(roundTo1stDecimal(std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
}

TEST(ApproximatelyEqual, WithinMachinePrecision)
{
    // 2^-52 is the step from 1.0 to the next double and still counts as equal; twice that does
    // not.
    EXPECT_TRUE(approximatelyEqual(1.0, 1.0 + std::ldexp(1.0, -52)));
    EXPECT_FALSE(approximatelyEqual(1.0, 1.0 + std::ldexp(1.0, -51)));
    EXPECT_TRUE(approximatelyEqual(0, 0));
    // The tolerance scales with the operands, so near zero even a tiny difference counts.
    EXPECT_FALSE(approximatelyEqual(0, 1e-300));
    EXPECT_FALSE(approximatelyEqual(kNaN, 1.0));
    EXPECT_FALSE(approximatelyEqual(kNaN, kNaN));
}

}  // namespace
