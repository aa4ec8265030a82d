// Multi-area documents (.tav2info) opened for reading: groups and keys,
// tiles from plain Nox files and from packed ones, grid sizes and
// positions, shared archive folders, the file check and refusals.
#include <filesystem>
#include <string>
#include <vector>

#include "NOXAccessor/Packing/TempFolders.h"
#include "NOXAccessor/tests/PackedTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

namespace fs = std::filesystem;
using namespace vordal::test;

// Matches part of a message, so a caller can leave off text that varies between machines, such as
// the current directory.
bool Logged(const LogCapture& log, const std::wstring& part)
{
    for (const LogRecord& record : log.Records()) {
        if (record.message.find(part) != std::wstring::npos) return true;
    }
    return false;
}

// Reads the map inside the handle directly. The keys come in the map's own order, so comparing
// with a vector checks the order as well as the content. A key is the group's index in the
// document, then 0 for a plain file or the archive member counted from 1, then the area's index.
std::vector<std::wstring> Keys(AC_HFILE file)
{
    std::vector<std::wstring> keys;
    for (const auto& [key, path] : static_cast<tagFILE_HANDLE*>(file)->map_members) keys.push_back(key);
    return keys;
}

class MultiAreaRead : public PackedFiles {
protected:
    // Three members of widths 4, 6 and 8 in an archive.
    fs::path ArchiveOfThree(const std::string& name)
    {
        // A source folder for each archive name keeps the equally named members of two archives
        // apart.
        const fs::path sources = dir_ / (name + "-sources");
        fs::create_directories(sources);
        std::vector<fs::path> members;
        for (uint32_t i = 0; i < 3; ++i) {
            members.push_back(WriteMember(sources / ("m" + std::to_string(i) + "^X.nox"), "LSM", 4 + 2 * i));
        }
        const fs::path archive = dir_ / (name + ".pnox");
        PackFiles(archive, members);
        return archive;
    }
};

// Six tiles of 512 by 512 are laid out three across and two down. Tiles start 486 apart, so
// neighbours share 26 pixels. A tile with a neighbour after it is reported only up to where that
// one starts; the last in a row or column keeps its full 512. The whole image is therefore 972 +
// 512 = 1484 wide and 486 + 512 = 998 high.
TEST_F(MultiAreaRead, GridOfTilesSizesAndPositions)
{
    DocumentGroup group{true, 3, 2, {}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            const std::string name = "tile" + std::to_string(x) + std::to_string(y) + ".nox";
            WriteMember(dir_ / name, "LSM", 512, 512);
            // Row by row, x fastest; the index arithmetic further down depends on this order.
            group.areas.push_back({Utf8ToUtf16(name), x, y});
        }
    }
    const fs::path document = dir_ / "grid.tav2info";
    WriteDocument(document, {group}, 10);
    EXPECT_EQ(_AC_CanAccess(Wide(document).c_str()), 1);
    AC_HFILE file = OpenFile(document);
    ASSERT_NE(file, nullptr);
    int32_t groups = 0;
    EXPECT_EQ(_AC_GetNumberOfGroup(file, &groups), AC_RESULT_SUCCESS);
    EXPECT_EQ(groups, 1);
    AC_HGROUP handle = nullptr;
    ASSERT_EQ(_AC_GetGroup(file, 0, &handle), AC_RESULT_SUCCESS);
    int32_t areas = 0;
    EXPECT_EQ(_AC_GetNumberOfArea(handle, 0, &areas), AC_RESULT_SUCCESS);
    EXPECT_EQ(areas, 6);
    CMN_RECT rect{};
    EXPECT_EQ(_AC_GetLevelImageSize(handle, 0, &rect), AC_RESULT_SUCCESS);
    EXPECT_EQ(rect.x, 0u);
    EXPECT_EQ(rect.width, 1484u);
    EXPECT_EQ(rect.height, 998u);
    // Level 0 is the only one this group offers.
    EXPECT_EQ(_AC_GetLevelImageSize(handle, 1, &rect), AC_RESULT_INVALID_PARAM);
    const uint64_t xs[] = {0, 486, 972};
    const uint64_t widths[] = {486, 486, 512};
    for (uint64_t index = 0; index < 6; ++index) {
        AC_HAREA area = nullptr;
        ASSERT_EQ(_AC_GetArea(handle, 0, index, &area), AC_RESULT_SUCCESS);
        EXPECT_EQ(_AC_GetAreaPosition(area, &rect), AC_RESULT_SUCCESS);
        // Index 4, for example, is column 1 of row 1: x 486, width 486, y 486, height 512.
        EXPECT_EQ(rect.x, xs[index % 3]) << index;
        EXPECT_EQ(rect.width, widths[index % 3]) << index;
        EXPECT_EQ(rect.y, index < 3 ? 0u : 486u) << index;
        EXPECT_EQ(rect.height, index < 3 ? 486u : 512u) << index;
        EXPECT_EQ(_AC_ReleaseArea(area), AC_RESULT_SUCCESS);
    }
    AC_HAREA area = nullptr;
    EXPECT_EQ(_AC_GetArea(handle, 0, 6, &area), AC_RESULT_INVALID_PARAM);
    CMN_VERSION_INFO version{};
    EXPECT_EQ(_AC_GetFileVersion(file, &version), AC_RESULT_SUCCESS);
    EXPECT_EQ(version.base.unMajor, vordal::nox::kNewFileVersion.base.unMajor);
    uint32_t size = 0;
    // Without a buffer the call only reports the size, which equals that of a single tile's
    // thumbnail.
    EXPECT_EQ(_AC_GetThumbnailData(file, nullptr, 0, &size), AC_RESULT_SUCCESS);
    EXPECT_EQ(size, MemberSpec("LSM", 512, 512).thumbnailBitmap.size());
    EXPECT_EQ(_AC_ReleaseGroup(handle), AC_RESULT_SUCCESS);
    EXPECT_EQ(_AC_Close(file), AC_RESULT_SUCCESS);
}

// A disabled group still uses up its number in the keys, which is why they start with 1 here. The
// group index passed to _AC_GetGroup counts enabled groups only, so index 0 reaches the document's
// second group and index 1 is already out of range.
TEST_F(MultiAreaRead, DisabledGroupsAreSkippedInTheKeys)
{
    WriteMember(dir_ / "a.nox", "LSM");
    WriteMember(dir_ / "b.nox", "LSM", 6);
    const fs::path document = dir_ / "skip.tav2info";
    WriteDocument(document, {{false, 1, 1, {{L"a.nox"}}}, {true, 2, 1, {{L"a.nox", 0, 0}, {L"b.nox", 1, 0}}}});
    AC_HFILE file = OpenFile(document);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Keys(file), (std::vector<std::wstring>{L"1_0_0", L"1_0_1"}));
    EXPECT_EQ(static_cast<tagFILE_HANDLE*>(file)->ngroup_count, 1u);
    AC_HGROUP group = nullptr;
    ASSERT_EQ(_AC_GetGroup(file, 0, &group), AC_RESULT_SUCCESS);
    AC_HAREA area = nullptr;
    ASSERT_EQ(_AC_GetArea(group, 0, 1, &area), AC_RESULT_SUCCESS);
    // Only b.nox has width 6, so this proves which file the second area came from.
    EXPECT_EQ(NOX_AC_GetAreaInfoFromHandle(area)->pimage_size->value.point.x, 6);
    EXPECT_EQ(_AC_ReleaseArea(area), AC_RESULT_SUCCESS);
    AC_HGROUP none = nullptr;
    EXPECT_EQ(_AC_GetGroup(file, 1, &none), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_ReleaseGroup(group), AC_RESULT_SUCCESS);
    EXPECT_EQ(_AC_Close(file), AC_RESULT_SUCCESS);
}

// A document group whose areas are archives is split by member: group g holds member g - 1 of each
// archive, one area per archive. Two archives of three members thus give three groups of two
// areas, and the plain file's group in front makes four.
TEST_F(MultiAreaRead, ArchiveAreasMakeOneGroupPerMember)
{
    WriteMember(dir_ / "plain.nox", "LSM");
    const fs::path first = ArchiveOfThree("first");
    const fs::path second = ArchiveOfThree("second");
    const fs::path document = dir_ / "packed.tav2info";
    WriteDocument(document, {{true, 1, 1, {{L"plain.nox"}}}, {true, 2, 1, {{L"first.pnox", 0, 0}, {L"second.pnox", 1, 0}}}});
    EXPECT_EQ(_AC_CanAccess(Wide(document).c_str()), 1);
    AC_HFILE file = OpenFile(document);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(Keys(file), (std::vector<std::wstring>{L"0_0_0", L"1_1_0", L"1_1_1", L"1_2_0", L"1_2_1", L"1_3_0",
                                                     L"1_3_1"}));
    // The count is 1 for an archive although three of its members are in use: it follows the open
    // document, not the members.
    EXPECT_EQ(FolderCount(first), 1);
    EXPECT_EQ(FolderCount(second), 1);
    int32_t groups = 0;
    EXPECT_EQ(_AC_GetNumberOfGroup(file, &groups), AC_RESULT_SUCCESS);
    EXPECT_EQ(groups, 4);
    for (int g = 1; g <= 3; ++g) {
        AC_HGROUP group = nullptr;
        ASSERT_EQ(_AC_GetGroup(file, g, &group), AC_RESULT_SUCCESS);
        int32_t areas = 0;
        EXPECT_EQ(_AC_GetNumberOfArea(group, 0, &areas), AC_RESULT_SUCCESS);
        EXPECT_EQ(areas, 2);
        for (uint64_t a = 0; a < 2; ++a) {
            AC_HAREA area = nullptr;
            ASSERT_EQ(_AC_GetArea(group, 0, a, &area), AC_RESULT_SUCCESS);
            // Member g - 1 of archive a: width 4, 6 or 8.
            EXPECT_EQ(NOX_AC_GetAreaInfoFromHandle(area)->pimage_size->value.point.x, 2 + 2 * g);
            EXPECT_EQ(_AC_ReleaseArea(area), AC_RESULT_SUCCESS);
        }
        EXPECT_EQ(_AC_ReleaseGroup(group), AC_RESULT_SUCCESS);
    }
    // Taken before the close, because the path is needed afterwards to see that the folder has
    // gone from disk.
    const std::wstring folder = GetTempFolderPath(Wide(first));
    EXPECT_EQ(_AC_Close(file), AC_RESULT_SUCCESS);
    // A count of -1 goes with a folder that is no longer kept, as opposed to one with users left.
    EXPECT_EQ(FolderCount(first), -1);
    EXPECT_EQ(FolderCount(second), -1);
    EXPECT_FALSE(fs::exists(ToString(folder)));
}

// The temporary folder is counted per open document. The second open finds the same folder and
// raises the count to 2; the first close lowers it to 1 and must leave the files, and the last
// close removes them.
TEST_F(MultiAreaRead, DocumentsSharingAnArchiveUnpackItOnce)
{
    const fs::path archive = ArchiveOfThree("shared");
    const fs::path one = dir_ / "one.tav2info";
    const fs::path two = dir_ / "two.tav2info";
    WriteDocument(one, {{true, 1, 1, {{L"shared.pnox"}}}});
    WriteDocument(two, {{true, 1, 1, {{L"shared.pnox"}}}});
    AC_HFILE first = OpenFile(one);
    // Read between the two opens, so that the comparison below can tell reuse from a second
    // unpacking.
    const std::wstring folder = GetTempFolderPath(Wide(archive));
    AC_HFILE second = OpenFile(two);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetTempFolderPath(Wide(archive)), folder);
    EXPECT_EQ(FolderCount(archive), 2);
    EXPECT_EQ(_AC_Close(first), AC_RESULT_SUCCESS);
    EXPECT_EQ(FolderCount(archive), 1);
    EXPECT_TRUE(fs::is_directory(ToString(folder)));
    EXPECT_EQ(_AC_Close(second), AC_RESULT_SUCCESS);
    EXPECT_EQ(FolderCount(archive), -1);
    EXPECT_FALSE(fs::exists(ToString(folder)));
}

// Goes through the refusals from the file check to the close. Each log capture has a scope of its
// own, so a message from one case cannot satisfy the next.
TEST_F(MultiAreaRead, FileCheckAndOpenRefusals)
{
    WriteMember(dir_ / "a.nox", "LSM");
    const fs::path unreadable = dir_ / "unreadable.tav2info";
    WriteDocument(unreadable, {{true, 1, 1, {{L"a.nox"}, {L"missing.nox"}}}});
    {
        LogCapture log;
        EXPECT_EQ(_AC_CanAccess(Wide(unreadable).c_str()), 0);
        // The expected text ends at the opening quote, since the directory that follows depends on
        // where the tests run.
        EXPECT_TRUE(Logged(log, L"_waccess('" + Wide(dir_ / "missing.nox") + L"') failed. Current dir is '"));
    }
    // The last area is an archive: accepted without being opened.
    WriteFile(dir_ / "not-really.pnox", "not an archive");
    const fs::path lastPacked = dir_ / "last-packed.tav2info";
    WriteDocument(lastPacked, {{true, 1, 1, {{L"a.nox"}, {L"not-really.pnox"}}}});
    EXPECT_EQ(_AC_CanAccess(Wide(lastPacked).c_str()), 1);

    // One path climbs out of the document's folder and the other is absolute. The check answers 0
    // for both, and opening reports a corrupt file instead of a missing one.
    for (const wchar_t* name : {L"../x.nox", L"/abs/x.nox"}) {
        const fs::path escaping = dir_ / "escaping.tav2info";
        WriteDocument(escaping, {{true, 1, 1, {{L"a.nox"}, {name}}}});
        LogCapture log;
        EXPECT_EQ(_AC_CanAccess(Wide(escaping).c_str()), 0) << name;
        EXPECT_EQ(OpenFile(escaping, AC_OM_READ, AC_RESULT_FILE_CORRUPT), nullptr) << name;
        EXPECT_TRUE(Logged(log, name)) << name;
    }

    const fs::path good = dir_ / "good.tav2info";
    WriteDocument(good, {{true, 1, 1, {{L"a.nox"}}}});
    // The content is a copy of a valid document, so the refusal can only come from the upper-case
    // extension.
    fs::copy_file(good, dir_ / "a.TAV2INFO");
    EXPECT_EQ(_AC_CanAccess(Wide(dir_ / "a.TAV2INFO").c_str()), 0);
    EXPECT_EQ(OpenFile(dir_ / "a.TAV2INFO", AC_OM_READ, AC_RESULT_INVALID_PARAM), nullptr);

    {
        LogCapture log;
        EXPECT_EQ(OpenFile(dir_ / "missing.tav2info", AC_OM_READ, AC_RESULT_FILE_NOT_FOUND), nullptr);
        EXPECT_TRUE(Logged(log, L"FILE OPEN FAILED"));
    }
    // Cut off inside the first tag, so the file is found but cannot be parsed.
    WriteFile(dir_ / "broken.tav2info", "<wexo:properties");
    {
        LogCapture log;
        EXPECT_EQ(OpenFile(dir_ / "broken.tav2info", AC_OM_READ, AC_RESULT_DESERIALIZATION_FAILED), nullptr);
        EXPECT_TRUE(Logged(log, L"TAV FILE DESERIALIZATION FAILED"));
    }
    // A model without groups closes with 1 and stays open.
    tagFILE_HANDLE* record = new tagFILE_HANDLE();
    // Built by hand to get a multi-area handle with no group list. It is registered so that
    // _AC_Close meets it as it would an opened file.
    record->nfile_kind = NOX_FILE_KIND_TAV2INFO;
    record->bmulti_area = true;
    RegisterFileHandle(record);
    {
        LogCapture log;
        EXPECT_EQ(_AC_Close(record), AC_RESULT_INVALID_PARAM);
        EXPECT_TRUE(Logged(log, L"Error: groupList == NULL"));
    }
    // The failed close leaves the record to the test, which takes it out of the register before
    // deleting it; the other order would leave a dangling pointer there.
    UnregisterFileHandle(record);
    delete record;
}

}  // namespace
