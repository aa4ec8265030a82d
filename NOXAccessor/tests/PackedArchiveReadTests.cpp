// Packed Nox files (.pnox) opened for reading: member order, groups from
// the shared temporary folder, images, version and thumbnail, refusals and
// hostile archives.
#include <archive.h>
#include <archive_entry.h>

#include <filesystem>
#include <string>
#include <vector>

#include "NOXAccessor/Packing/PackedMembers.h"
#include "NOXAccessor/Packing/TempFolders.h"
#include "NOXAccessor/tests/PackedTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

namespace fs = std::filesystem;
using namespace vordal::test;

// The plain pixels of frame 0 of CH1 read through an area.
std::string FramePixels(AC_HAREA area)
{
    // The time axis at index 0 together with the channel name picks the frame. The image is
    // released here once its bytes are copied into the string, so the caller keeps only the area
    // to give back.
    AC_AXIS_INFO time0[] = {{AC_AT_TIME, 0}};
    AC_HIMAGE image = nullptr;
    EXPECT_EQ(_AC_GetImage(area, L"CH1", time0, 0, &image), AC_RESULT_SUCCESS);
    std::string bytes = WholeImageBody(image);
    EXPECT_EQ(_AC_ReleaseImage(image), AC_RESULT_SUCCESS);
    return bytes;
}

std::string Thumbnail(AC_HFILE file)
{
    uint32_t size = 0;
    // Two calls: the first passes no buffer and gets just the size, the second fills a buffer of
    // exactly that size.
    EXPECT_EQ(_AC_GetThumbnailData(file, nullptr, 0, &size), AC_RESULT_SUCCESS);
    std::string bytes(size, '\0');
    EXPECT_EQ(_AC_GetThumbnailData(file, reinterpret_cast<uint8_t*>(bytes.data()), size, &size), AC_RESULT_SUCCESS);
    return bytes;
}

// An archive written by libarchive itself: one regular entry named name, or
// a symbolic link to target.
void WriteRawArchive(const fs::path& archive, const std::string& name, const std::string& linkTarget = {})
{
    // The word struct is needed because the parameter archive hides libarchive's type of the same
    // name. The entry name goes in as given, which allows names that climb out of a folder.
    struct archive* writer = archive_write_new();
    archive_write_set_format_zip(writer);
    ASSERT_EQ(archive_write_open_filename(writer, archive.c_str()), ARCHIVE_OK);
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname(entry, name.c_str());
    const std::string data = "not a nox set";
    if (linkTarget.empty()) {
        archive_entry_set_filetype(entry, AE_IFREG);
        archive_entry_set_size(entry, static_cast<la_int64_t>(data.size()));
    } else {
        archive_entry_set_filetype(entry, AE_IFLNK);
        archive_entry_set_symlink(entry, linkTarget.c_str());
        // A link carries its target in the header and has no data, so its size is 0 and the data
        // write below is skipped for it.
        archive_entry_set_size(entry, 0);
    }
    archive_entry_set_perm(entry, 0644);
    archive_write_header(writer, entry);
    if (linkTarget.empty()) archive_write_data(writer, data.data(), data.size());
    archive_entry_free(entry);
    // Closing writes the zip's central directory at the end of the file. Until then the archive is
    // not complete.
    archive_write_close(writer);
    archive_write_free(writer);
}

TEST(PackedMembers, SortKeepsArchiveOrderWithinATypeAndPutsUntypedFirst)
{
    std::vector<std::wstring> names = {L"b^LSM.nox", L"a^CAM.nox", L"notes.txt", L"c^CAM.nox", L"d.nox"};
    SortImageType(names);
    // The part after the ^ decides the order: names without one come first, then CAM, then LSM.
    // Within a type nothing moves, so a^CAM stays before c^CAM and notes.txt before d.nox.
    EXPECT_EQ(names, (std::vector<std::wstring>{L"notes.txt", L"d.nox", L"a^CAM.nox", L"c^CAM.nox", L"b^LSM.nox"}));
    EXPECT_EQ(SelectNoxFile(names), (std::vector<std::wstring>{L"d.nox", L"a^CAM.nox", L"c^CAM.nox", L"b^LSM.nox"}));
    EXPECT_EQ(SelectNoxFile({L"x.NOX", L"y.nox.bak", L"z.nox"}), (std::vector<std::wstring>{L"z.nox"}));
}

TEST(PackedMembers, KeysAndNameRules)
{
    // A key is three numbers joined by underscores. From 1_12_3 the three getters take 1, 12 and 3
    // in turn, and a key without its third number gives -1 as the area.
    EXPECT_EQ(GetGroupAndAreaNoString(1, 12, 3), L"1_12_3");
    EXPECT_EQ(GetWexoGroupNoFromKey(L"1_12_3"), 1);
    EXPECT_EQ(GetPnoxGroupNoFromKey(L"1_12_3"), 12);
    EXPECT_EQ(getAreaNoFromKey(L"1_12_3"), 3);
    EXPECT_EQ(getAreaNoFromKey(L"1_12"), -1);
    const std::map<std::wstring, std::wstring> members = {{L"0_0_0", L"p"}, {L"2_1_0", L"q"}, {L"2_1_1", L"r"}};
    // The search goes by the middle number: 1 matches 2_1_0 and 2_1_1, whose first number is 2. No
    // key has 5 in the middle, hence -1. The name lookup below matches the middle and last
    // numbers, so 1 and 1 lead to 2_1_1 and its value r.
    EXPECT_EQ(GetWexoGroupNo(members, 1), 2);
    EXPECT_EQ(GetWexoGroupNo(members, 5), -1);
    EXPECT_EQ(GetNoxFileNameFromPnoxTemp(members, 1, 1), L"r");
    EXPECT_EQ(GetNoxFileNameFromPnoxTemp(members, 3, 0), L"");
    EXPECT_TRUE(IsPnox(L"dir.x/a.pnox"));
    EXPECT_FALSE(IsPnox(L"a.PNOX"));
    EXPECT_FALSE(IsPnox(L"pnox"));
    // Backslashes count as separators as well, on any platform. The third name goes down one
    // folder and up two, so it ends outside although it does not begin with dots.
    for (const wchar_t* bad : {L"../x.nox", L"/abs/x.nox", L"a/../../x.nox", L"..\\x.nox", L"\\abs.nox", L".."}) {
        EXPECT_FALSE(IsSafeAreaImageName(bad)) << bad;
    }
    // Two dots are refused only as a whole path component. As part of a longer name, as in ..x.nox
    // or a..b, they are allowed.
    for (const wchar_t* good : {L"x.nox", L"sub/x.nox", L"..x.nox", L"a..b/c.nox"}) {
        EXPECT_TRUE(IsSafeAreaImageName(good)) << good;
    }
}

class PnoxRead : public PackedFiles {
protected:
    // b^LSM.nox, a^CAM.nox and notes.txt, in that order.
    fs::path MixedArchive()
    {
        // The LSM member is packed first although it sorts second, so archive order and group
        // order differ. The widths 6 and 4 let a test tell from an image which member it came
        // from.
        const fs::path sources = dir_ / "sources";
        fs::create_directories(sources);
        WriteMember(sources / "b^LSM.nox", "LSM", 6, 2);
        WriteMember(sources / "a^CAM.nox", "Camera", 4, 2);
        WriteFile(sources / "notes.txt", "notes");
        const fs::path archive = dir_ / "mixed.pnox";
        PackFiles(archive, {sources / "b^LSM.nox", sources / "a^CAM.nox", sources / "notes.txt"});
        return archive;
    }
};

TEST_F(PnoxRead, MembersAreGroupsFromOneSharedFolderKeptUntilClose)
{
    const fs::path archive = MixedArchive();
    AC_HFILE file = OpenFile(archive);
    ASSERT_NE(file, nullptr);
    int32_t groups = 0;
    EXPECT_EQ(_AC_GetNumberOfGroup(file, &groups), AC_RESULT_SUCCESS);
    EXPECT_EQ(groups, 2);
    // Group numbers follow the sorted order, so group 0 is the CAM member that was packed second.
    // The text file gets no number, which is why there are two groups for three entries.
    EXPECT_EQ(static_cast<tagFILE_HANDLE*>(file)->map_members.at(L"0"), L"a^CAM.nox");
    EXPECT_EQ(static_cast<tagFILE_HANDLE*>(file)->map_members.at(L"1"), L"b^LSM.nox");
    // -1 means that no temporary folder is recorded for the archive. Opening reads the member list
    // without unpacking, and the folder first appears with the first group.
    EXPECT_EQ(FolderCount(archive), -1);

    AC_HGROUP first = nullptr;
    AC_HGROUP again = nullptr;
    ASSERT_EQ(_AC_GetGroup(file, 0, &first), AC_RESULT_SUCCESS);
    const std::wstring folder = GetTempFolderPath(Wide(archive));
    ASSERT_FALSE(folder.empty());
    // The write time serves as evidence: if the second request for the same group unpacked the
    // member again, the time could change.
    const fs::file_time_type unpacked = fs::last_write_time(fs::path(ToString(folder)) / "a^CAM.nox");
    ASSERT_EQ(_AC_GetGroup(file, 0, &again), AC_RESULT_SUCCESS);
    EXPECT_EQ(GetTempFolderPath(Wide(archive)), folder);
    EXPECT_EQ(fs::last_write_time(fs::path(ToString(folder)) / "a^CAM.nox"), unpacked);
    // The count goes up for each group handle, not for each member: two handles on group 0 make 2,
    // and the handle on group 1 makes 3 further down.
    EXPECT_EQ(FolderCount(archive), 2);

    int levels = 0;
    EXPECT_EQ(_AC_GetNumberOfLevels(first, &levels), AC_RESULT_SUCCESS);
    EXPECT_EQ(levels, 1);
    CMN_RECT rect{};
    EXPECT_EQ(_AC_GetLevelImageSize(first, 0, &rect), AC_RESULT_SUCCESS);
    EXPECT_EQ(rect.width, 4u);
    // With one level, 0 is the only valid index.
    EXPECT_EQ(_AC_GetLevelImageSize(first, 1, &rect), AC_RESULT_INVALID_PARAM);
    AC_HAREA area = nullptr;
    ASSERT_EQ(_AC_GetArea(first, 0, 0, &area), AC_RESULT_SUCCESS);
    EXPECT_EQ(FramePixels(area), ImageSetFramePixels(MemberSpec("Camera", 4, 2), 0, "CH1"));
    EXPECT_EQ(_AC_GetAreaPosition(area, &rect), AC_RESULT_SUCCESS);
    EXPECT_EQ(rect.x, 0u);
    EXPECT_EQ(rect.width, 4u);
    EXPECT_EQ(rect.height, 2u);
    EXPECT_EQ(_AC_ReleaseArea(area), AC_RESULT_SUCCESS);

    AC_HGROUP second = nullptr;
    ASSERT_EQ(_AC_GetGroup(file, 1, &second), AC_RESULT_SUCCESS);
    ASSERT_EQ(_AC_GetArea(second, 0, 0, &area), AC_RESULT_SUCCESS);
    EXPECT_EQ(FramePixels(area), ImageSetFramePixels(MemberSpec("LSM", 6, 2), 0, "CH1"));
    EXPECT_EQ(_AC_ReleaseArea(area), AC_RESULT_SUCCESS);
    EXPECT_EQ(FolderCount(archive), 3);

    for (AC_HGROUP group : {first, again, second}) EXPECT_EQ(_AC_ReleaseGroup(group), AC_RESULT_SUCCESS);
    EXPECT_EQ(_AC_ReleaseGroup(first), AC_RESULT_INVALID_PARAM);
    // Three releases bring the count from 3 to 0, and the refused fourth one must not lower it
    // further. Zero differs from -1: the folder is still recorded and on disk, ready for another
    // group, until the file is closed.
    EXPECT_EQ(FolderCount(archive), 0);
    EXPECT_TRUE(fs::is_directory(ToString(folder)));

    CMN_VERSION_INFO version{};
    EXPECT_EQ(_AC_GetFileVersion(file, &version), AC_RESULT_SUCCESS);
    EXPECT_EQ(version.base.unMajor, vordal::nox::kNewFileVersion.base.unMajor);
    EXPECT_EQ(version.base.unMinor, vordal::nox::kNewFileVersion.base.unMinor);

    EXPECT_EQ(_AC_Close(file), AC_RESULT_SUCCESS);
    EXPECT_EQ(FolderCount(archive), -1);
    EXPECT_FALSE(fs::exists(ToString(folder)));
}

TEST_F(PnoxRead, ThumbnailIsTheFirstCameraMembersElseTheFirstLaserScanningOnes)
{
    const struct {
        // The choice goes by device before position. Camera at index 1 beats the LSM in front of
        // it, LSM beats an earlier Other, and with neither present the first member is used.
        std::vector<std::string> devices;
        size_t chosen;
    } cases[] = {{{"LSM", "Camera", "LSM"}, 1}, {{"LSM", "LSM"}, 0}, {{"Other", "LSM"}, 1}, {{"Other"}, 0}};
    int round = 0;
    for (const auto& c : cases) {
        std::vector<fs::path> members;
        for (size_t i = 0; i < c.devices.size(); ++i) {
            // Same image type: the members keep their archive order.
            members.push_back(WriteMember(dir_ / ("m" + std::to_string(i) + "^X.nox"), c.devices[i],
                                          4 + 2 * static_cast<uint32_t>(i)));
        }
        const fs::path archive = dir_ / ("thumb" + std::to_string(round++) + ".pnox");
        PackFiles(archive, members);
        AC_HFILE file = OpenFile(archive);
        ASSERT_NE(file, nullptr);
        // Rebuilds the chosen member's spec with the width formula used when packing: 4, 6 or 8
        // for index 0, 1 or 2. The different widths set apart members that share a device, such as
        // the two LSM ones.
        const NoxImageSetSpec spec = MemberSpec(c.devices[c.chosen], 4 + 2 * static_cast<uint32_t>(c.chosen));
        EXPECT_EQ(Thumbnail(file), spec.thumbnailBitmap) << c.chosen;
        EXPECT_EQ(_AC_Close(file), AC_RESULT_SUCCESS);
        // Reading the thumbnail must leave no temporary folder recorded once the file is closed.
        EXPECT_EQ(FolderCount(archive), -1);
        // The next round writes members under the same names, starting again at m0.
        for (const auto& member : members) fs::remove(member);
    }
}

TEST_F(PnoxRead, OpenRefusals)
{
    EXPECT_EQ(OpenFile(dir_ / "missing.pnox", AC_OM_READ, AC_RESULT_FILE_NOT_FOUND), nullptr);
    const fs::path empty = dir_ / "empty.pnox";
    // An archive without entries is reported like a file that does not exist. One that holds just
    // a text file opens normally below, with zero groups.
    PackFiles(empty, {});
    EXPECT_EQ(OpenFile(empty, AC_OM_READ, AC_RESULT_FILE_NOT_FOUND), nullptr);
    EXPECT_EQ(OpenFile(dir_ / "garbage.pnox", AC_OM_READ, AC_RESULT_FILE_NOT_FOUND), nullptr);

    WriteFile(dir_ / "notes.txt", "notes");
    const fs::path textOnly = dir_ / "text.pnox";
    PackFiles(textOnly, {dir_ / "notes.txt"});
    AC_HFILE file = OpenFile(textOnly);
    int32_t groups = -1;
    EXPECT_EQ(_AC_GetNumberOfGroup(file, &groups), AC_RESULT_SUCCESS);
    EXPECT_EQ(groups, 0);
    AC_HGROUP group = nullptr;
    EXPECT_EQ(_AC_GetGroup(file, 0, &group), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_Close(file), AC_RESULT_SUCCESS);

    // Extensions are compared exactly.
    fs::copy_file(textOnly, dir_ / "upper.PNOX");
    EXPECT_EQ(_AC_CanAccess(Wide(dir_ / "upper.PNOX").c_str()), 0);
    EXPECT_EQ(OpenFile(dir_ / "upper.PNOX", AC_OM_READ, AC_RESULT_INVALID_PARAM), nullptr);
    EXPECT_EQ(_AC_CanAccess(Wide(textOnly).c_str()), 1);
    EXPECT_EQ(_AC_CanAccess(Wide(dir_ / "missing.pnox").c_str()), 0);
}

TEST_F(PnoxRead, HostileEntriesFailTheGroupAndWriteNothingOutside)
{
    // The first two names both end one folder above the place of unpacking, the second by way of a
    // subfolder. The third is a link whose target lies in the test's own folder.
    const struct {
        const char* name;
        std::string link;
    } cases[] = {{"../escape.nox", ""}, {"sub/../../escape.nox", ""}, {"link.nox", (dir_ / "target.nox").string()}};
    int round = 0;
    for (const auto& c : cases) {
        const fs::path archive = dir_ / ("hostile" + std::to_string(round++) + ".pnox");
        WriteRawArchive(archive, c.name, c.link);
        // Opening succeeds because the entry name is enough to count a group. The refusal comes
        // when the group is requested and its member has to be unpacked.
        AC_HFILE file = OpenFile(archive);
        ASSERT_NE(file, nullptr) << c.name;
        int32_t groups = 0;
        EXPECT_EQ(_AC_GetNumberOfGroup(file, &groups), AC_RESULT_SUCCESS);
        ASSERT_EQ(groups, 1) << c.name;
        AC_HGROUP group = nullptr;
        EXPECT_EQ(_AC_GetGroup(file, 0, &group), AC_RESULT_FAILURE) << c.name;
        EXPECT_EQ(group, nullptr);
        // The failed group must leave no folder recorded, even though the file itself is still
        // open and has to be closed.
        EXPECT_EQ(FolderCount(archive), -1);
        EXPECT_EQ(_AC_Close(file), AC_RESULT_SUCCESS);
    }
    // Looks for stray files in the test's folder and its parent, and for a file created through
    // the link's target.
    EXPECT_FALSE(fs::exists(dir_.path().parent_path() / "escape.nox"));
    EXPECT_FALSE(fs::exists(dir_ / "escape.nox"));
    EXPECT_FALSE(fs::exists(dir_ / "target.nox"));
}

}  // namespace
