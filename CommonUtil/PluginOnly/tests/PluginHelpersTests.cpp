/*
 * Exercises the plug-in's helpers: splitting, integer tests, narrowing, rounding, wide names,
 * lookup in containers, deletion of stored pointers and the logged error return. Most run over
 * small tables of inputs and expected results, with the input added to the failure message.
 * Assertions are expected as a thrown const char*. Where a helper must leave errno alone, the test
 * sets it first and compares it afterwards.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <unordered_set>
#include <vector>

#include "CommonUtil/PluginOnly/CommonUtil_AllFuncsIncludingThoseCurrentlyUsedOnlyByOme.h"
#include "CommonUtil/PluginOnly/Containers.h"
#include "CommonUtil/PluginOnly/PluginHelpers.h"
#include "tests/support/LogCapture.h"

namespace {

using ::testing::ElementsAreArray;
using vordal::test::LogCapture;

TEST(Split, PiecesBetweenDelimitersKeepEmptyOnes)
{
    // An empty text still gives one empty piece. In "aaa" the match at 0 uses up two characters
    // and the search resumes at 2, so the overlapping match at 1 is not seen and "a" is left.
    const struct {
        std::string text;
        std::string delim;
        std::vector<std::string> pieces;
    } cases[] = {
        {"1.2.3", ".", {"1", "2", "3"}},
        {"a..b", ".", {"a", "", "b"}},
        {"a.", ".", {"a", ""}},
        {".a", ".", {"", "a"}},
        {"abc", ".", {"abc"}},
        {"", ".", {""}},
        {"4.5 build 77", " build ", {"4.5", "77"}},
        {"aaa", "aa", {"", "a"}},
    };
    for (const auto& c : cases) {
        EXPECT_THAT(Split(c.text, c.delim), ElementsAreArray(c.pieces)) << c.text;
    }
}

TEST(Split, EmptyDelimiterIsAnAssertion) { EXPECT_THROW(Split("abc", ""), const char*); }

TEST(Split, LongTextsSplitWithoutDeepRecursion)
{
    // 200000 delimiters make 200001 empty pieces; a version that recursed once per piece could run
    // out of stack here.
    const std::string text(200000, '.');
    EXPECT_EQ(Split(text, ".").size(), text.size() + 1);
}

TEST(LeftOfRightOf, FirstOccurrenceCountsAndAbsentDelimiterAsserts)
{
    EXPECT_EQ(LeftOf(std::string("key=value"), std::string("=")), "key");
    EXPECT_EQ(RightOf(std::string("key=value"), std::string("=")), "value");
    EXPECT_EQ(LeftOf(std::string("a=b=c"), std::string("=")), "a");
    EXPECT_EQ(RightOf(std::string("a=b=c"), std::string("=")), "b=c");
    EXPECT_THROW(LeftOf(std::string("abc"), std::string("=")), const char*);
    EXPECT_THROW(RightOf(std::string("abc"), std::string("=")), const char*);
}

TEST(IntegerTests, PositiveIntegerAndInt)
{
    // The two tests differ on signs: "+1" and "-12" pass only IsInt. The last text is too large
    // for long yet passes both, because neither checks the range.
    const struct {
        std::string text;
        bool positiveInteger;
        bool isInt;
    } cases[] = {
        {"", false, false},     {"0", true, true},     {"007", true, true},  {"+1", false, true},
        {"1.0", false, false},  {" 1", false, false},  {"1 ", false, false}, {"-12", false, true},
        {"+0", false, true},    {"-", false, false},   {"+", false, false},  {"12a", false, false},
        {"99999999999999999999999", true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsPositiveInteger(c.text), c.positiveInteger) << "'" << c.text << "'";
        EXPECT_EQ(IsInt(c.text), c.isInt) << "'" << c.text << "'";
    }
}

TEST(IntegerTests, IsIntKeepsErrno)
{
    // The number overflows strtol, which sets errno to ERANGE; the zero must be back when IsInt
    // returns.
    errno = 0;
    EXPECT_TRUE(IsInt("99999999999999999999999"));
    EXPECT_EQ(errno, 0);
}

TEST(ToUint32WithCheck, PassesThe32BitRangeOnly)
{
    const struct {
        unsigned long in;
        // 4294967295 is the largest value that fits. The next one needs an unsigned long of 64
        // bits to be written at all.
        bool asserts;
    } cases[] = {{0, false}, {4294967295ul, false}, {4294967296ul, true}, {~0ul, true}};
    for (const auto& c : cases) {
        if (c.asserts) {
            EXPECT_THROW(ToUint32WithCheck(c.in), const char*) << c.in;
        } else {
            EXPECT_EQ(ToUint32WithCheck(c.in), c.in);
        }
    }
}

TEST(MyRound, HalvesGoTowardsPositiveInfinity)
{
    // -2.5 becomes floor(-2.0) = -2, and -1.6 becomes floor(-1.1) = -2. Only exact halves show the
    // upward direction.
    const std::pair<double, double> cases[] = {
        {2.5, 3.0}, {-2.5, -2.0}, {-0.4, 0.0}, {0.49999, 0.0}, {1.5, 2.0}, {-1.6, -2.0},
    };
    for (const auto& [in, out] : cases) {
        EXPECT_EQ(myRound(in), out) << in;
    }
    // NaN equals nothing, itself included, so it cannot stand in the table.
    EXPECT_TRUE(std::isnan(myRound(std::numeric_limits<double>::quiet_NaN())));
}

TEST(WideHelpers, FileNameEqualsAndA)
{
    // A path that ends in a slash has an empty file name, and both kinds of slash may be mixed.
    const std::pair<std::wstring, std::wstring> names[] = {
        {L"C:\\a\\b\\f.zyg", L"f.zyg"}, {L"/a/b/f.zyg", L"f.zyg"}, {L"a\\b/c\\f", L"f"},
        {L"f.kuv", L"f.kuv"},           {L"/a/b/", L""},           {L"/dir/\u00e9t\u00e9.zyg", L"\u00e9t\u00e9.zyg"},
    };
    for (const auto& [path, name] : names) {
        EXPECT_EQ(FileNameWithoutPath(path), name);
    }
    EXPECT_TRUE(Equals(L"abc", L"abc"));
    EXPECT_FALSE(Equals(L"abc", L"abC"));
    EXPECT_FALSE(Equals(L"ab", L"abc"));
    EXPECT_EQ(A(L"\u00e9"), "\xc3\xa9");
    // Holds on little-endian hosts only.
    EXPECT_FALSE(IsBigEndian());
}

TEST(Exists, MapVectorAndSetForms)
{
    std::map<unsigned, int> m;
    std::vector<double> v;
    std::unordered_set<std::wstring> s;
    EXPECT_FALSE(Exists(m, 1u));
    EXPECT_FALSE(Exists(v, 1.0));
    EXPECT_FALSE(Exists(s, std::wstring(L"a")));
    // The stored 0 checks that the key decides, not the value.
    m[1] = 0;
    v = {1.0, std::numeric_limits<double>::quiet_NaN()};
    s.insert(L"a");
    EXPECT_TRUE(Exists(m, 1u));
    EXPECT_FALSE(Exists(m, 2u));
    EXPECT_TRUE(Exists(v, 1.0));
    // The vector does contain a NaN, but a search by equality cannot find it.
    EXPECT_FALSE(Exists(v, std::numeric_limits<double>::quiet_NaN()));
    EXPECT_TRUE(Exists(s, std::wstring(L"a")));
}

// Counts its own destructions in a variable of the test, which must outlive the objects.
struct Counted {
    explicit Counted(int& deletions) : deletions_(deletions) {}
    virtual ~Counted() { ++deletions_; }
    int& deletions_;
};

TEST(CallDeleteOnAllPointersIn, DeletesEveryPointerAndLeavesTheContainer)
{
    int deletions = 0;
    // The null entry is passed over: three entries, two deletions.
    std::vector<Counted*> v = {new Counted(deletions), nullptr, new Counted(deletions)};
    CallDeleteOnAllPointersIn(v);
    EXPECT_EQ(deletions, 2);
    EXPECT_EQ(v.size(), 3u);

    std::map<int, Counted*> m = {{2, new Counted(deletions)}, {1, new Counted(deletions)}};
    CallDeleteOnAllPointersIn(m);
    // The counter runs on from the vector's two deletions, and the map adds two more.
    EXPECT_EQ(deletions, 4);
    EXPECT_EQ(m.size(), 2u);

    // These characters come from new[] and have no counter, so only the unchanged size of the map
    // can be checked.
    std::map<std::wstring, const wchar_t*> texts = {{L"a", new wchar_t[3]{L'x', L'y', L'\0'}}};
    CallDeleteOnAllPointersIn(texts);
    EXPECT_EQ(texts.size(), 1u);
}

TEST(ReturnErrV2, LogsThePlaceAndKeepsErrno)
{
    LogCapture capture;
    errno = ENOENT;
    // The first argument comes back as the result, so a caller can log and return in one
    // statement.
    EXPECT_FALSE(returnErrV2(false, "Reader.cpp", 12));
    EXPECT_TRUE(returnErrV2(true, "Reader.cpp", 13));
    EXPECT_EQ(errno, ENOENT);
    EXPECT_TRUE(capture.Contains(L"Returning error from Reader.cpp, line 12..."));
    EXPECT_FALSE(IsCommonUtilV2);
}

}  // namespace
