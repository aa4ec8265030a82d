/*
 * Checks conversion between UTF-8 and wide strings at several levels: the codec, the string
 * helpers, and the buffer calls with C library and Windows signatures. The codec is compared with
 * the C library's own UTF-8 locale on fixed and pseudo-random input, the others with written-out
 * results. Ill-formed input shows differently at each level: an empty optional from the codec, an
 * empty string and one logged internal error from the helpers, size_t(-1) from the locale-bound
 * calls, and a lone terminator from MultiByteToWideChar. A wide character holds a whole code point
 * throughout.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "PlatformAbstractionLayer/Utf8.h"
#include "tests/support/LogCapture.h"

using vordal::test::LogCapture;

namespace {

// One element per code point, so 0x1F600 is a single wchar_t and not a surrogate pair; this needs
// a 32-bit wchar_t. It also builds strings that a literal cannot spell, such as a lone 0xD800.
std::wstring Wide(std::initializer_list<uint32_t> codePoints)
{
    std::wstring out;
    for (const uint32_t cp : codePoints) out.push_back(static_cast<wchar_t>(cp));
    return out;
}

// The C library's UTF-8 locale, used only here as the reference the codec
// must agree with; the calling thread's locale is switched for a scope.
class ReferenceLocale {
public:
    // Takes the first of the two names that is installed. With neither, the locale stays null,
    // nothing is switched and the caller has to check available() before using the object.
    // uselocale changes the calling thread only and returns what was in force, which is kept for
    // the destructor.
    ReferenceLocale()
    {
        for (const char* name : {"en_US.UTF-8", "C.UTF-8"}) {
            locale_ = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr));
            if (locale_ != static_cast<locale_t>(nullptr)) break;
        }
        if (available()) previous_ = uselocale(locale_);
    }
    ~ReferenceLocale()
    {
        if (available()) {
            // The earlier locale goes back first, because a locale must not be freed while a
            // thread still uses it.
            uselocale(previous_);
            freelocale(locale_);
        }
    }
    bool available() const { return locale_ != static_cast<locale_t>(nullptr); }

    std::optional<std::wstring> Decode(const std::string& s) const
    {
        // The null call only measures, without the terminator, and reports ill-formed input as -1.
        // The second call gets n + 1, so the terminator lands on the string's own closing element.
        const size_t n = mbstowcs(nullptr, s.c_str(), 0);
        if (n == static_cast<size_t>(-1)) return std::nullopt;
        std::wstring out(n, L'\0');
        mbstowcs(out.data(), s.c_str(), n + 1);
        return out;
    }
    std::optional<std::string> Encode(const std::wstring& ws) const
    {
        const size_t n = wcstombs(nullptr, ws.c_str(), 0);
        if (n == static_cast<size_t>(-1)) return std::nullopt;
        std::string out(n, '\0');
        wcstombs(out.data(), ws.c_str(), n + 1);
        return out;
    }

private:
    locale_t locale_ = static_cast<locale_t>(nullptr);
    locale_t previous_ = static_cast<locale_t>(nullptr);
};

}  // namespace

TEST(Utf8Conversion, RoundTripsAcrossAllSequenceLengths)
{
    // The last row has the final code point of each sequence length beside the first of the next:
    // 0x7F and 0x80, 0x7FF and 0x800, 0xFFFF and 0x10000. Literals are split before a "b" because
    // a hex escape would take it as a further digit.
    const std::pair<std::wstring, std::string> cases[] = {
        {L"", ""},
        {L"\u00e4b", "\xC3\xA4" "b"},
        {L"\u20ac", "\xE2\x82\xAC"},
        {Wide({0x1F600}), "\xF0\x9F\x98\x80"},
        {Wide({0x10FFFF}), "\xF4\x8F\xBF\xBF"},
        {Wide({0x7F, 0x80, 0x7FF, 0x800, 0xFFFF, 0x10000}), "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEF\xBF\xBF\xF0\x90\x80\x80"},
    };
    LogCapture capture;
    for (const auto& [wide, utf8] : cases) {
        EXPECT_EQ(Utf16ToUtf8(wide), utf8);
        EXPECT_EQ(Utf8ToUtf16(utf8), wide);
    }
    EXPECT_FALSE(capture.Contains(L"Internal error"));
}

TEST(Utf8Conversion, RejectsIllFormedInputWithAnInternalError)
{
    const std::string badUtf8[] = {
        "\x80",              // lone continuation byte
        "a\xE2\x82",         // cut off at the end
        "\xC3(",             // interrupted
        "\xC0\x80",          // overlong
        "\xE0\x80\xAF",      // overlong
        "\xED\xA0\x80",      // surrogate D800
        "\xED\xBF\xBF",      // surrogate DFFF
        "\xFE",              // never a lead byte
        "ok\xFF",
    };
    for (const std::string& bytes : badUtf8) {
        // A new capture for each input makes the count of 1 belong to that input alone. The empty
        // result would not be enough, since empty input gives the same.
        LogCapture capture;
        EXPECT_EQ(Utf8ToUtf16(bytes), L"");
        EXPECT_EQ(capture.Count(L"Internal error"), 1u);
    }
    for (const std::wstring& wide : {Wide({0xD800}), Wide({'a', 0xDFFF}), Wide({0xFFFFFFFF})}) {
        LogCapture capture;
        EXPECT_EQ(Utf16ToUtf8(wide), "");
        EXPECT_EQ(capture.Count(L"Internal error"), 1u);
    }
}

TEST(Utf8Conversion, StopsAtTheFirstTerminator)
{
    // The explicit length of 5 keeps the zero and the "cd" behind it in the string; without it the
    // constructor would stop at the zero by itself.
    EXPECT_EQ(Utf8ToUtf16(std::string("ab\0cd", 5)), L"ab");
    EXPECT_EQ(Utf16ToUtf8(std::wstring(L"ab\0cd", 5)), "ab");
}

TEST(Utf8Conversion, AgreesWithTheCLibraryUtf8Locale)
{
    ReferenceLocale reference;
    if (!reference.available()) GTEST_SKIP() << "no UTF-8 locale installed";

    // Edge cases whose verdict is left to the C library: values above 0x10FFFF, the old five- and
    // six-byte forms, and the neighbours of the surrogate range, U+D7FF and U+E000.
    std::vector<std::string> inputs = {
        "\xF4\x90\x80\x80", "\xF7\xBF\xBF\xBF", "\xF8\x88\x80\x80\x80", "\xFD\xBF\xBF\xBF\xBF\xBF",
        "\xFC\x80\x80\x80\x80\x80", "\xF8\x87\xBF\xBF\xBF", "\xEF\xBF\xBE", "\xED\x9F\xBF", "\xEE\x80\x80",
    };
    // Random byte strings biased towards lead and continuation bytes.
    std::mt19937 random(12345);
    const unsigned char interesting[] = {0x41, 0x7F, 0x80, 0xBF, 0xC0, 0xC2, 0xDF, 0xE0, 0xED, 0xEF,
                                         0xF0, 0xF4, 0xF5, 0xF7, 0xF8, 0xFB, 0xFC, 0xFD, 0xFE, 0xFF};
    // The fixed seed gives the same strings in each run, so a failure can be repeated. Lengths run
    // from 1 to 7, one more than the longest old form.
    for (int i = 0; i < 20000; ++i) {
        std::string s;
        const int length = 1 + static_cast<int>(random() % 7);
        for (int j = 0; j < length; ++j) {
            // About half the bytes come from the table and half from the continuation range 0x80
            // to 0xBF, as evenly spread bytes would seldom form a long sequence. None of them is
            // zero, so c_str() hands over the whole string.
            s.push_back(static_cast<char>(random() % 2 ? interesting[random() % sizeof interesting]
                                                       : 0x80 + random() % 0x40));
        }
        inputs.push_back(s);
    }
    for (const std::string& s : inputs) {
        const auto expected = reference.Decode(s);
        const auto actual = vordal::utf8::Decode(s.c_str());
        // Has to stop the test on a mismatch, because the next check dereferences actual whenever
        // expected has a value.
        ASSERT_EQ(actual.has_value(), expected.has_value()) << testing::PrintToString(s);
        if (expected) {
            ASSERT_EQ(*actual, *expected) << testing::PrintToString(s);
        }
    }
    // Both sides of each limit in sequence length, the old five- and six-byte ones included
    // (0x1FFFFF and 0x200000, 0x3FFFFFF and 0x4000000), and both ends of the surrogate range.
    const uint32_t codePoints[] = {0x0,      0x7F,     0x80,     0x7FF,     0x800,      0xD7FF,     0xD800,
                                   0xDFFF,   0xE000,   0xFFFE,   0x10FFFF,  0x110000,   0x1FFFFF,   0x200000,
                                   0x3FFFFFF, 0x4000000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
    for (const uint32_t cp : codePoints) {
        // The leading 'x' gives the string some valid content before the code point. For 0x0 the
        // string ends there, so the result is just "x".
        const std::wstring ws = Wide({'x', cp});
        const auto expected = reference.Encode(ws);
        const auto actual = vordal::utf8::Encode(ws.c_str());
        ASSERT_EQ(actual.has_value(), expected.has_value()) << std::hex << cp;
        if (expected) {
            EXPECT_EQ(*actual, *expected) << std::hex << cp;
        }
    }
}

TEST(Utf8Conversion, LeavesTheProcessLocaleAlone)
{
    // Copied into a string, because a later setlocale call may overwrite the buffer it returns.
    const std::string before = setlocale(LC_CTYPE, nullptr);
    Utf8ToUtf16("\xC3\xA4");
    Utf16ToUtf8(L"\u00e4");
    EXPECT_EQ(setlocale(LC_CTYPE, nullptr), before);
}

TEST(Utf8Conversion, CutLengthNeverSplitsASequence)
{
    const std::string text = "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80";  // a ä € 😀
    // Indexed by the length asked for. The characters end at bytes 1, 3, 6 and 10, and a length
    // inside one falls back to its start: 2 gives 1, 5 gives 3, 9 gives 6.
    const size_t expected[] = {0, 1, 1, 3, 3, 3, 6, 6, 6, 6, 10};
    for (size_t length = 0; length <= text.size(); ++length) {
        EXPECT_EQ(vordal::utf8::CutLength(text.c_str(), length), expected[length]) << length;
    }
}

TEST(LocaleBoundConversion, MeasureThenConvert)
{
    const locale_t unused = static_cast<locale_t>(nullptr);
    // The three bytes make two characters, and the terminator is not counted. The locale argument
    // is null throughout, so the result cannot come from it.
    EXPECT_EQ(mbstowcs_l(nullptr, "\xC3\xA4" "b", 0, unused), 2u);
    wchar_t wide[3] = {L'x', L'x', L'x'};
    EXPECT_EQ(mbstowcs_l(wide, "\xC3\xA4" "b", 3, unused), 2u);
    EXPECT_EQ(std::wstring(wide), L"\u00e4b");
    // A full buffer gets no terminator.
    wchar_t exact[2] = {L'x', L'x'};
    // A return equal to the buffer size is the caller's sign that no terminator was written.
    EXPECT_EQ(mbstowcs_l(exact, "\xC3\xA4" "bc", 2, unused), 2u);
    EXPECT_EQ(exact[1], L'b');
    EXPECT_EQ(mbstowcs_l(nullptr, "a\x80", 0, unused), static_cast<size_t>(-1));

    EXPECT_EQ(wcstombs_l(nullptr, L"\u00e4b", 0, unused), 3u);
    char narrow[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(wcstombs_l(narrow, L"\u00e4b", 4, unused), 3u);
    EXPECT_STREQ(narrow, "\xC3\xA4" "b");
    // Only whole characters are written.
    char small[2] = {'x', 'x'};
    // "a" takes one byte and the next character two, but only one is left. The call stops at 1 and
    // leaves the spare byte untouched, without a terminator.
    EXPECT_EQ(wcstombs_l(small, L"a\u00e4", 2, unused), 1u);
    EXPECT_EQ(small[0], 'a');
    EXPECT_EQ(small[1], 'x');
    EXPECT_EQ(wcstombs_l(nullptr, Wide({0xD800}).c_str(), 0, unused), static_cast<size_t>(-1));
}

TEST(CodePageCalls, TwoPhaseWideToUtf8)
{
    const wchar_t* source = L"\u00e4b";
    // A source length of -1 counts the terminator in: 2 + 1 + 1 = 4 bytes.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, source, -1, nullptr, 0, nullptr, nullptr), 4);
    char small[3] = {'x', 'x', 'x'};
    // A buffer that is too small still yields the size needed and is left unwritten, so success
    // can be told only by comparing the result with the buffer size.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, source, -1, small, 3, nullptr, nullptr), 4);
    EXPECT_EQ(std::string(small, 3), "xxx");
    // Unsigned, because 0xC3 in a signed char would be negative and not equal the expected number.
    unsigned char exact[4] = {};
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, source, -1, reinterpret_cast<char*>(exact), 4, nullptr, nullptr), 4);
    EXPECT_EQ(exact[0], 0xC3);
    EXPECT_EQ(exact[1], 0xA4);
    EXPECT_EQ(exact[2], 0x62);
    EXPECT_EQ(exact[3], 0x00);
    // Code page 1 means UTF-8 as well.
    EXPECT_EQ(WideCharToMultiByte(1, 0, source, -1, nullptr, 0, nullptr, nullptr), 4);

    char empty[1] = {'x'};
    // An empty string still needs 1 for its terminator, which keeps 0 free to mean a refused call.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, L"", -1, empty, 1, nullptr, nullptr), 1);
    EXPECT_EQ(empty[0], '\0');
}

TEST(CodePageCalls, TwoPhaseUtf8ToWide)
{
    const char* source = "\xF0\x9F\x98\x80x";
    // One element for the emoji, one for "x" and one for the terminator.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, source, -1, nullptr, 0), 3);
    wchar_t small[2] = {L'q', L'q'};
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, source, -1, small, 2), 3);
    EXPECT_EQ(small[0], L'q');
    wchar_t exact[3] = {};
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, source, -1, exact, 3), 3);
    EXPECT_EQ(std::wstring(exact), Wide({0x1F600, 'x'}));
}

TEST(CodePageCalls, UnsupportedUsesAreInternalErrors)
{
    wchar_t wide[8] = L"abc";
    char narrow[8] = {};
    BOOL usedDefault = 0;
    struct Case {
        const char* what;
        int result;
    };
    // The calls run while the array is being filled, and the loop below only compares their
    // results. Each row breaks one condition of an accepted call, named by its label.
    const Case cases[] = {
        {"code page 0", WideCharToMultiByte(0, 0, wide, -1, narrow, 8, nullptr, nullptr)},
        {"code page 1252", WideCharToMultiByte(1252, 0, wide, -1, narrow, 8, nullptr, nullptr)},
        {"flags", WideCharToMultiByte(CP_UTF8, 1, wide, -1, narrow, 8, nullptr, nullptr)},
        {"explicit length", WideCharToMultiByte(CP_UTF8, 0, wide, 3, narrow, 8, nullptr, nullptr)},
        {"default char", WideCharToMultiByte(CP_UTF8, 0, wide, -1, narrow, 8, "?", nullptr)},
        {"used default", WideCharToMultiByte(CP_UTF8, 0, wide, -1, narrow, 8, nullptr, &usedDefault)},
        {"same buffer", WideCharToMultiByte(CP_UTF8, 0, wide, -1, reinterpret_cast<char*>(wide), 8, nullptr, nullptr)},
        {"null source", WideCharToMultiByte(CP_UTF8, 0, nullptr, -1, narrow, 8, nullptr, nullptr)},
        {"narrow code page 0", MultiByteToWideChar(0, 0, "abc", -1, wide, 8)},
        {"narrow flags", MultiByteToWideChar(CP_UTF8, 8, "abc", -1, wide, 8)},
        {"narrow explicit length", MultiByteToWideChar(CP_UTF8, 0, "abc", 3, wide, 8)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, 0) << c.what;
    }
    // The rows share this buffer, so a first byte that is still zero shows that none of them wrote
    // the converted "abc" into it.
    EXPECT_EQ(narrow[0], '\0');
    // Created after the table, so the messages of those calls are not counted and the single call
    // below must log exactly one.
    LogCapture capture;
    EXPECT_EQ(WideCharToMultiByte(0, 0, wide, -1, narrow, 8, nullptr, nullptr), 0);
    EXPECT_EQ(capture.Count(L"Internal error"), 1u);
}

TEST(CodePageCalls, InvalidSourceGivesOnlyATerminator)
{
    wchar_t wide[4] = {L'q', L'q', L'q', L'q'};
    // Ill-formed text is not refused with 0: the call reports 1 for the terminator and writes
    // nothing behind it, not even the valid "a" before the bad byte.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "a\x80", -1, wide, 4), 1);
    EXPECT_EQ(wide[0], L'\0');
    EXPECT_EQ(wide[1], L'q');
}

TEST(ThreadLocale, RecordsTheModeSet)
{
    EXPECT_EQ(_configthreadlocale(_DISABLE_PER_THREAD_LOCALE), 2);
    const std::string processLocale = setlocale(LC_ALL, nullptr);
    std::thread worker([] {
        // Setting a mode returns that mode, here 1 for enabled and 2 for disabled in the main
        // thread. An argument of 0 only asks, and must still find the 1 just set.
        EXPECT_EQ(_configthreadlocale(_ENABLE_PER_THREAD_LOCALE), 1);
        EXPECT_EQ(_configthreadlocale(0), 1);
    });
    worker.join();
    EXPECT_EQ(setlocale(LC_ALL, nullptr), processLocale);
    EXPECT_EQ(_configthreadlocale(_DISABLE_PER_THREAD_LOCALE), 2);
}
