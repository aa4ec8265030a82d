// Host threads sharing the temporary folder of one archive: groups of a
// packed file and documents whose area is that archive, opened, released
// and closed together. Every use is counted once and the folder goes with
// the last user.
#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <set>
#include <string>

#include "NOXAccessor/Packing/TempFolders.h"
#include "NOXAccessor/tests/PackedTestSupport.h"
#include "tests/support/ThreadRounds.h"

namespace {

namespace fs = std::filesystem;
using namespace vordal::test;

// Each of the four workers opens and closes its file this often, giving the folder many chances to
// lose its last user and be needed again.
constexpr int kRounds = 12;

TEST(NoxThreads, SharedArchiveFoldersAreCountedAndDeletedByTheLastUser)
{
    TempDir dir;
    const fs::path archive = dir / "shared.pnox";
    // The two members are the groups 0 and 1 that packedHost walks through.
    PackFiles(archive, {WriteMember(dir / "a^CAM.nox", "Camera"), WriteMember(dir / "b^LSM.nox", "LSM", 6)});
    WriteDocument(dir / "one.tav2info", {{true, 1, 1, {{L"shared.pnox"}}}});
    WriteDocument(dir / "two.tav2info", {{true, 1, 1, {{L"shared.pnox"}}}});
    ASSERT_EQ(_AC_Connect(), AC_RESULT_SUCCESS);

    std::mutex foldersMutex;
    std::set<std::wstring> folders;
    // Called from all four threads, hence the lock. The set keeps a folder once however often it
    // is seen, and an empty path is dropped because it names no folder to check later.
    const auto note = [&](const std::wstring& folder) {
        std::lock_guard<std::mutex> lock(foldersMutex);
        if (!folder.empty()) folders.insert(folder);
    };
    const auto packedHost = [&](int) {
        AC_HFILE file = nullptr;
        // Nothing is open yet when this fails, so there is nothing to release.
        if (_AC_Open(Wide(archive).c_str(), AC_OM_READ, &file) != AC_RESULT_SUCCESS) return false;
        bool ok = true;
        // After a first failure the "ok &&" chain skips the remaining calls, so no release is
        // tried on a handle that was not obtained.
        for (int index : {0, 1}) {
            AC_HGROUP group = nullptr;
            ok = ok && _AC_GetGroup(file, index, &group) == AC_RESULT_SUCCESS;
            // Noted while this thread holds the group, thus before its own release could take the
            // folder away.
            note(GetTempFolderPath(Wide(archive)));
            AC_HAREA area = nullptr;
            ok = ok && _AC_GetArea(group, 0, 0, &area) == AC_RESULT_SUCCESS;
            ok = ok && _AC_ReleaseArea(area) == AC_RESULT_SUCCESS;
            ok = ok && _AC_ReleaseGroup(group) == AC_RESULT_SUCCESS;
        }
        // The close comes first in the expression so that it also runs when a step above failed.
        return _AC_Close(file) == AC_RESULT_SUCCESS && ok;
    };
    const auto documentHost = [&](const fs::path& document) {
        // The path is captured by copy because the parameter refers to a temporary made in the
        // call below; the archive and note are locals of the test and can be captured by
        // reference.
        return [&, document](int) {
            AC_HFILE file = nullptr;
            if (_AC_Open(Wide(document).c_str(), AC_OM_READ, &file) != AC_RESULT_SUCCESS) return false;
            note(GetTempFolderPath(Wide(archive)));
            AC_HGROUP group = nullptr;
            bool ok = _AC_GetGroup(file, 1, &group) == AC_RESULT_SUCCESS;
            AC_HAREA area = nullptr;
            ok = ok && _AC_GetArea(group, 0, 0, &area) == AC_RESULT_SUCCESS;
            ok = ok && _AC_ReleaseArea(area) == AC_RESULT_SUCCESS;
            ok = ok && _AC_ReleaseGroup(group) == AC_RESULT_SUCCESS;
            return _AC_Close(file) == AC_RESULT_SUCCESS && ok;
        };
    };
    // Two threads use the archive directly and two through a document each, so up to four users
    // share one folder.
    EXPECT_EQ(RunRoundsTogether({packedHost, packedHost, documentHost(dir / "one.tav2info"),
                                 documentHost(dir / "two.tav2info")},
                                kRounds),
              0);
    // Taken after every worker has closed its file, when no user of the archive is left.
    EXPECT_EQ(FolderCount(archive), -1);
    // Without this the loop below would pass on an empty set and prove nothing.
    EXPECT_FALSE(folders.empty());
    // The set may hold several paths, if the folder was deleted between users and made again
    // elsewhere; each of them must be gone.
    for (const std::wstring& folder : folders) EXPECT_FALSE(fs::exists(ToString(folder))) << ToString(folder);
    _AC_Disconnect();
}

}  // namespace
