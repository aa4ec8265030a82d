// Writing and changing packed files and multi-area documents: members
// packed at close, appending, repacking only after the accessor's own
// writes, deleting members, and documents written whole.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXAccessor/Packing/MultiAreaGroups.h"
#include "NOXAccessor/Properties/SectionBody.h"
#include "NOXLoader/NoxSectionBodies.h"
#include "NOXAccessor/Packing/Packaging.h"
#include "NOXAccessor/Packing/TempFolders.h"
#include "NOXAccessor/tests/PackedTestSupport.h"
#include "Vordaldll/Vordal.h"
#include "tests/support/LogCapture.h"

namespace {

namespace fs = std::filesystem;
using namespace vordal::test;

// Fails without touching the archive or the sources, so whatever changes on disk during a close
// was done by the accessor.
PAL_Result FailingPacker(const wchar_t* const*, unsigned int, const wchar_t*) { return PAL_RESULT_FAIL; }

// The platform's packers again at the end of the scope.
class FailingPackers {
public:
    // The packers are set for the whole process, for both packer entries, hence the scoped object.
    FailingPackers() { vordal::nox::SetArchivePackers({&FailingPacker, &FailingPacker}); }
    // Two null entries bring the platform's packers back; without this a retried close in the same
    // test would fail too.
    ~FailingPackers() { vordal::nox::SetArchivePackers({nullptr, nullptr}); }
};

// EditInformation writes this text and CarriesEdit searches for it, so the two must share the
// constant.
constexpr char kEditedInformation[] = "<fileInformation>edited in place</fileInformation>";

// Edits the file information of area 0 of a group in the metainfo that is
// saved when changes are kept.
void EditInformation(AC_HGROUP group)
{
    // Changes only the metainfo held in memory. Whether the edit reaches a file depends on the
    // open mode and close mode of the caller's file handle.
    AC_HAREA area = nullptr;
    ASSERT_EQ(_AC_GetArea(group, 0, 0, &area), AC_RESULT_SUCCESS);
    CImageSetMetaInfo* metaInfo = NOX_AC_GetAreaInfoFromHandle(area)->pimage_set_meta_info;
    ASSERT_NE(metaInfo, nullptr);
    const std::string body = vordal::nox::XmlBody(kEditedInformation);
    // Allocated with new[] because the bytes are handed to UpdateSectionData; this helper does not
    // free them.
    auto* bytes = new unsigned char[body.size()];
    std::memcpy(bytes, body.data(), body.size());
    metaInfo->UpdateSectionData(NOXL_SECTION_FILE_INFORMATION, bytes, static_cast<int>(body.size()));
    // The edit has to come before the release, since a tile may be saved when its area is
    // released.
    EXPECT_EQ(_AC_ReleaseArea(area), AC_RESULT_SUCCESS);
}

// Whether area 0 of the group carries the edited file information.
bool CarriesEdit(AC_HGROUP group)
{
    // An area that cannot be opened also gives false, so only a true answer says something
    // definite about the text.
    AC_HAREA area = nullptr;
    if (_AC_GetArea(group, 0, 0, &area) != AC_RESULT_SUCCESS) return false;
    uint64_t size = 0;
    unsigned char* body =
        AC_GetSectionBody(NOX_AC_GetAreaInfoFromHandle(area)->pfile_info, NOXL_SECTION_FILE_INFORMATION, &size);
    // The string is built from the returned size rather than up to a terminator, and the null
    // check comes first because a missing section has no bytes to read.
    const bool edited = body != nullptr && std::string(reinterpret_cast<char*>(body), size).find(kEditedInformation) !=
                                               std::string::npos;
    // The caller owns the returned body; delete[] accepts null, so the missing section needs no
    // case of its own.
    delete[] body;
    _AC_ReleaseArea(area);
    return edited;
}

class PackedWrite : public PackedFiles {
protected:
    // a^CAM.nox and b^LSM.nox packed into x.pnox.
    fs::path TwoMemberArchive()
    {
        // The sources lie in a folder of their own, so files that the tests write directly into
        // dir_ cannot collide with them.
        const fs::path sources = dir_ / "sources";
        fs::create_directories(sources);
        const fs::path archive = dir_ / "x.pnox";
        // The order matters to the tests: group 0 is a^CAM.nox and group 1 is b^LSM.nox. The
        // widths 4 and 6 keep the two members different.
        PackFiles(archive, {WriteMember(sources / "a^CAM.nox", "Camera"), WriteMember(sources / "b^LSM.nox", "LSM", 6)});
        return archive;
    }
};

TEST_F(PackedWrite, NewArchiveHoldsEveryUnitOfTheAddedSets)
{
    // The main path goes through the host's entry points, while the refusals are checked on the
    // accessor's own _AC_ functions with the same handles.
    ASSERT_EQ(Initialize(), VORDA_RESULT_SUCCESS);
    const fs::path one = WriteMember(dir_ / "one.nox", "LSM");
    NoxImageSetSpec split = MemberSpec("Camera");
    // Two time points with one frame per unit spread the set over two files, which the check on
    // units.size() confirms.
    split.axes = {{"TIMELAPSE", 2}};
    split.framesPerUnit = {1, 1};
    const WrittenImageSet two = WriteImageSet(dir_ / "two.nox", split);
    ASSERT_EQ(two.units.size(), 2u);
    const fs::path archive = dir_ / "x.pnox";
    // A file already stands at the archive's path, so the later ReadFile shows that opening for
    // writing does not touch it before the close.
    WriteFile(archive, "old archive");

    VORDA_HANDLE accessor = nullptr;
    ASSERT_EQ(GetAccessorEx(Wide(archive).c_str(), &accessor), VORDA_RESULT_SUCCESS);
    ASSERT_EQ(Connect(accessor), VORDA_RESULT_SUCCESS);
    AC_HFILE file = nullptr;
    ASSERT_EQ(Open(accessor, Wide(archive).c_str(), AC_OM_WRITE, &file), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(ReadFile(archive), "old archive");
    AC_HGROUP first = nullptr;
    AC_HGROUP second = nullptr;
    ASSERT_EQ(AddGroup(accessor, file, Wide(one).c_str(), &first), VORDA_RESULT_SUCCESS);
    // Only the first unit is named, yet the archive must end up with both units of the set.
    ASSERT_EQ(AddGroup(accessor, file, Wide(two.units[0]).c_str(), &second), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(FolderCount(archive), 2);
    // The odd start value shows that _AC_AddArea reports success for index 0 without writing the
    // out handle. Index 1 is refused.
    AC_HAREA area = reinterpret_cast<AC_HAREA>(0x1);
    EXPECT_EQ(_AC_AddArea(first, 0, nullptr, nullptr, &area), AC_RESULT_SUCCESS);
    EXPECT_EQ(area, reinterpret_cast<AC_HAREA>(0x1));
    EXPECT_EQ(_AC_AddArea(first, 1, nullptr, nullptr, &area), AC_RESULT_INVALID_PARAM);
    // A name already queued is refused, nothing queued.
    AC_HGROUP again = nullptr;
    EXPECT_EQ(_AC_AddGroup(file, Wide(one).c_str(), &again), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_AddGroup(file, nullptr, &again), AC_RESULT_INVALID_PARAM);
    // Two entries are queued although three files will be packed: the split set counts once, and
    // the two refused calls added nothing.
    EXPECT_EQ(static_cast<tagFILE_HANDLE*>(file)->vfiles_to_pack.size(), 2u);
    EXPECT_EQ(ReleaseGroup(accessor, first), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(ReleaseGroup(accessor, second), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(Close(accessor, file), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(Disconnect(accessor), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(ReleaseAccessor(&accessor), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(Terminate(), VORDA_RESULT_SUCCESS);

    // Entries follow the order in which the groups were added, and within a set the order of its
    // units: one.nox, then the two units of two.nox.
    std::vector<std::wstring> expected = {L"one.nox"};
    for (const auto& unit : two.units) expected.push_back(Wide(unit.filename()));
    EXPECT_EQ(ArchiveNames(archive), expected);
    // A successful close takes the sources away, the unit that was never named included.
    EXPECT_FALSE(fs::exists(one));
    for (const auto& unit : two.units) EXPECT_FALSE(fs::exists(unit)) << unit;
    EXPECT_EQ(FolderCount(archive), -1);
}

TEST_F(PackedWrite, AppendAddsAMemberAndRefusesNamesAlreadyPacked)
{
    const fs::path archive = TwoMemberArchive();
    const fs::path added = WriteMember(dir_ / "c^CAM.nox", "Camera", 8);
    fs::create_directories(dir_ / "other");
    // Same file name as a packed member but in another folder, so a comparison of full paths would
    // miss the clash.
    const fs::path clash = WriteMember(dir_ / "other" / "a^CAM.nox", "Camera");
    AC_HFILE file = OpenFile(archive, AC_OM_APPEND);
    ASSERT_NE(file, nullptr);
    AC_HGROUP group = nullptr;
    // The refusal comes first on purpose: the same handle must still accept the next set.
    EXPECT_EQ(_AC_AddGroup(file, Wide(clash).c_str(), &group), AC_RESULT_INVALID_PARAM);
    ASSERT_EQ(_AC_AddGroup(file, Wide(added).c_str(), &group), AC_RESULT_SUCCESS);
    EXPECT_EQ(_AC_ReleaseGroup(group), AC_RESULT_SUCCESS);
    EXPECT_EQ(_AC_Close(file), AC_RESULT_SUCCESS);
    EXPECT_EQ(ArchiveNames(archive), (std::vector<std::wstring>{L"a^CAM.nox", L"b^LSM.nox", L"c^CAM.nox"}));
    EXPECT_FALSE(fs::exists(added));
    // The refused file was never queued, so the close must leave it where it is, unlike the added
    // one.
    EXPECT_TRUE(fs::exists(clash));

    // Appending to Nox files and documents is not supported.
    AC_HFILE refused = nullptr;
    // None of these files exist. The result depends on the name and the mode, and refused has to
    // stay null through all four calls.
    EXPECT_EQ(_AC_Open(Wide(dir_ / "y.nox").c_str(), AC_OM_APPEND, &refused), AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(_AC_Open(Wide(dir_ / "y.tav2info").c_str(), AC_OM_APPEND, &refused), AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(_AC_Open(Wide(dir_ / "y.PNOX").c_str(), AC_OM_APPEND, &refused), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_Open(Wide(dir_ / "y").c_str(), AC_OM_WRITE, &refused), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(refused, nullptr);
}

TEST_F(PackedWrite, FailedPackKeepsTheOldArchiveAndTheSources)
{
    const fs::path archive = TwoMemberArchive();
    // The order of the rows counts. Appending turns a, b into a, b, c; writing then replaces all
    // three with c alone. The other way round, the append would be refused because c^CAM.nox would
    // already be packed.
    const struct {
        int mode;
        std::vector<std::wstring> packed;
    } cases[] = {{AC_OM_APPEND, {L"a^CAM.nox", L"b^LSM.nox", L"c^CAM.nox"}}, {AC_OM_WRITE, {L"c^CAM.nox"}}};
    for (const auto& c : cases) {
        // Read again for each row, since the row before has changed the archive.
        const std::string before = ReadFile(archive);
        // Written again for each row, because the successful close of the row before removed it.
        const fs::path added = WriteMember(dir_ / "c^CAM.nox", "Camera");
        AC_HFILE file = OpenFile(archive, c.mode);
        AC_HGROUP group = nullptr;
        ASSERT_EQ(_AC_AddGroup(file, Wide(added).c_str(), &group), AC_RESULT_SUCCESS);
        EXPECT_EQ(_AC_ReleaseGroup(group), AC_RESULT_SUCCESS);
        {
            // Lives only in this block, so the platform's packers are back for the second close.
            const FailingPackers failing;
            EXPECT_EQ(_AC_Close(file), AC_RESULT_FAILURE) << c.mode;
        }
        // A failed pack must lose neither side: the old archive is unchanged byte for byte and the
        // source is still there to be packed again.
        EXPECT_EQ(ReadFile(archive), before) << c.mode;
        EXPECT_TRUE(fs::exists(added));
        // The handle stays open; a retried close packs.
        EXPECT_EQ(_AC_Close(file), AC_RESULT_SUCCESS) << c.mode;
        EXPECT_EQ(ArchiveNames(archive), c.packed) << c.mode;
        EXPECT_FALSE(fs::exists(added));
    }
    EXPECT_EQ(FolderCount(archive), -1);
}

TEST_F(PackedWrite, WriteHandleClosedWithoutGroupsRemovesTheArchive)
{
    const fs::path archive = TwoMemberArchive();
    AC_HFILE file = OpenFile(archive, AC_OM_WRITE);
    // Opening for writing alone removes nothing. The archive goes at the close, because no group
    // was added to put in a new one.
    EXPECT_TRUE(fs::exists(archive));
    EXPECT_EQ(_AC_Close(file), AC_RESULT_SUCCESS);
    EXPECT_FALSE(fs::exists(archive));
}

TEST_F(PackedWrite, CloseRepacksOnlyAfterTheAccessorWrote)
{
    const fs::path archive = TwoMemberArchive();
    const std::string original = ReadFile(archive);
    // The time is kept beside the bytes because a repack that happened to produce equal bytes
    // would pass a comparison of contents alone.
    const auto originalTime = fs::last_write_time(archive);

    // Mode 0 never repacks, whatever changed in the folder.
    AC_HFILE file = OpenFile(archive, AC_OM_READ);
    AC_HGROUP group = nullptr;
    ASSERT_EQ(_AC_GetGroup(file, 0, &group), AC_RESULT_SUCCESS);
    // Done while the file is open, since the temp folder is needed. Group 0 is the one held, so
    // the overwritten b^LSM.nox is the other member.
    WriteFile(fs::path(ToString(GetTempFolderPath(Wide(archive)))) / "b^LSM.nox", "changed behind its back");
    EXPECT_EQ(_AC_ReleaseGroup(group), AC_RESULT_SUCCESS);
    EXPECT_EQ(_AC_Close(file), AC_RESULT_SUCCESS);
    EXPECT_EQ(ReadFile(archive), original);

    // Another mode with nothing written leaves the archive as it was.
    file = OpenFile(archive, AC_OM_READ_WRITE);
    // No close mode is set here, so the edit is dropped and the accessor has written nothing that
    // would call for a repack.
    ASSERT_EQ(_AC_GetGroup(file, 1, &group), AC_RESULT_SUCCESS);
    EditInformation(group);
    EXPECT_EQ(_AC_ReleaseGroup(group), AC_RESULT_SUCCESS);
    EXPECT_EQ(_AC_Close(file), AC_RESULT_SUCCESS);
    EXPECT_EQ(ReadFile(archive), original);
    EXPECT_EQ(fs::last_write_time(archive), originalTime);

    // A member saved with close mode 1 is in the new archive.
    file = OpenFile(archive, AC_OM_READ_WRITE);
    // The only difference from the block before: the same edit is now saved, and the close has to
    // repack.
    ASSERT_EQ(_AC_SetCloseMode(file, 1), AC_RESULT_SUCCESS);
    ASSERT_EQ(_AC_GetGroup(file, 1, &group), AC_RESULT_SUCCESS);
    EditInformation(group);
    EXPECT_EQ(_AC_ReleaseGroup(group), AC_RESULT_SUCCESS);
    EXPECT_EQ(_AC_Close(file), AC_RESULT_SUCCESS);
    EXPECT_NE(ReadFile(archive), original);
    // Only the contents change; the member names and their order stay as they were.
    EXPECT_EQ(ArchiveNames(archive), (std::vector<std::wstring>{L"a^CAM.nox", L"b^LSM.nox"}));

    // Read through a new handle, so the edit has to come from the archive and not from the handle
    // that made it.
    file = OpenFile(archive, AC_OM_READ);
    ASSERT_EQ(_AC_GetGroup(file, 1, &group), AC_RESULT_SUCCESS);
    EXPECT_TRUE(CarriesEdit(group));
    EXPECT_EQ(_AC_ReleaseGroup(group), AC_RESULT_SUCCESS);
    EXPECT_EQ(_AC_Close(file), AC_RESULT_SUCCESS);
}

TEST_F(PackedWrite, DeletedMemberIsGoneFromTheRebuiltArchive)
{
    const fs::path archive = TwoMemberArchive();
    AC_HFILE file = OpenFile(archive, AC_OM_READ_WRITE);
    AC_HGROUP group = nullptr;
    ASSERT_EQ(_AC_GetGroup(file, 0, &group), AC_RESULT_SUCCESS);
    {
        LogCapture log;
        // A missing file or group gives UNSUPPORTED_OPERATION, not INVALID_PARAM, and is logged.
        // The group stays usable for the real deletion below.
        EXPECT_EQ(_AC_DeleteGroup(file, nullptr), AC_RESULT_UNSUPPORTED_OPERATION);
        EXPECT_EQ(_AC_DeleteGroup(nullptr, group), AC_RESULT_UNSUPPORTED_OPERATION);
        EXPECT_TRUE(log.Contains(L"FAILED TO DELETE GROUP :UNSUPPORTED_OPERATION."));
    }
    EXPECT_EQ(_AC_DeleteGroup(file, group), AC_RESULT_SUCCESS);
    // Deleting uses up the group handle. A later release is refused, so callers must not count on
    // releasing it.
    EXPECT_EQ(_AC_ReleaseGroup(group), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_Close(file), AC_RESULT_SUCCESS);
    EXPECT_EQ(ArchiveNames(archive), (std::vector<std::wstring>{L"b^LSM.nox"}));

    // Not a packed file.
    const fs::path plain = WriteMember(dir_ / "plain.nox", "LSM");
    file = OpenFile(plain);
    ASSERT_EQ(_AC_GetGroup(file, 0, &group), AC_RESULT_SUCCESS);
    EXPECT_EQ(_AC_DeleteGroup(file, group), AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(_AC_ReleaseGroup(group), AC_RESULT_SUCCESS);
    EXPECT_EQ(_AC_Close(file), AC_RESULT_SUCCESS);
}

TEST_F(PackedWrite, DocumentWrittenWholeAtClose)
{
    const fs::path document = dir_ / "new.tav2info";
    AC_HFILE file = OpenFile(document, AC_OM_WRITE);
    ASSERT_NE(file, nullptr);
    AC_HGROUP groups[2] = {};
    for (AC_HGROUP& group : groups) {
        // A group of a document is added without an image path, whereas a packed file refuses a
        // null path.
        ASSERT_EQ(_AC_AddGroup(file, nullptr, &group), AC_RESULT_SUCCESS);
        // Both groups get the same objectId "g" and must still be kept as two groups.
        const ParamList roi{{L"objectId", L"g"}, {L"enable", L"TRUE"}};
        // get() returns a pointer to const while the call takes a plain one, hence the cast.
        EXPECT_EQ(_AC_SetGroupCustomData(group, L"SingleAreaROI", const_cast<AC_PARAM*>(roi.get())),
                  AC_RESULT_SUCCESS);
        EXPECT_EQ(_AC_SetGroupCustomData(group, L"NoSuchKey", const_cast<AC_PARAM*>(roi.get())),
                  AC_RESULT_INVALID_PARAM);
        AC_HAREA area = nullptr;
        // As with packed files, area 0 is accepted without a handle being returned, so there is
        // nothing to release.
        EXPECT_EQ(_AC_AddArea(group, 0, nullptr, nullptr, &area), AC_RESULT_SUCCESS);
        EXPECT_EQ(area, nullptr);
    }
    // Passed as the text "10" and read back from the finished document as the number 10.0.
    const ParamList stage{{L"overlap", L"10"}};
    EXPECT_EQ(_AC_SetCustomData(file, L"Stage", const_cast<AC_PARAM*>(stage.get())), AC_RESULT_SUCCESS);
    CMN_VERSION_INFO version{};
    // The version is already known while the document is still open for writing, before the close.
    EXPECT_EQ(_AC_GetFileVersion(file, &version), AC_RESULT_SUCCESS);
    EXPECT_EQ(version.base.unMajor, 2);
    for (AC_HGROUP group : groups) EXPECT_EQ(_AC_ReleaseGroup(group), AC_RESULT_SUCCESS);
    EXPECT_EQ(_AC_Close(file), AC_RESULT_SUCCESS);

    // The finished file is read with the document reader and without a file handle, so the checks
    // rest on what was written to disk.
    std::unique_ptr<CWexoProperties> model;
    ASSERT_EQ(ReadMultiAreaDocument(Wide(document), model), MultiAreaRead::kRead);
    EXPECT_EQ(model->getElement(), 2);
    EXPECT_EQ(model->getStage().getOverlap(), 10.0);

    // Custom data of a file that is not a document being written.
    const fs::path plain = WriteMember(dir_ / "plain.nox", "LSM");
    // The same calls on an image set opened for reading are refused one by one, and the handle
    // must stay good enough for the next call and the close.
    file = OpenFile(plain);
    EXPECT_EQ(_AC_SetCustomData(file, L"Stage", const_cast<AC_PARAM*>(stage.get())), AC_RESULT_UNSUPPORTED_OPERATION);
    AC_HGROUP group = nullptr;
    ASSERT_EQ(_AC_GetGroup(file, 0, &group), AC_RESULT_SUCCESS);
    EXPECT_EQ(_AC_SetGroupCustomData(group, L"Area", nullptr), AC_RESULT_UNSUPPORTED_OPERATION);
    AC_HGROUP added = nullptr;
    EXPECT_EQ(_AC_AddGroup(file, nullptr, &added), AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(_AC_ReleaseGroup(group), AC_RESULT_SUCCESS);
    EXPECT_EQ(_AC_Close(file), AC_RESULT_SUCCESS);
}

TEST_F(PackedWrite, DocumentReadWriteCloseRepacksOnlyItsOwnArchives)
{
    const fs::path archives[] = {dir_ / "mine.pnox", dir_ / "theirs.pnox"};
    for (const auto& archive : archives) {
        // Both archives get a member of the same name, so only the archive's own path can tell
        // their temp folders apart. The source is removed after packing, so later reads can only
        // find the packed copy.
        const fs::path source = WriteMember(dir_ / "m^X.nox", "LSM");
        PackFiles(archive, {source});
        fs::remove(source);
    }
    const fs::path mine = dir_ / "mine.tav2info";
    const fs::path theirs = dir_ / "theirs.tav2info";
    // The area names its archive by file name alone; the archive lies in the same folder as the
    // document.
    WriteDocument(mine, {{true, 1, 1, {{L"mine.pnox"}}}});
    WriteDocument(theirs, {{true, 1, 1, {{L"theirs.pnox"}}}});
    const std::string mineBefore = ReadFile(archives[0]);
    const std::string theirsBefore = ReadFile(archives[1]);

    // Both documents stay open together, so the close of one has the chance to repack the archive
    // of the other.
    AC_HFILE mineFile = OpenFile(mine, AC_OM_READ_WRITE);
    AC_HFILE theirsFile = OpenFile(theirs, AC_OM_READ_WRITE);
    ASSERT_NE(mineFile, nullptr);
    ASSERT_NE(theirsFile, nullptr);
    // A tile of theirs saved at area release, with close mode 1.
    ASSERT_EQ(_AC_SetCloseMode(theirsFile, 1), AC_RESULT_SUCCESS);
    AC_HGROUP group = nullptr;
    ASSERT_EQ(_AC_GetGroup(theirsFile, 0, &group), AC_RESULT_SUCCESS);
    EditInformation(group);
    EXPECT_EQ(_AC_ReleaseGroup(group), AC_RESULT_SUCCESS);

    // At this point theirs already holds a saved change. Closing mine must repack neither archive:
    // its own has no change, and the other belongs to a document still open.
    EXPECT_EQ(_AC_Close(mineFile), AC_RESULT_SUCCESS);
    EXPECT_EQ(ReadFile(archives[0]), mineBefore);
    EXPECT_EQ(ReadFile(archives[1]), theirsBefore);
    // Only the close of the document that made the change brings it into the archive.
    EXPECT_EQ(_AC_Close(theirsFile), AC_RESULT_SUCCESS);
    EXPECT_NE(ReadFile(archives[1]), theirsBefore);

    theirsFile = OpenFile(theirs);
    ASSERT_EQ(_AC_GetGroup(theirsFile, 0, &group), AC_RESULT_SUCCESS);
    EXPECT_TRUE(CarriesEdit(group));
    EXPECT_EQ(_AC_ReleaseGroup(group), AC_RESULT_SUCCESS);
    EXPECT_EQ(_AC_Close(theirsFile), AC_RESULT_SUCCESS);
    // With every handle closed, neither archive may keep an entry for its temp folder.
    EXPECT_EQ(FolderCount(archives[0]), -1);
    EXPECT_EQ(FolderCount(archives[1]), -1);
}

}  // namespace
