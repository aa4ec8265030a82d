// The reader's temporary files: unique ".xml" names reserved by ".tmp"
// companions in the user's temporary folder, and deletion with retries.
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "NOXLoader/NOXLoader.h"
#include "NOXLoader/NoxTempFiles.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using namespace vordal::test;

namespace {

// The user's temporary folder under a TMPDIR of the test's own.
class NoxTempFiles : public ::testing::Test {
protected:
    // The folder name ends in the effective user id, so users who share a temporary directory get
    // separate folders. The test only computes the path; the reader has to make the folder.
    fs::path Folder() const { return temp_.path() / (".vordal-" + std::to_string(geteuid())); }

    TempDir temp_;
    // Declared after temp_ because it uses its path. Members are destroyed in reverse order, so
    // this one goes while the directory is still there.
    ScopedEnv tmpdir_{"TMPDIR", temp_.path().c_str()};
};

// Global because the pause hook is a plain function and can't carry state. Each test that counts
// sets it to 0 first.
int g_pauses = 0;
// Stands in for the real wait: it checks the 100 ms and returns at once, so fifty retries don't
// cost five seconds.
void CountPause(DWORD millisec)
{
    EXPECT_EQ(millisec, 100u);
    ++g_pauses;
}

TEST_F(NoxTempFiles, NamesAreUniqueXmlNamesWithTmpCompanions)
{
    wchar_t first[NOXL_TEMP_NAME_CHARS];
    wchar_t second[NOXL_TEMP_NAME_CHARS];
    int length = 0;
    ASSERT_TRUE(NOXL_GetTempFileName(first, &length));
    // The reported length counts the terminating null. The next call shows that the length may be
    // left out.
    EXPECT_EQ(static_cast<size_t>(length), std::wcslen(first) + 1);
    ASSERT_TRUE(NOXL_GetTempFileName(second, nullptr));
    EXPECT_NE(std::wstring(first), std::wstring(second));
    for (const fs::path& name : {fs::path(first), fs::path(second)}) {
        EXPECT_EQ(name.parent_path(), Folder());
        const std::string file = name.filename().string();
        // Six characters of prefix, six that vary and four of extension: 16 in all.
        EXPECT_EQ(file.size(), std::string("VORDA_").size() + 6 + 4) << file;
        EXPECT_EQ(file.rfind("VORDA_", 0), 0u) << file;
        EXPECT_EQ(name.extension(), ".xml");
        // Only the companion exists at this point, readable and writable by its owner alone. It
        // holds the name until the caller creates the ".xml" file.
        EXPECT_FALSE(fs::exists(name));
        fs::path companion = name;
        companion.replace_extension(".tmp");
        EXPECT_TRUE(fs::is_regular_file(companion));
        EXPECT_EQ(fs::status(companion).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    }
    // The ".xml" file is the caller's to make; both go together.
    WriteFile(fs::path(first), "<x/>");
    EXPECT_TRUE(DeleteTempFile(fs::path(first).string()));
    // This ".xml" was never created, yet deletion reports success and removes the companion, as
    // the empty folder shows.
    EXPECT_TRUE(DeleteTempFile(fs::path(second).string()));
    EXPECT_TRUE(fs::is_empty(Folder()));
    EXPECT_FALSE(NOXL_GetTempFileName(nullptr, &length));
}

// The file has no extension, but its folder has a dot. Cutting the whole path at its last dot
// would turn "dotted.folder/plain" into "dotted.tmp" and delete an unrelated file.
TEST_F(NoxTempFiles, CompanionIsSoughtInTheFileNameOnly)
{
    const fs::path folder = temp_.path() / "dotted.folder";
    fs::create_directories(folder);
    WriteFile(folder / "plain", "x");
    WriteFile(temp_.path() / "dotted.tmp", "not a companion");
    EXPECT_TRUE(DeleteTempFile((folder / "plain").string()));
    EXPECT_FALSE(fs::exists(folder / "plain"));
    EXPECT_TRUE(fs::exists(temp_.path() / "dotted.tmp"));
}

TEST_F(NoxTempFiles, DeletionGivesUpAfterFiftyTries)
{
    // A folder with a file in it cannot be deleted as a file, whoever asks.
    const fs::path stuck = temp_.path() / "stuck";
    fs::create_directories(stuck);
    WriteFile(stuck / "inside", "x");
    const auto previous = vordal::noxl::SetDeleteRetryPause(CountPause);
    g_pauses = 0;
    const LogCapture log;
    EXPECT_FALSE(DeleteFileWithRetry(stuck.wstring()));
    // Restored before the checks, so the counting pause doesn't leak into later tests. Nothing
    // between setting and restoring it ends the test early.
    vordal::noxl::SetDeleteRetryPause(previous);
    EXPECT_EQ(g_pauses, 50);
    const std::wstring name = stuck.wstring();
    // Tries are numbered from 0, so fifty end at 49 and there must be no entry for 50. On Linux
    // errno 39 is ENOTEMPTY.
    EXPECT_TRUE(log.Contains(L"DeleteFileWithRetry() at NOXLoader errno=39, nRetry=0, name=" + name));
    EXPECT_TRUE(log.Contains(L"DeleteFileWithRetry() at NOXLoader errno=39, nRetry=49, name=" + name));
    EXPECT_FALSE(log.Contains(L"DeleteFileWithRetry() at NOXLoader errno=39, nRetry=50, name=" + name));
    EXPECT_TRUE(fs::exists(stuck));
}

// Waiting can't bring a missing file back, so deletion fails at once with no pause, unlike the
// stuck folder. An existing file is deleted and reported as success.
TEST_F(NoxTempFiles, MissingFileIsNotWaitedFor)
{
    const auto previous = vordal::noxl::SetDeleteRetryPause(CountPause);
    g_pauses = 0;
    EXPECT_FALSE(DeleteFileWithRetry((temp_.path() / "missing").wstring()));
    vordal::noxl::SetDeleteRetryPause(previous);
    EXPECT_EQ(g_pauses, 0);
    WriteFile(temp_.path() / "present", "x");
    EXPECT_TRUE(DeleteFileWithRetry((temp_.path() / "present").wstring()));
    EXPECT_FALSE(fs::exists(temp_.path() / "present"));
}

}  // namespace
