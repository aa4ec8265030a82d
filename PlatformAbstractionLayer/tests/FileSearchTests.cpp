/*
 * Checks the FindFirstFile, FindNextFile and FindClose emulation, and GetFileAttributes, on small
 * folders built for the test. Most tests go through Search, which runs one search from first entry
 * to close and returns names with attributes for comparison with a full expected list, so order,
 * omissions and extras all count. Tests about the handle itself drive the three calls by hand.
 * LogCapture separates failures that must stay quiet from misuse of a handle, which must be
 * logged.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using vordal::test::LogCapture;
using vordal::test::TempDir;
using vordal::test::WriteFile;

namespace {

constexpr wchar_t kInvalidHandleText[] = L"Error \u2013 invalid handle specified!!!";

using Entry = std::pair<std::wstring, DWORD>;

std::wstring Wide(const fs::path& path) { return Utf8ToUtf16(path.string()); }

// Every entry a search returns, with its attribute; closes the search.
std::vector<Entry> Search(const fs::path& pattern)
{
    // An empty result covers both a search that failed and one that matched nothing, as both give
    // INVALID_HANDLE_VALUE.
    std::vector<Entry> entries;
    auto data = std::make_unique<WIN32_FIND_DATA>();
    HANDLE const handle = FindFirstFile(Wide(pattern).c_str(), data.get());
    if (handle == INVALID_HANDLE_VALUE) {
        return entries;
    }
    // FindFirstFile has already delivered an entry, so it is stored before the next one is asked
    // for. The one data block is overwritten by each step; building the Entry copies the name out
    // in time.
    do {
        entries.emplace_back(data->cFileName, data->dwFileAttributes);
    } while (FindNextFile(handle, data.get()));
    EXPECT_EQ(FindClose(handle), TRUE);
    return entries;
}

// The folder of the searches below: b.txt, A.txt, a.txt, readme, sub.d/.
class FileSearch : public ::testing::Test {
protected:
    // The files are created out of order, so a sorted result has to come from the search. A.txt
    // and a.txt differ only in case and need a file system that tells them apart. The file inside
    // sub.d would show up if a search went down into subfolders.
    void SetUp() override
    {
        for (const char* name : {"b.txt", "A.txt", "a.txt", "readme"}) {
            WriteFile(dir_ / name, "x");
        }
        fs::create_directory(dir_ / "sub.d");
        WriteFile(dir_ / "sub.d" / "inner.txt", "x");
    }
    TempDir dir_;
};

constexpr DWORD kFolder = FILE_ATTRIBUTE_DIRECTORY;
constexpr DWORD kOther = FILE_ATTRIBUTE_NORMAL;

}  // namespace

TEST_F(FileSearch, StarDotStarListsEveryNameInByteOrder)
{
    // Byte order puts '.' (2E) before capitals (41 and up) and those before small letters (61 and
    // up). "*.*" also lists readme, which has no dot, so it means the same as "*".
    const std::vector<Entry> expected = {
        {L".", kFolder},     {L"..", kFolder},     {L"A.txt", kOther},
        {L"a.txt", kOther}, {L"b.txt", kOther}, {L"readme", kOther}, {L"sub.d", kFolder},
    };
    EXPECT_EQ(Search(dir_ / "*.*"), expected);
    EXPECT_EQ(Search(dir_ / "*"), expected);
}

// The folder part is a path, not a pattern: a folder whose name holds
// wildcard or bracket characters lists exactly its own entries, and a
// sibling whose name those characters would match is not searched.
TEST(FileSearchFolders, WildcardCharactersInFolderNamesAreLiteral)
{
    const TempDir dir;
    // Read as patterns, the folder names below would match these: "a [1]*?" matches "a 1xx", "[x]"
    // matches "x", "run*2" matches "run2" and "q?" matches "q1"; "with" is what remains of "with
    // space" if it is cut at the blank. An other.txt in a result would give the mix-up away.
    for (const char* sibling : {"a 1xx", "x", "run2", "q1", "with"}) {
        fs::create_directory(dir / sibling);
        WriteFile(dir / sibling / "other.txt", "x");
    }
    const std::vector<Entry> expected = {{L"b.txt", kOther}, {L"c.txt", kOther}};
    for (const char* folder : {"plain", "a [1]*?", "[x]", "run*2", "q?", "with space", "back\\slash"}) {
        SCOPED_TRACE(folder);
        fs::create_directory(dir / folder);
        WriteFile(dir / folder / "c.txt", "x");
        WriteFile(dir / folder / "b.txt", "x");
        EXPECT_EQ(Search(dir / folder / "*.txt"), expected);
        EXPECT_EQ(Search(dir / folder / "b.txt"), (std::vector<Entry>{{L"b.txt", kOther}}));
        // The two files plus "." and "..".
        EXPECT_EQ(Search(dir / folder / "*").size(), 4u);
    }
}

// A link to nothing cannot be opened: it is skipped wherever it sorts, and
// a folder holding only such entries has nothing to list.
TEST(FileSearchFolders, EntriesThatCannotBeOpenedAreSkipped)
{
    const TempDir dir;
    fs::create_directory(dir / "set");
    // '!' (21) sorts before '.' (2E), so this entry would come first and FindFirstFile has to skip
    // it. The link m.txt lies between a.txt and z.txt, where the skipping falls to FindNextFile.
    fs::create_symlink(dir / "nowhere", dir / "set" / "!first");
    fs::create_symlink(dir / "nowhere", dir / "set" / "m.txt");
    WriteFile(dir / "set" / "a.txt", "x");
    WriteFile(dir / "set" / "z.txt", "x");
    const std::vector<Entry> expected = {
        {L".", kFolder}, {L"..", kFolder}, {L"a.txt", kOther}, {L"z.txt", kOther}};
    EXPECT_EQ(Search(dir / "set" / "*.*"), expected);
    EXPECT_EQ(Search(dir / "set" / "*.txt"), (std::vector<Entry>{{L"a.txt", kOther}, {L"z.txt", kOther}}));

    fs::create_directory(dir / "links");
    fs::create_symlink(dir / "nowhere", dir / "links" / "a.txt");
    // Finding nothing to list is an ordinary outcome and must leave no log record.
    const LogCapture log;
    EXPECT_TRUE(Search(dir / "links" / "*.txt").empty());
    EXPECT_TRUE(log.Records().empty());
}

TEST_F(FileSearch, PatternsMatchCaseSensitively)
{
    const std::vector<Entry> txt = {{L"A.txt", kOther}, {L"a.txt", kOther}, {L"b.txt", kOther}};
    EXPECT_EQ(Search(dir_ / "*.txt"), txt);
    EXPECT_EQ(Search(dir_ / "A*"), (std::vector<Entry>{{L"A.txt", kOther}}));
    EXPECT_EQ(Search(dir_ / "read?e"), (std::vector<Entry>{{L"readme", kOther}}));
    EXPECT_TRUE(Search(dir_ / "*.TXT").empty());
}

TEST_F(FileSearch, EndOfListKeepsTheSearchOpenUntilClosedOnce)
{
    auto data = std::make_unique<WIN32_FIND_DATA>();
    HANDLE const handle = FindFirstFile(Wide(dir_ / "readme").c_str(), data.get());
    ASSERT_NE(handle, INVALID_HANDLE_VALUE);
    EXPECT_EQ(std::wstring(data->cFileName), L"readme");
    EXPECT_EQ(FindNextFile(handle, data.get()), FALSE);
    // Asking again after the end gives FALSE once more; reaching the end does not close the
    // search, so the FindClose below still succeeds.
    EXPECT_EQ(FindNextFile(handle, data.get()), FALSE);
    EXPECT_EQ(FindClose(handle), TRUE);

    const LogCapture log;
    // The handle value is stale from here on. A second close is refused and logged, and a further
    // step is refused as well.
    EXPECT_EQ(FindClose(handle), FALSE);
    EXPECT_TRUE(log.Contains(kInvalidHandleText));
    EXPECT_EQ(FindNextFile(handle, data.get()), FALSE);
}

TEST_F(FileSearch, NestedSearchesKeepTheirOwnState)
{
    auto outer = std::make_unique<WIN32_FIND_DATA>();
    HANDLE const outerHandle = FindFirstFile(Wide(dir_ / "*.*").c_str(), outer.get());
    ASSERT_NE(outerHandle, INVALID_HANDLE_VALUE);
    std::vector<Entry> outerEntries = {{outer->cFileName, outer->dwFileAttributes}};

    // A search of the subfolder started and ended in the middle.
    ASSERT_EQ(FindNextFile(outerHandle, outer.get()), TRUE);
    outerEntries.emplace_back(outer->cFileName, outer->dwFileAttributes);
    // Opens, reads and closes a second search while the outer one stands after "..". If the two
    // shared a position or a list, the outer one could not go on with A.txt.
    const std::vector<Entry> inner = Search(dir_ / "sub.d" / "*.*");
    EXPECT_EQ(inner, (std::vector<Entry>{{L".", kFolder}, {L"..", kFolder}, {L"inner.txt", kOther}}));

    while (FindNextFile(outerHandle, outer.get())) {
        outerEntries.emplace_back(outer->cFileName, outer->dwFileAttributes);
    }
    EXPECT_EQ(FindClose(outerHandle), TRUE);
    // The interrupted listing must equal one read in a single run.
    EXPECT_EQ(outerEntries, Search(dir_ / "*.*"));
    EXPECT_EQ(outerEntries.back(), Entry(L"sub.d", kFolder));
}

TEST_F(FileSearch, FailingSearchesGiveTheInvalidHandleQuietly)
{
    const LogCapture log;
    auto data = std::make_unique<WIN32_FIND_DATA>();
    // Four ways to fail: a pattern without a folder part, a missing folder, a plain file used as a
    // folder, and a pattern that nothing matches. The first is refused rather than searched in the
    // working folder, where at least "." would match.
    for (const std::string& pattern : {std::string("*.*"), (dir_ / "missing" / "*.*").string(),
                                       (dir_ / "readme" / "*").string(), (dir_ / "*.none").string()}) {
        SCOPED_TRACE(pattern);
        EXPECT_EQ(FindFirstFile(Utf8ToUtf16(pattern).c_str(), data.get()), INVALID_HANDLE_VALUE);
    }
    EXPECT_TRUE(log.Records().empty());
    // Passing on the result of a failed search is refused without a log record, unlike a handle
    // that was valid once and has been closed.
    EXPECT_EQ(FindNextFile(INVALID_HANDLE_VALUE, data.get()), FALSE);
    EXPECT_EQ(FindClose(INVALID_HANDLE_VALUE), FALSE);
    EXPECT_TRUE(log.Records().empty());
}

TEST_F(FileSearch, OverlongPatternIsRefused)
{
    auto data = std::make_unique<WIN32_FIND_DATA>();
    // A run of stars would match every name in the folder, so the refusal can only come from its
    // length.
    const std::wstring pattern = Wide(dir_.path()) + L"/" + std::wstring(PAL_FIND_NAME_CHARS, L'*');
    EXPECT_EQ(FindFirstFile(pattern.c_str(), data.get()), INVALID_HANDLE_VALUE);
}

TEST(FileAttributes, FoldersLinksAndMissingPaths)
{
    const TempDir dir;
    WriteFile(dir / "file", "x");
    fs::create_directory(dir / "folder");
    fs::create_directory_symlink(dir / "folder", dir / "link");
    EXPECT_EQ(GetFileAttributes(Wide(dir / "file").c_str()), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(GetFileAttributes(Wide(dir / "folder").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    // The link is followed: it reports the attribute of the folder it points to.
    EXPECT_EQ(GetFileAttributes(Wide(dir / "link").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributes(Wide(dir / "missing").c_str()), INVALID_FILE_ATTRIBUTES);
}
