/*
 * Tests the logging layer through its two outlets, stdout and the record sink, and through the
 * text it throws on failure. A typical test fixes the screen flags with a scope guard, may hold a
 * LogCapture to receive records, calls pw_flf and compares the text or record. Later tests cover
 * BreakOrThrow with its shared ErrMsg, then the marker file below HOME that turns an internal
 * error into a thrown assertion. Flags, HOME and stdout are process-wide state, so a guard must
 * end before the next case sets its own values.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <thread>
#include <vector>

#include "CommonUtil/Logging.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using testing::HasSubstr;
using testing::StartsWith;
using vordal::test::LogCapture;
using vordal::test::ScopedEnv;
using vordal::test::TempDir;

namespace {

// Sets the two screen flags for one test and restores them.
class ScreenFlags {
public:
    // The old values are read in the member initializers, which run before the body overwrites the
    // globals; saving them after the assignments would lose them.
    ScreenFlags(bool enable, bool log4cxx) : enable_(EnablePrintfOntoScreen), log4cxx_(Log4CxxIsLoggingToStdout)
    {
        EnablePrintfOntoScreen = enable;
        Log4CxxIsLoggingToStdout = log4cxx;
    }
    // Also runs on the early return of a failed ASSERT, so a failing test does not leave its flags
    // to the next one.
    ~ScreenFlags()
    {
        EnablePrintfOntoScreen = enable_;
        Log4CxxIsLoggingToStdout = log4cxx_;
    }

private:
    bool enable_;
    bool log4cxx_;
};

// GoogleTest allows one stdout capture at a time, so calls to this helper must not be nested or
// mixed with an open CaptureStdout.
std::string PrintedBy(const std::function<void()>& call)
{
    testing::internal::CaptureStdout();
    call();
    return testing::internal::GetCapturedStdout();
}

}  // namespace

TEST(PwFlf, PrintsOnlyWhenEnabledAndNoOtherLoggerWrites)
{
    struct Case {
        bool enable;
        bool log4cxx;
        const char* expected;
    };
    const Case cases[] = {
        {false, false, ""},
        {false, true, ""},
        {true, true, ""},
        {true, false, "L120:Open: value 7\n"},
    };
    for (const Case& c : cases) {
        ScreenFlags flags(c.enable, c.log4cxx);
        const std::string printed = PrintedBy(
            [] { pw_flf(false, "/src/some/dir/Source.cpp", "Open", Utf8ToUtf16("value %d"), 120, 7); });
        EXPECT_EQ(printed, c.expected) << "enable=" << c.enable << " log4cxx=" << c.log4cxx;
    }
}

// Both screen flags are off, so the capture alone makes the call produce a message. The paths
// cover slashes, backslashes and a name without a folder.
TEST(PwFlf, SinkGetsBareFileNameAndMessageWithoutPrefix)
{
    ScreenFlags flags(false, false);
    const char* const paths[] = {"/src/some/dir/Source.cpp", "C:\\src\\dir\\Source.cpp", "Source.cpp"};
    for (const char* path : paths) {
        LogCapture capture;
        pw_flf(false, path, "Open", Utf8ToUtf16("value %d"), 120, 7);
        const auto records = capture.Records();
        // An ASSERT, since records[0] below must not be read from an empty result.
        ASSERT_EQ(records.size(), 1u) << path;
        EXPECT_EQ(records[0].id, PAL_LOGINFO_STEP);
        EXPECT_EQ(records[0].logType, 1);
        EXPECT_EQ(records[0].message, L"value 7");
        EXPECT_EQ(records[0].fileName, L"Source.cpp");
        EXPECT_EQ(records[0].line, 120);
    }
}

// The first argument goes with the width of the string arguments. The expected literals are split
// before the letter e because a hex escape takes in all hex digits that follow, so \x9F and e
// would otherwise merge into one escape.
TEST(PwFlf, StringArgumentsFollowTheFormatKind)
{
    ScreenFlags flags(true, false);
    // Wide format: "%s" is rewritten to take a wide string.
    EXPECT_EQ(PrintedBy([] { pw_flf(true, "a.cpp", "F", L"name=%s", 3, L"Gr\u00fc\u00dfe \U0001F600"); }),
              "L3:F: name=Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80\n");
    // Narrow format: "%s" takes UTF-8.
    EXPECT_EQ(PrintedBy([] { pw_flf(false, "a.cpp", "F", L"name=%s", 4, "Gr\xC3\xBC\xC3\x9F" "e"); }),
              "L4:F: name=Gr\xC3\xBC\xC3\x9F" "e\n");
}

TEST(PwFlf, KeepsErrnoAlsoWhenFormattingFails)
{
    // Longer than the 9999 characters a message can hold, as the next test shows.
    const std::wstring longText(20000, L'x');
    for (const bool printing : {false, true}) {
        ScreenFlags flags(printing, false);
        LogCapture capture;
        // Capturing starts before errno is set, and errno is copied before the capture ends,
        // because the file operations of the capture may change errno themselves.
        testing::internal::CaptureStdout();
        errno = 1234;
        pw_flf(true, "a.cpp", "F", L"%s", 1, longText.c_str());
        const int after = errno;
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(after, 1234);
    }
}

// The message text is limited to 9999 characters or, for a narrow format, bytes; the prefix and
// the truncation mark come on top of that.
TEST(PwFlf, CutsLongMessagesAndMarksThem)
{
    ScreenFlags flags(true, false);
    LogCapture capture;
    const std::wstring wide(20000, L'w');
    const std::string printedWide = PrintedBy([&] { pw_flf(true, "a.cpp", "F", L"%s", 1, wide.c_str()); });
    EXPECT_EQ(printedWide, "L1:F: " + std::string(9999, 'w') + "(OUTPUT WAS TRUNCATED)\n");

    // A cut never splits a UTF-8 sequence, so the narrow message survives.
    std::string narrow;
    // Each of these characters takes two bytes, 12000 in all. Of the 9999 bytes allowed, 4999
    // whole characters fill 9998; the last byte would hold half a character and is left out.
    for (int i = 0; i < 6000; ++i) narrow += "\xC3\xA9";
    const std::string printedNarrow = PrintedBy([&] { pw_flf(false, "a.cpp", "F", L"%s", 2, narrow.c_str()); });
    std::string expected;
    for (int i = 0; i < 4999; ++i) expected += "\xC3\xA9";
    EXPECT_EQ(printedNarrow, "L2:F: " + expected + "(OUTPUT WAS TRUNCATED)\n");
    // One capture spans both calls, so index 1 is the narrow message. Its record holds the cut
    // text without the prefix and without the truncation mark.
    const auto records = capture.Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1].message, std::wstring(4999, L'\u00e9'));
}

TEST(PwFlf, FormatsNothingWhenNoOneWouldSeeIt)
{
    ScreenFlags flags(false, false);
    // "%n" stores how much was formatted: it shows whether formatting ran.
    int formatted = -1;
    pw_flf(false, "a.cpp", "F", L"ab%n", 1, &formatted);
    EXPECT_EQ(formatted, -1);
    EXPECT_FALSE(LogLineIsWanted());
    {
        LogCapture capture;
        EXPECT_TRUE(LogLineIsWanted());
        pw_flf(false, "a.cpp", "F", L"ab%n", 1, &formatted);
        EXPECT_EQ(formatted, 2);
    }
}

// The rewrite is plain text replacement: in the third case the s after an escaped percent sign
// becomes S as well. Both the returned text and the string passed as second argument are checked.
TEST(PwFlf, FormatRewriteTurnsEveryPercentSIntoWide)
{
    const std::pair<std::wstring, std::wstring> cases[] = {
        {L"%s and %s", L"%S and %S"},
        {L"no format %d", L"no format %d"},
        {L"%%s", L"%%S"},
        {L"", L""},
    };
    for (const auto& [in, out] : cases) {
        std::wstring s;
        EXPECT_EQ(std::wstring(PAL_fmt_return_scstr(in, s)), out);
        EXPECT_EQ(s, out);
    }
}

// The second round shows that ErrMsg is replaced by the newer text, not kept or appended to.
TEST(BreakOrThrow, StoresTheTextAndThrowsIt)
{
    for (const std::string text : {"first failure", "second failure"}) {
        try {
            BreakOrThrow(text);
            FAIL() << "no exception";
        } catch (const char* thrown) {
            // Wrapping the pointer in a string compares characters; two plain pointers would
            // compare addresses.
            EXPECT_EQ(std::string(thrown), text);
            EXPECT_EQ(ErrMsg, text);
        }
    }
}

TEST(BreakOrThrow, AssertionMessageNamesBareFileAndLine)
{
    EXPECT_EQ(AssertionMessage("/a/b/Reader.cpp", 42), "Assertion failed: file Reader.cpp, line 42");
    EXPECT_EQ(AssertionMessage("C:\\a\\b\\Reader.cpp", 7), "Assertion failed: file Reader.cpp, line 7");
    int line = 0;
    try {
        // The assertion must stay on the very next line, or the expected line number no longer
        // matches.
        line = __LINE__ + 1;
        VORDAL_ASSERT(1 + 1 == 3);
        FAIL() << "no exception";
    } catch (const char* thrown) {
        EXPECT_EQ(std::string(thrown), "Assertion failed: file LoggingTests.cpp, line " + std::to_string(line));
    }
}

// Four threads throw 500 times each while sharing ErrMsg. The test would notice a thrown pointer
// into shared text that another thread overwrites.
TEST(BreakOrThrow, ThreadsFailingTogetherEachKeepTheirOwnText)
{
    constexpr int kThreads = 4;
    constexpr int kRounds = 500;
    std::vector<std::thread> threads;
    // One counter per thread: each thread writes to its own element, so no lock is needed.
    std::vector<int> mismatches(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &mismatches] {
            const std::string mine = "failure of thread " + std::to_string(t);
            for (int i = 0; i < kRounds; ++i) {
                try {
                    BreakOrThrow(mine);
                } catch (const char* thrown) {
                    if (mine != thrown) ++mismatches[t];
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0);
    // Which thread stored its text last is open, so just the common beginning is checked, after
    // the joins.
    EXPECT_THAT(ErrMsg, StartsWith("failure of thread "));
}

// Tries three homes: a null value for HOME, a folder that does not exist, and one where the marker
// name belongs to a directory. Each has its own block so that one override ends before the next
// starts.
TEST(HaltOnInternalErrors, ReturnsWithoutAMarkerFile)
{
    TempDir home;
    std::filesystem::create_directory(home / "HaltOnInternalErrors");
    {
        ScopedEnv env("HOME", nullptr);
        EXPECT_NO_THROW(IfNeededHaltOnInternalError());
    }
    {
        ScopedEnv env("HOME", (home / "missing").c_str());
        EXPECT_NO_THROW(IfNeededHaltOnInternalError());
    }
    {
        // A folder of that name is no marker.
        ScopedEnv env("HOME", home.path().c_str());
        EXPECT_NO_THROW(IfNeededHaltOnInternalError());
    }
}

TEST(HaltOnInternalErrors, MarkerFileTurnsAnInternalErrorIntoAnAssertion)
{
    TempDir home;
    vordal::test::WriteFile(home / "HaltOnInternalErrors", "");
    ScopedEnv env("HOME", home.path().c_str());
    LogCapture capture;
    try {
        // The byte 0x80 is a UTF-8 continuation byte without a lead byte, so the conversion fails
        // and reports an internal error.
        Utf8ToUtf16("\x80");
        FAIL() << "no exception";
    } catch (const char* thrown) {
        EXPECT_THAT(std::string(thrown), StartsWith("Assertion failed: file Logging.cpp, line "));
        EXPECT_EQ(ErrMsg, thrown);
    }
    // The order counts: the error, then the notice that the marker was found, then the assertion
    // text. Further records would not fail the test.
    const auto records = capture.Records();
    ASSERT_GE(records.size(), 3u);
    EXPECT_EQ(records[0].message, L"Internal error");
    EXPECT_EQ(records[1].message, L"Internal error, halting as '~/HaltOnInternalErrors...' is present.");
    EXPECT_THAT(records[2].message, HasSubstr(L"Assertion failed: file Logging.cpp"));
}

// The same bad byte with no marker in the home folder: the call must return instead of throwing,
// and log the error once.
TEST(HaltOnInternalErrors, WithoutMarkerTheCallerGetsItsFailureValue)
{
    TempDir home;
    ScopedEnv env("HOME", home.path().c_str());
    LogCapture capture;
    EXPECT_EQ(Utf8ToUtf16("\x80"), L"");
    EXPECT_EQ(capture.Count(L"Internal error"), 1u);
}

TEST(LogLevels, ErrorTypeNames)
{
    EXPECT_STREQ(PalLogErrorTypeToString(PAL_LOGERROR_WARNING), "Warning");
    EXPECT_STREQ(PalLogErrorTypeToString(PAL_LOGERROR_ERROR), "Error");
    EXPECT_STREQ(PalLogErrorTypeToString(PAL_LOGERROR_FATAL), "Fatal");
    // GoogleTest runs this call in a child process, so its death does not end the test run.
    EXPECT_DEATH(PalLogErrorTypeToString(static_cast<PAL_LogError>(3)), "");
}
