/*
 * Pins down the exact results of the bounded string, number and formatting calls, including what a
 * failed call leaves in its buffer and in errno. Buffers are mostly filled with a marker first, so
 * a test can tell an untouched element from a written one. Calls that end in an assertion throw a
 * text, which AssertionOf catches for comparison, and LogCapture collects the messages that other
 * calls write. The functions taking a va_list are reached through two small variadic wrappers.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "tests/support/LogCapture.h"

using testing::StartsWith;
using vordal::test::LogCapture;

namespace {

constexpr wchar_t kUntouched = L'#';

// Takes the array by reference, so its length is deduced and every element is marked, including
// the last.
template <size_t N>
void Fill(wchar_t (&buffer)[N])
{
    wmemset(buffer, kUntouched, N);
}

// Gives the thrown text, or an empty one if the call returns normally. An exception of another
// type passes through and fails the test.
template <typename Call>
std::string AssertionOf(Call call)
{
    try {
        call();
    } catch (const char* thrown) {
        return thrown;
    }
    return "";
}

}  // namespace

TEST(BoundedCopies, WcsncpySTable)
{
    struct Case {
        size_t count;
        errno_t result;
        std::wstring stored;  // first elements of the buffer of 4
    };
    // The source has six characters and the buffer four elements. Count 3 fits with its
    // terminator; count 4 would need five elements, so the call fails and empties the text.
    // _TRUNCATE cuts to what fits and succeeds. The explicit length 4 keeps the embedded
    // terminators in the expected texts.
    const Case cases[] = {
        {_TRUNCATE, 0, std::wstring(L"abc\0", 4)},
        {5, ERANGE, std::wstring(L"\0###", 4)},
        {2, 0, std::wstring(L"ab\0#", 4)},
        {3, 0, std::wstring(L"abc\0", 4)},
        {4, ERANGE, std::wstring(L"\0###", 4)},
    };
    for (const Case& c : cases) {
        wchar_t dest[4];
        Fill(dest);
        // Reset each time, so the check below also shows that a successful copy leaves errno at 0.
        errno = 0;
        EXPECT_EQ(wcsncpy_s(dest, 4, L"abcdef", c.count), c.result) << c.count;
        EXPECT_EQ(std::wstring(dest, 4), c.stored) << c.count;
        EXPECT_EQ(errno, c.result) << c.count;
    }
    // Truncating copy of a short source zeroes the rest.
    wchar_t dest[6];
    Fill(dest);
    EXPECT_EQ(wcsncpy_s(dest, 6, L"ab", _TRUNCATE), 0);
    EXPECT_EQ(std::wstring(dest, 6), std::wstring(L"ab\0\0\0\0", 6));
}

TEST(BoundedCopies, WcsncpySRefusesBadArguments)
{
    wchar_t dest[4];
    Fill(dest);
    EXPECT_EQ(wcsncpy_s(nullptr, 4, L"a", 1), EINVAL);
    EXPECT_EQ(wcsncpy_s(dest, 0, L"a", 1), EINVAL);
    EXPECT_EQ(dest[0], kUntouched);
    // A null source empties the destination, whereas a size of 0 above leaves it unwritten.
    EXPECT_EQ(wcsncpy_s(dest, 4, nullptr, 1), EINVAL);
    EXPECT_EQ(dest[0], L'\0');
    EXPECT_EQ(errno, EINVAL);
}

TEST(BoundedCopies, WcscpySAndWcscatS)
{
    wchar_t dest[4];
    Fill(dest);
    EXPECT_EQ(wcscpy_s(dest, 4, L"abc"), 0);
    EXPECT_STREQ(dest, L"abc");
    Fill(dest);
    errno = 0;
    // The text needs four elements and has three. Unlike wcsncpy_s, which empties the buffer in
    // that case, this call leaves it as it was.
    EXPECT_EQ(wcscpy_s(dest, 3, L"abc"), EINVAL);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(dest[0], kUntouched);
    EXPECT_EQ(wcscpy_s(nullptr, 3, L"a"), EINVAL);
    EXPECT_EQ(wcscpy_s(dest, 3, nullptr), EINVAL);

    wchar_t text[8] = L"abcd";
    // 4 + 3 characters and the terminator fill the eight elements exactly. One character more, as
    // below, is refused and the old text stays whole.
    EXPECT_EQ(wcscat_s(text, 8, L"xyz"), 0);
    EXPECT_STREQ(text, L"abcdxyz");
    wchar_t full[8] = L"abcd";
    errno = 0;
    EXPECT_EQ(wcscat_s(full, 8, L"xyzw"), EINVAL);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_STREQ(full, L"abcd");
    // A destination without a terminator within its size is refused.
    wchar_t unterminated[3] = {L'a', L'b', L'c'};
    EXPECT_EQ(wcscat_s(unterminated, 3, L""), EINVAL);
}

TEST(BoundedCopies, LowerCaseInPlace)
{
    wchar_t text[] = L"ABC.Nox\u00c4\u0100";
    EXPECT_EQ(_wcslwr_s(text, wcslen(text) + 1), 0);
    EXPECT_EQ(text[0], L'a');
    EXPECT_EQ(std::wstring(text).substr(0, 7), L"abc.nox");
    EXPECT_EQ(text[8], L'\u0100');  // above 255: unchanged
    wchar_t exact[] = L"XY";
    // The size may be the text length itself, 2 here, or one more for the terminator, as above. A
    // size that does not match the text, such as 10 for two characters, ends in an assertion.
    EXPECT_EQ(_wcslwr_s(exact, 2), 0);
    EXPECT_STREQ(exact, L"xy");
    wchar_t wrong[] = L"XY";
    EXPECT_THAT(AssertionOf([&] { _wcslwr_s(wrong, 10); }), StartsWith("Assertion failed: file StringCopies.cpp"));
}

TEST(NumberCalls, WtoiTable)
{
    struct Case {
        const wchar_t* text;
        int value;
        bool reported;
    };
    // A value outside the range of int gives 0 and a log record; it is not clamped to the nearest
    // limit. Text without digits also gives 0 but logs nothing, so the result alone does not tell
    // the two apart.
    const Case cases[] = {
        {L"2147483647", INT_MAX, false}, {L"-2147483648", INT_MIN, false}, {L"2147483648", 0, true},
        {L"-2147483649", 0, true},       {L"99999999999999999999", 0, true}, {L"12abc", 12, false},
        {L"abc", 0, false},              {L"  -7", -7, false},               {L"", 0, false},
    };
    for (const Case& c : cases) {
        LogCapture capture;
        // A leftover error value must not influence the conversion or cause a report.
        errno = 77;
        EXPECT_EQ(_wtoi(c.text), c.value) << c.text;
        EXPECT_EQ(capture.Count(L"Internal error"), c.reported ? 1u : 0u) << c.text;
    }
}

TEST(NumberCalls, WtofItoaAndFinite)
{
    EXPECT_DOUBLE_EQ(_wtof(L"2.5e3xyz"), 2500.0);
    EXPECT_DOUBLE_EQ(_wtof(L"abc"), 0.0);
    char text[40];
    // In base 16 the number is printed as its unsigned 32-bit pattern, so -1 becomes eight f
    // digits. Base 10 keeps the sign.
    EXPECT_EQ(itoa(-1, text, 16), text);
    EXPECT_STREQ(text, "ffffffff");
    EXPECT_EQ(itoa(-123, text, 10), text);
    EXPECT_STREQ(text, "-123");
    std::strcpy(text, "kept");
    // Bases 8 and 36 are refused with null, and the buffer keeps its old text.
    EXPECT_EQ(itoa(8, text, 8), nullptr);
    EXPECT_EQ(itoa(8, text, 36), nullptr);
    EXPECT_STREQ(text, "kept");
    EXPECT_EQ(_finite(1.5), 1);
    EXPECT_EQ(_finite(INFINITY), 0);
    EXPECT_EQ(_finite(-INFINITY), 0);
    EXPECT_EQ(_finite(NAN), 0);
}

TEST(NumberCalls, GmtimeS)
{
    struct tm fields {};
    const time_t zero = 0;
    EXPECT_EQ(gmtime_s(&fields, &zero), 0);
    // Time 0 is Thursday, 1 January 1970. Years count from 1900, while months, weekdays from
    // Sunday and days of the year start at 0; the day of the month starts at 1.
    EXPECT_EQ(fields.tm_year, 70);
    EXPECT_EQ(fields.tm_mon, 0);
    EXPECT_EQ(fields.tm_mday, 1);
    EXPECT_EQ(fields.tm_hour, 0);
    EXPECT_EQ(fields.tm_wday, 4);
    EXPECT_EQ(fields.tm_yday, 0);

    const time_t negative = -1;
    // The cast gives both entries the same type, which the braced list needs to deduce its element
    // type.
    for (const time_t* time : {&negative, static_cast<const time_t*>(nullptr)}) {
        // Starts out as zeros, so each -1 found below was written by the failing call.
        struct tm invalid {};
        EXPECT_EQ(gmtime_s(&invalid, time), EINVAL);
        for (const int field : {invalid.tm_sec, invalid.tm_min, invalid.tm_hour, invalid.tm_mday, invalid.tm_mon,
                                invalid.tm_year, invalid.tm_wday, invalid.tm_yday, invalid.tm_isdst}) {
            EXPECT_EQ(field, -1);
        }
    }
    EXPECT_EQ(gmtime_s(nullptr, &zero), EINVAL);
}

TEST(Formatting, SnwprintfSReportsAFullBufferAsCut)
{
    wchar_t buffer[4];
    EXPECT_EQ(_snwprintf_s(buffer, 4, _TRUNCATE, L"%ls", L"ab"), 2);
    EXPECT_STREQ(buffer, L"ab");
    // The text and its terminator fit exactly, yet the result is -1 as for a real cut. A caller
    // cannot take -1 as proof that characters were lost.
    EXPECT_EQ(_snwprintf_s(buffer, 4, _TRUNCATE, L"%ls", L"abc"), -1);
    EXPECT_STREQ(buffer, L"abc");
    EXPECT_EQ(_snwprintf_s(buffer, 4, _TRUNCATE, L"%d", 123456), -1);
    EXPECT_STREQ(buffer, L"123");
    // A count of 3 in place of _TRUNCATE ends in an assertion.
    EXPECT_THAT(AssertionOf([&] { _snwprintf_s(buffer, 4, 3, L"%d", 1); }),
                StartsWith("Assertion failed: file Formatting.cpp"));
}

namespace {

// Packs its extra arguments into a va_list, the form the tested function takes. The result is
// stored first so that va_end runs before returning.
int CallVsnwprintfS(wchar_t* buffer, size_t size, size_t count, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = _vsnwprintf_s(buffer, size, count, format, args);
    va_end(args);
    return n;
}

int CallVsnprintfS(char* buffer, size_t size, size_t count, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int n = vsnprintf_s(buffer, size, count, format, args);
    va_end(args);
    return n;
}

}  // namespace

TEST(Formatting, VsnwprintfSKeepsACutTextTerminated)
{
    wchar_t buffer[4];
    Fill(buffer);
    EXPECT_EQ(CallVsnwprintfS(buffer, 4, _TRUNCATE, L"%d", 42), 2);
    EXPECT_STREQ(buffer, L"42");
    Fill(buffer);
    errno = 0;
    // A cut text returns -1 and sets ERANGE, but the buffer still holds the part that fits, with
    // its terminator.
    EXPECT_EQ(CallVsnwprintfS(buffer, 4, _TRUNCATE, L"%ls", L"abcdef"), -1);
    EXPECT_EQ(errno, ERANGE);
    EXPECT_EQ(std::wstring(buffer, 4), std::wstring(L"abc\0", 4));
    Fill(buffer);
    errno = 0;
    EXPECT_EQ(CallVsnwprintfS(nullptr, 4, _TRUNCATE, L"x"), -1);
    EXPECT_EQ(errno, EINVAL);
    // A count of 0 and a buffer size of 0 are both refused without writing.
    EXPECT_EQ(CallVsnwprintfS(buffer, 4, 0, L"x"), -1);
    EXPECT_EQ(CallVsnwprintfS(buffer, 0, _TRUNCATE, L"x"), -1);
    EXPECT_EQ(buffer[0], kUntouched);
}

TEST(Formatting, VsnprintfSReportsTheWholeLength)
{
    char buffer[4];
    // Unlike the wide version, a cut returns the full length, 6 here, with three characters
    // stored. A result equal to or above the buffer size therefore means the text was cut.
    EXPECT_EQ(CallVsnprintfS(buffer, 4, _TRUNCATE, "%s", "abcdef"), 6);
    EXPECT_STREQ(buffer, "abc");
    EXPECT_EQ(CallVsnprintfS(buffer, 4, _TRUNCATE, "%d", 7), 1);
    EXPECT_STREQ(buffer, "7");
    errno = 0;
    EXPECT_EQ(CallVsnprintfS(nullptr, 4, _TRUNCATE, "x"), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(CallVsnprintfS(buffer, 4, 0, "x"), -1);

    EXPECT_EQ(sprintf_s(buffer, 4, "%s", "xyz12"), 5);
    EXPECT_STREQ(buffer, "xyz");
    EXPECT_EQ(sprintf_s(nullptr, 4, "%s", "x"), -1);
}

TEST(Formatting, SwprintfWithoutSizeHasA1000CharacterLimit)
{
    // Larger than the limit, so a write past element 1000 would hit memory the test owns and show
    // up as a changed marker.
    std::wstring buffer(1100, kUntouched);
    const std::wstring fits(999, L'a');
    // 999 characters and the terminator make 1000 elements. One character more gives a negative
    // result and leaves the buffer unwritten.
    EXPECT_EQ(swprintf(buffer.data(), L"%ls", fits.c_str()), 999);
    EXPECT_EQ(buffer.substr(0, 1000), fits + L'\0');
    std::fill(buffer.begin(), buffer.end(), kUntouched);
    const std::wstring tooLong(1000, L'b');
    EXPECT_LT(swprintf(buffer.data(), L"%ls", tooLong.c_str()), 0);
    EXPECT_EQ(buffer, std::wstring(1100, kUntouched));
    wchar_t small[16];
    // The result counts wide characters, so the umlaut counts as one although it takes two bytes
    // in UTF-8.
    EXPECT_EQ(swprintf(small, L"%d-%ls", 5, L"\u00e4"), 3);
    EXPECT_STREQ(small, L"5-\u00e4");
}

TEST(Formatting, WsprintfAndSwscanfS)
{
    wchar_t text[32];
    wsprintf(text, L"%d x %d \u00e4", 640, 480);
    EXPECT_STREQ(text, L"640 x 480 \u00e4");
    // A text beyond the working buffer is cut at a character boundary.
    std::wstring longFormat = std::wstring(998, L'a') + L"\u00e4\u00e4%d%d";
    std::wstring out(1100, kUntouched);
    // The first umlaut would take bytes 999 and 1000 of the UTF-8 form. It is dropped whole, so
    // the text ends after the 998 letters and neither number is printed.
    wsprintf(out.data(), longFormat.c_str(), 1, 2);
    EXPECT_EQ(std::wstring(out.c_str()), std::wstring(998, L'a'));

    int width = 0;
    int height = 0;
    // The result is the number of fields converted, so text that does not match gives 0.
    EXPECT_EQ(swscanf_s(L"640 480", L"%d %d", &width, &height), 2);
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 480);
    EXPECT_EQ(swscanf_s(L"x", L"%d", &width), 0);
}

TEST(DebugOutput, TextIsLoggedUnchanged)
{
    LogCapture capture;
    // The percent signs must arrive as they are: treating the text as a format would read
    // arguments that were not passed. The narrow call takes its bytes as UTF-8, so both umlauts
    // are logged as the same character.
    OutputDebugStringW(L"100%d done \u00e4");
    OutputDebugStringA("50%s \xC3\xA4");
    const auto records = capture.Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].message, L"100%d done \u00e4");
    EXPECT_EQ(records[1].message, L"50%s \u00e4");
}
