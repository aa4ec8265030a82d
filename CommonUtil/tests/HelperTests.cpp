/*
 * Pins down the text, number and time helpers with tables of inputs and expected results. For
 * Replace, StartsWith and EndsWith, each row is written once as wide text and converted to UTF-8
 * for the narrow overload. A failed assertion throws a C string, which AssertionOf catches and
 * returns, so a test can compare its fixed beginning and ignore the rest.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>

#include "CommonUtil/CommonUtil.h"

using testing::StartsWith;

namespace {

// Runs call and returns the assertion text it threw ("" when it did not).
template <typename Call>
std::string AssertionOf(Call call)
{
    // Only a const char* is caught; an exception of another type passes through and fails the
    // test.
    try {
        call();
    } catch (const char* thrown) {
        return thrown;
    }
    return "";
}

const char kAssertionInHelpers[] = "Assertion failed: file ";

}  // namespace

// The row that turns L"a" into L"aa" would never end if inserted text were searched again. The row
// with L"aaa" shows that the leftmost match wins: matching from the right would give L"ab".
TEST(TextHelpers, ReplaceLeftToRightWithoutRescanning)
{
    struct Case {
        const wchar_t* s;
        const wchar_t* find;
        const wchar_t* with;
        const wchar_t* expected;
    };
    const Case cases[] = {
        {L"%s is %s", L"%s", L"%S", L"%S is %S"},
        {L"plain text", L"%s", L"%S", L"plain text"},
        {L"aa", L"a", L"aa", L"aaaa"},
        {L"aaa", L"aa", L"b", L"ba"},
        {L"", L"x", L"y", L""},
        {L"x\\y\\z", L"\\", L"/", L"x/y/z"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Replace(std::wstring(c.s), c.find, c.with), c.expected) << c.s;
        EXPECT_EQ(Replace(Utf16ToUtf8(c.s), Utf16ToUtf8(c.find), Utf16ToUtf8(c.with)), Utf16ToUtf8(c.expected));
    }
    EXPECT_THAT(AssertionOf([] { Replace(std::wstring(L"abc"), L"", L"x"); }), StartsWith(kAssertionInHelpers));
    EXPECT_THAT(AssertionOf([] { Replace(std::string("abc"), "", "x"); }), StartsWith(kAssertionInHelpers));
}

// An empty delim matches at both ends, even of an empty text, while a delim longer than the text
// matches at neither.
TEST(TextHelpers, StartsEndsAndContains)
{
    struct Case {
        const wchar_t* s;
        const wchar_t* delim;
        bool starts;
        bool ends;
    };
    const Case cases[] = {
        {L"file.nox", L".nox", false, true}, {L"file.nox", L"file", true, false}, {L"ab", L"abc", false, false},
        {L"ab", L"", true, true},            {L"", L"", true, true},              {L"abc", L"abc", true, true},
    };
    for (const Case& c : cases) {
        // Two arguments select the helper; the form with one argument, used in other tests, is
        // gmock's matcher.
        EXPECT_EQ(StartsWith(std::wstring(c.s), std::wstring(c.delim)), c.starts) << c.s << "/" << c.delim;
        EXPECT_EQ(EndsWith(std::wstring(c.s), std::wstring(c.delim)), c.ends) << c.s << "/" << c.delim;
        EXPECT_EQ(StartsWith(Utf16ToUtf8(c.s), Utf16ToUtf8(c.delim)), c.starts);
        EXPECT_EQ(EndsWith(Utf16ToUtf8(c.s), Utf16ToUtf8(c.delim)), c.ends);
    }
    EXPECT_TRUE(Contains("abc", "bc"));
    EXPECT_TRUE(Contains("abc", ""));
    EXPECT_FALSE(Contains("abc", "cb"));
}

// An empty part is a valid result, but a missing delimiter is an assertion, so callers must know
// that it is present. RightOf skips the whole delimiter, both colons in L"a::b".
TEST(TextHelpers, LeftOfAndRightOfSplitAtTheFirstDelimiter)
{
    EXPECT_EQ(LeftOf(L"key=value", L"="), L"key");
    EXPECT_EQ(RightOf(L"key=value", L"="), L"value");
    EXPECT_EQ(LeftOf(L"=value", L"="), L"");
    EXPECT_EQ(LeftOf(L"a=b=c", L"="), L"a");
    EXPECT_EQ(RightOf(L"a=b=c", L"="), L"b=c");
    EXPECT_EQ(RightOf(L"a::b", L"::"), L"b");
    EXPECT_THAT(AssertionOf([] { LeftOf(L"no delimiter", L"="); }), StartsWith(kAssertionInHelpers));
    EXPECT_THAT(AssertionOf([] { RightOf(L"no delimiter", L"="); }), StartsWith(kAssertionInHelpers));
}

TEST(TextHelpers, CaseAndWhiteSpace)
{
    EXPECT_EQ(ToUpper(L"nox.Pnox \u00e4\u0101\U0001F600"), L"NOX.PNOX \u00e4\u0101\U0001F600");
    EXPECT_EQ(TrimWhiteSpace(L" \t\r\n value with space \n"), L"value with space");
    EXPECT_EQ(TrimWhiteSpace(L" \t\r\n "), L"");
    EXPECT_EQ(TrimWhiteSpace(L""), L"");
    // Form feed and vertical tab are not white space here, although isspace counts them.
    EXPECT_EQ(TrimWhiteSpace(L"\f\vx\v"), L"\f\vx\v");
    // The four codes are tab, line feed, carriage return and space. Running to 299 also covers
    // characters beyond one byte.
    for (wchar_t c = 0; c < 300; ++c) {
        EXPECT_EQ(IsWhiteSpaceChar(c), c == 9 || c == 10 || c == 13 || c == 32) << static_cast<int>(c);
    }
}

// chop writes a terminator over the first delimiter, so text and rest share one array and rest is
// valid only as long as text. Later delimiters stay in rest. Without a match the buffer is
// unchanged.
TEST(TextHelpers, ChopSplitsInPlace)
{
    wchar_t text[] = L"key=value=more";
    wchar_t* rest = chop(text, L'=');
    ASSERT_NE(rest, nullptr);
    EXPECT_STREQ(text, L"key");
    EXPECT_STREQ(rest, L"value=more");

    wchar_t plain[] = L"nothing";
    EXPECT_EQ(chop(plain, L'='), nullptr);
    EXPECT_STREQ(plain, L"nothing");
}

TEST(NumberHelpers, StreamTexts)
{
    EXPECT_EQ(ToString(-42), "-42");
    // The largest uint64_t; a detour through a signed type would print -1.
    EXPECT_EQ(ToString(uint64_t{18446744073709551615u}), "18446744073709551615");
    wchar_t wide[] = L"Gr\u00fc\u00dfe";
    EXPECT_EQ(ToString(static_cast<wchar_t*>(wide)), "Gr\xC3\xBC\xC3\x9F" "e");
    EXPECT_EQ(ToString(L"\u00e4"), "\xC3\xA4");
    EXPECT_EQ(ToWstring(-7), L"-7");
    EXPECT_EQ(ToWstring(4294967295u), L"4294967295");
    // Bytes widen one by one, without UTF-8 decoding.
    EXPECT_EQ(ToWstring("a\xC3\xA4"), std::wstring(L"a\u00c3\u00a4"));
    char narrow[] = "xy";
    EXPECT_EQ(ToWstring(static_cast<char*>(narrow)), L"xy");
    // Written as a subtraction because 2147483648 does not fit in an int, so its negation would
    // have a wider type.
    EXPECT_EQ(to_wstring(-2147483647 - 1), L"-2147483648");
    // Unlike ToWstring above, ToWide decodes UTF-8, so two bytes become one character.
    EXPECT_EQ(ToWide("\xC3\xA4" "b"), L"\u00e4b");
}

TEST(NumberHelpers, DoubleTexts)
{
    // The results fit rounding to six decimals and then cutting these off: 0.9999996 becomes
    // 1.000000 and gives "1", while 2.75 gives "2". The sign stays even when the integer part is
    // zero.
    const std::pair<double, const char*> integerParts[] = {
        {3.0, "3"}, {2.75, "2"}, {-0.25, "-0"}, {-0.5, "-0"}, {0.9999996, "1"}, {2.9999999, "3"},
        {-12.5, "-12"}, {1e20, "100000000000000000000"},
    };
    for (const auto& [value, text] : integerParts) {
        EXPECT_EQ(ToDoubleStr(value), text) << value;
    }
    EXPECT_EQ(ToDoubleStr2(1.5, 3), "1.500");
    // Both 1.25 and 0.125 are exact in binary, so these are true ties, and they go to the even
    // digit.
    EXPECT_EQ(ToDoubleStr2(1.25, 1), "1.2");
    EXPECT_EQ(ToDoubleStr2(-0.125, 2), "-0.12");
    EXPECT_EQ(ToDoubleStr2(1234567.0, 0), "1234567");
}

// A comma counts as a decimal point, and reading stops where the number ends: the second comma in
// L"1,234,5" leaves 1.234, and the unit in L"-0,75mm" is ignored.
TEST(NumberHelpers, ReplaceCommawithDotReadsEitherSeparator)
{
    const std::pair<const wchar_t*, double> cases[] = {
        {L"1,5", 1.5}, {L"2.25", 2.25}, {L"1,234,5", 1.234}, {L"-0,75mm", -0.75}, {L"abc", 0.0}, {L"", 0.0},
    };
    for (const auto& [text, expected] : cases) {
        // No row expects 99.0, so a call that leaves result untouched fails, also for the texts
        // without a number.
        double result = 99.0;
        ReplaceCommawithDot(text, result);
        EXPECT_DOUBLE_EQ(result, expected) << text;
    }
}

// The return value counts the digits without the terminator. Output is lower case and at least two
// digits wide, while HexDigitToInt accepts both cases.
TEST(NumberHelpers, HexDigits)
{
    char buf[16];
    EXPECT_EQ(IntToHexDigit(255, buf), 2);
    EXPECT_STREQ(buf, "ff");
    EXPECT_EQ(IntToHexDigit(5, buf), 2);
    EXPECT_STREQ(buf, "05");
    EXPECT_EQ(IntToHexDigit(0x1abc, buf), 4);
    EXPECT_STREQ(buf, "1abc");
    const std::pair<char, int> digits[] = {{'0', 0}, {'9', 9}, {'A', 10}, {'F', 15}, {'a', 10}, {'f', 15}};
    for (const auto& [ch, value] : digits) {
        EXPECT_EQ(HexDigitToInt(ch), value) << ch;
    }
    // Apart from the space, these are direct neighbours of the valid ranges, such as '/' and ':'
    // around 0 to 9, so a bound that is off by one would show.
    for (const char bad : {'G', 'g', ' ', '/', ':', '@', '`'}) {
        EXPECT_THAT(AssertionOf([bad] { HexDigitToInt(bad); }), StartsWith(kAssertionInHelpers)) << bad;
    }
}

TEST(NumberHelpers, ZeroPadding)
{
    EXPECT_EQ(ToStringWith0Padding(7, 2), "07");
    EXPECT_EQ(ToStringWith0Padding(12, 2), "12");
    EXPECT_EQ(ToStringWith0Padding(0, 4), "0000");
    // A number with more digits than the width is refused, not cut.
    EXPECT_THAT(AssertionOf([] { ToStringWith0Padding(123, 2); }), StartsWith(kAssertionInHelpers));
}

TEST(TimeHelpers, W3CTimeStrings)
{
    // 86399 is the last second of the first day, 951782400 falls on a leap day, and 253402300799
    // is the last second of year 9999.
    const std::pair<int64_t, const char*> cases[] = {
        {0, "1970-01-01T00:00:00+00:00"},
        {86399, "1970-01-01T23:59:59+00:00"},
        {951782400, "2000-02-29T00:00:00+00:00"},
        {1700000000, "2023-11-14T22:13:20+00:00"},
        {253402300799, "9999-12-31T23:59:59+00:00"},
    };
    for (const auto& [time, text] : cases) {
        EXPECT_EQ(ToUtcW3CTimeString(time), text) << time;
    }
    // The year 1969 would pass the four-digit check, so -1 has to be refused when the time is
    // converted.
    EXPECT_THAT(AssertionOf([] { ToUtcW3CTimeString(-1); }), StartsWith(kAssertionInHelpers));
    EXPECT_THAT(AssertionOf([] { ToUtcW3CTimeString(253402300800); }), StartsWith(kAssertionInHelpers));
}

TEST(TimeHelpers, GuidsAreFreshUpperCaseUuids)
{
    std::set<std::wstring> seen;
    for (int i = 0; i < 100; ++i) {
        const std::wstring guid = GetGUID();
        ASSERT_EQ(guid.size(), 36u);
        for (size_t pos = 1; pos <= guid.size(); ++pos) {
            const wchar_t c = guid[pos - 1];
            // pos counts from 1, so groups of 8, 4, 4, 4 and 12 digits put the hyphens at 9, 14,
            // 19 and 24.
            if (pos == 9 || pos == 14 || pos == 19 || pos == 24) {
                EXPECT_EQ(c, L'-') << Utf16ToUtf8(guid);
            } else {
                EXPECT_TRUE((c >= L'0' && c <= L'9') || (c >= L'A' && c <= L'F')) << Utf16ToUtf8(guid);
            }
        }
        // insert reports false for a text already in the set, so a repeated GUID fails here.
        EXPECT_TRUE(seen.insert(guid).second);
    }
}
