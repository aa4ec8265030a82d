/*
 * Checks how the per-user temporary folder and temporary file names are made, against the real
 * file system. The fixture points TMPDIR at a fresh directory for each test, so the per-user
 * folder starts out missing and a test can put a link, a file or a foreign folder in its place
 * before the first call. The file name tests hand a directory of their own to the call instead.
 * Refusals are checked twice over: by the return value and, in several tests, by what is left on
 * disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CommonUtil/FileHelpers.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using vordal::test::ScopedEnv;
using vordal::test::TempDir;

namespace {

std::wstring Wide(const fs::path& path) { return Utf8ToUtf16(path.string()); }

// The per-user folder that GetTempPath uses below root.
fs::path PrivateFolder(const fs::path& root) { return root / (".vordal-" + std::to_string(geteuid())); }

// lstat looks at the entry itself, so a link would not pass for its target. The mask keeps the
// set-id and sticky bits too, so a comparison with 0700 also fails if one of those is set.
mode_t PermissionBits(const fs::path& path)
{
    struct stat info {};
    EXPECT_EQ(lstat(path.c_str(), &info), 0);
    return info.st_mode & 07777;
}

// A test's own temporary root in TMPDIR.
class TempFolder : public ::testing::Test {
protected:
    TempDir root_;
    // Must stay below root_, whose path it is initialised from. Destruction runs in reverse order,
    // so this object goes before the directory does.
    ScopedEnv tmpdir_{"TMPDIR", root_.path().c_str()};
    fs::path expected_ = PrivateFolder(root_.path());
};

// Turns both outcomes into one string to compare: a return other than 1 becomes a marker that
// cannot equal an absolute path.
std::wstring TempPath(int size)
{
    std::vector<wchar_t> buffer(static_cast<size_t>(size) + 1, L'#');
    if (GetTempPath(size, buffer.data()) != 1) {
        return L"<failed>";
    }
    return buffer.data();
}

}  // namespace

TEST_F(TempFolder, IsAPrivateFolderOfTheUserCreatedOnFirstUse)
{
    const std::wstring expected = Wide(expected_);
    // The size counts the terminator: a path of 20 characters needs 21. The call that is one short
    // has to come first, because the folder's absence afterwards proves something only while no
    // call has succeeded.
    const int exactSize = static_cast<int>(expected.size()) + 1;
    EXPECT_EQ(TempPath(exactSize - 1), L"<failed>");
    EXPECT_FALSE(fs::exists(expected_));

    EXPECT_EQ(TempPath(exactSize), expected);
    EXPECT_TRUE(fs::is_directory(expected_));
    EXPECT_EQ(PermissionBits(expected_), 0700u);
    // Found again as it is.
    EXPECT_EQ(TempPath(exactSize), expected);
}

TEST_F(TempFolder, RefusesALinkInItsPlace)
{
    const TempDir elsewhere;
    fs::create_directory_symlink(elsewhere.path(), expected_);
    // The link leads to an existing empty directory, so following it would work. The refusal must
    // leave both the link and its target as they were.
    EXPECT_EQ(TempPath(1000), L"<failed>");
    EXPECT_TRUE(fs::is_symlink(expected_));
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));

    std::wstring path;
    EXPECT_EQ(GetTempFilePath(path), PAL_RESULT_FAIL);
}

TEST_F(TempFolder, RefusesAFileInItsPlace)
{
    vordal::test::WriteFile(expected_, "");
    EXPECT_EQ(TempPath(1000), L"<failed>");
}

TEST_F(TempFolder, RefusesAFolderOwnedBySomeoneElse)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "giving a folder to another user needs root";
    }
    fs::create_directory(expected_);
    // Runs as user 0 only, so the new owner is user 1; chown takes a bare number and needs no
    // account for it.
    ASSERT_EQ(chown(expected_.c_str(), geteuid() + 1, getegid()), 0);
    EXPECT_EQ(TempPath(1000), L"<failed>");
}

TEST(TempFileName, HasThePrefixSixLettersOrDigitsAndTmp)
{
    const TempDir dir;
    wchar_t name[PAL_FIND_NAME_CHARS] = {};
    ASSERT_EQ(GetTempFileName(Wide(dir.path()).c_str(), L"ab_", 0, name), 1u);

    const std::string created = Utf16ToUtf8(name);
    // The directory's path goes into the pattern as plain text, so each special character gets a
    // backslash first: "a.b" becomes "a\.b".
    const std::regex form(std::regex_replace(dir.path().string(), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                          R"(/ab_[A-Za-z0-9]{6}\.tmp)");
    EXPECT_TRUE(std::regex_match(created, form)) << created;
    EXPECT_TRUE(fs::is_regular_file(created));
    EXPECT_EQ(fs::file_size(created), 0u);
    EXPECT_EQ(PermissionBits(created), 0600u);
}

TEST(TempFileName, ThreadsAskingAtOnceGetDifferentNames)
{
    const TempDir dir;
    const std::wstring folder = Wide(dir.path());
    constexpr int kThreads = 4;
    constexpr int kNamesPerThread = 50;
    std::vector<std::vector<std::wstring>> names(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied because the loop goes on changing it. Each thread appends only to its own
        // inner vector, and the outer one is already at full size, so no lock is needed.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kNamesPerThread; ++i) {
                wchar_t name[PAL_FIND_NAME_CHARS] = {};
                if (GetTempFileName(folder.c_str(), L"VORDA_", 0, name) == 1) {
                    names[t].push_back(name);
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    // The set drops duplicates, so 4 * 50 = 200 entries remain only if no name was given twice.
    // The directory must hold the same number of files.
    std::set<std::wstring> distinct;
    for (const auto& perThread : names) {
        EXPECT_EQ(perThread.size(), static_cast<size_t>(kNamesPerThread));
        distinct.insert(perThread.begin(), perThread.end());
    }
    EXPECT_EQ(distinct.size(), static_cast<size_t>(kThreads * kNamesPerThread));
    EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator())),
              distinct.size());
}

TEST(TempFileName, RefusedCallsCreateNothing)
{
    const TempDir dir;
    const std::wstring folder = Wide(dir.path());
    wchar_t name[PAL_FIND_NAME_CHARS] = {};
    EXPECT_EQ(GetTempFileName(folder.c_str(), L"ab_", 7, name), 0u);  // a unique number
    EXPECT_EQ(GetTempFileName(folder.c_str(), L"ab_", 0, nullptr), 0u);
    // The prefix alone is as long as the whole name buffer, which leaves no room for the folder or
    // the terminator.
    EXPECT_EQ(GetTempFileName(folder.c_str(), std::wstring(PAL_FIND_NAME_CHARS, L'p').c_str(), 0, name), 0u);
    EXPECT_EQ(GetTempFileName(Wide(dir / "missing").c_str(), L"ab_", 0, name), 0u);
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(TempFolder, FreshPathsAreNewNamesInsideIt)
{
    std::wstring first;
    std::wstring second;
    ASSERT_EQ(GetTempFilePath(first), PAL_RESULT_SUCCESS);
    ASSERT_EQ(GetTempDirPath(second), PAL_RESULT_SUCCESS);
    EXPECT_NE(first, second);
    const std::wregex form(std::regex_replace(Wide(expected_), std::wregex(LR"([.^$|()\[\]{}*+?\\])"), LR"(\$&)") +
                           LR"(/[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})");
    for (const std::wstring& path : {first, second}) {
        EXPECT_TRUE(std::regex_match(path, form)) << Utf16ToUtf8(path);
        EXPECT_FALSE(fs::exists(Utf16ToUtf8(path)));
    }
}
