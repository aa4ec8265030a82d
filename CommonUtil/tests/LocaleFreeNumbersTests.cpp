/*
 * Checks that the number readers give the same results whatever locale the thread uses. One table
 * of decimal texts is run as it is and again under a German locale, and texts without a comma are
 * also compared with atof. The integer reader and the conversion from double are tested around the
 * int32 limits, where they clamp instead of overflowing.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <string>

#include "CommonUtil/LocaleFreeNumbers.h"

namespace {

struct DecimalCase {
    const char* text;
    double expected;
};

// Comma texts read as a German locale reads them, the rest as an English one.
const DecimalCase kDecimalCases[] = {
    {"1,5", 1.5},
    {"0,25", 0.25},
    {"0.25", 0.25},
    {"1.5", 1.5},
    {"1.234,5", 1.0},
    {"1,234.5", 1.234},
    {"  -7,5e2xyz", -750.0},
    {"+3.", 3.0},
    {".5", 0.5},
    {",5", 0.5},
    {"12abc", 12.0},
    {"1e", 1.0},
    {"1e+", 1.0},
    {"2E-3", 0.002},
    {"", 0.0},
    {"abc", 0.0},
    {"-", 0.0},
    {".", 0.0},
    {"1e400", std::numeric_limits<double>::infinity()},
    {"-1e400", -std::numeric_limits<double>::infinity()},
    {"1e-400", 0.0},
    {"Infinity", std::numeric_limits<double>::infinity()},
};

// When a text contains a comma, the comma is the decimal sign and a point ends the number:
// "1.234,5" gives 1.0 and "1,234.5" gives 1.234. An exponent without digits is dropped, so "1e+"
// gives 1.0.
TEST(LocaleFreeNumbers, DecimalPointOrComma)
{
    for (const DecimalCase& c : kDecimalCases) {
        EXPECT_EQ(ParseDecimalPointOrComma(c.text), c.expected) << c.text;
    }
    // NaN is unequal even to itself, so it cannot be a row of the table.
    EXPECT_TRUE(std::isnan(ParseDecimalPointOrComma(" nan")));
}

// Without a comma the reader must agree with the C library's atof in the
// "C" locale, digit for digit.
TEST(LocaleFreeNumbers, PointTextsMatchAtof)
{
    // 9007199254740993 is 2^53 + 1, which a double cannot hold, so it shows whether rounding
    // agrees.
    const char* texts[] = {"0.1", "123456.789", "-0.000001", "3.14159265358979", "1e-5",
                           "  42", "9007199254740993", "2.2250738585072014e-308", "17.25abc"};
    for (const char* text : texts) {
        EXPECT_EQ(ParseDecimalPointOrComma(text), std::atof(text)) << text;
    }
}

// A thread switched to a decimal-comma locale must not change the answers.
TEST(LocaleFreeNumbers, IndependentOfThreadLocale)
{
    locale_t german = newlocale(LC_NUMERIC_MASK, "de_DE.UTF-8", nullptr);
    if (german == nullptr) {
        GTEST_SKIP() << "no de_DE locale installed";
    }
    // uselocale changes this thread only. The previous locale must be back before german is freed,
    // and EXPECT_EQ lets the test reach that point even after a mismatch.
    const locale_t previous = uselocale(german);
    for (const DecimalCase& c : kDecimalCases) {
        EXPECT_EQ(ParseDecimalPointOrComma(c.text), c.expected) << c.text;
    }
    uselocale(previous);
    freelocale(german);
}

struct IntCase {
    const char* text;
    int32_t expected;
};

// White space and a sign may come first, and reading stops at the first other character, so "1.9"
// gives 1. Without digits the result is 0.
TEST(LocaleFreeNumbers, LeadingInt32)
{
    const IntCase cases[] = {
        {"12abc", 12},          {"  -7", -7},         {"+5", 5},
        {"", 0},                {"abc", 0},           {"-", 0},
        {"2147483647", 2147483647}, {"2147483648", 2147483647},
        {"-2147483648", -2147483647 - 1}, {"-99999999999999999999", -2147483647 - 1},
        {"\t\n 0042", 42},      {"1.9", 1},
    };
    for (const IntCase& c : cases) {
        EXPECT_EQ(ParseLeadingInt32(c.text), c.expected) << c.text;
    }
    // In range the reader agrees with sscanf "%d".
    for (const char* text : {"17", " -3x", "0", "+8"}) {
        // Only values in range are compared, because sscanf has undefined behaviour for a number
        // that does not fit.
        int scanned = 0;
        ASSERT_EQ(std::sscanf(text, "%d", &scanned), 1);
        EXPECT_EQ(ParseLeadingInt32(text), scanned) << text;
    }
}

// Fractions are cut toward zero, so -12.9 gives -12. Infinity clamps like a large number, and NaN,
// for which a plain cast is undefined, gives 0.
TEST(LocaleFreeNumbers, TruncateToInt32)
{
    EXPECT_EQ(TruncateToInt32(12.9), 12);
    EXPECT_EQ(TruncateToInt32(-0.5), 0);
    EXPECT_EQ(TruncateToInt32(-12.9), -12);
    EXPECT_EQ(TruncateToInt32(1e12), 2147483647);
    EXPECT_EQ(TruncateToInt32(-1e12), -2147483647 - 1);
    EXPECT_EQ(TruncateToInt32(std::numeric_limits<double>::infinity()), 2147483647);
    EXPECT_EQ(TruncateToInt32(std::numeric_limits<double>::quiet_NaN()), 0);
}

}  // namespace
