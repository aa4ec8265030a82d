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
    std::vector<Entry> entries;
    auto data = std::make_unique<WIN32_FIND_DATA>();
    HANDLE const handle = FindFirstFile(Wide(pattern).c_str(), data.get());
    if (handle == INVALID_HANDLE_VALUE) {
        return entries;
    }
    do {
        entries.emplace_back(data->cFileName, data->dwFileAttributes);
    } while (FindNextFile(handle, data.get()));
    EXPECT_EQ(FindClose(handle), TRUE);
    return entries;
}

// The folder of the searches below: b.txt, A.txt, a.txt, readme, sub.d/.
class FileSearch : public ::testing::Test {
protected:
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

TEST_F(FileSearch, StarDotStarListsNamesWithADotInByteOrder)
{
    const std::vector<Entry> expected = {
        {L".", kFolder}, {L"..", kFolder}, {L"A.txt", kOther}, {L"a.txt", kOther}, {L"b.txt", kOther},
        {L"sub.d", kFolder},
    };
    EXPECT_EQ(Search(dir_ / "*.*"), expected);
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
    EXPECT_EQ(FindNextFile(handle, data.get()), FALSE);
    EXPECT_EQ(FindClose(handle), TRUE);

    const LogCapture log;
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
    const std::vector<Entry> inner = Search(dir_ / "sub.d" / "*.*");
    EXPECT_EQ(inner, (std::vector<Entry>{{L".", kFolder}, {L"..", kFolder}, {L"inner.txt", kOther}}));

    while (FindNextFile(outerHandle, outer.get())) {
        outerEntries.emplace_back(outer->cFileName, outer->dwFileAttributes);
    }
    EXPECT_EQ(FindClose(outerHandle), TRUE);
    EXPECT_EQ(outerEntries, Search(dir_ / "*.*"));
    EXPECT_EQ(outerEntries.back(), Entry(L"sub.d", kFolder));
}

TEST_F(FileSearch, FailingSearchesGiveTheInvalidHandleQuietly)
{
    const LogCapture log;
    auto data = std::make_unique<WIN32_FIND_DATA>();
    for (const std::string& pattern : {std::string("*.*"), (dir_ / "missing" / "*.*").string(),
                                       (dir_ / "readme" / "*").string(), (dir_ / "*.none").string()}) {
        SCOPED_TRACE(pattern);
        EXPECT_EQ(FindFirstFile(Utf8ToUtf16(pattern).c_str(), data.get()), INVALID_HANDLE_VALUE);
    }
    EXPECT_TRUE(log.Records().empty());
    EXPECT_EQ(FindNextFile(INVALID_HANDLE_VALUE, data.get()), FALSE);
    EXPECT_EQ(FindClose(INVALID_HANDLE_VALUE), FALSE);
    EXPECT_TRUE(log.Records().empty());
}

TEST_F(FileSearch, OverlongPatternIsRefused)
{
    auto data = std::make_unique<WIN32_FIND_DATA>();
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
    EXPECT_EQ(GetFileAttributes(Wide(dir / "link").c_str()), FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(GetFileAttributes(Wide(dir / "missing").c_str()), INVALID_FILE_ATTRIBUTES);
}
