// Frames of stored Nox files rewritten through a read-write open: the
// temporary unit that takes the file's place with close mode 1 or goes with
// any other, the frame properties copied from the source, and what a failed
// rename leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "NOXAccessor/Files/FileRetry.h"
#include "NOXAccessor/Writing/UnitReplacement.h"
#include "NOXAccessor/tests/WriteTestSupport.h"
#include "NOXAccessor/XmlGenerator/Model/FrameData.h"
#include "tests/support/TempDir.h"

using namespace vordal::test;
namespace fs = std::filesystem;
namespace nox = vordal::nox;

namespace {

// Writes a stored set into a temporary folder, opens it read-write, rewrites frames and checks the
// folder and the bytes after the area is released. The first write to an image creates a temporary
// unit beside the stored files, at the path kept in the area. ReleaseArea then decides its fate: 1
// puts it in the place of the whole set, 0 deletes it. The tests compare folder listings and file
// contents from before and after, and one walks the raw blocks of the result. The retry pause and
// the rename function are process-wide hooks that the fixture puts back.
constexpr int kTimes = 3;
constexpr int kSlices = 2;
// The expected texts in the first test spell these numbers out as 16 and 6, so they have to change
// together.
constexpr int32_t kEditedWidth = 16;
constexpr int32_t kEditedHeight = 6;
// Header, then section type and the two version records of a frame block.
constexpr size_t kFirstVersionAt = 12;
// A version record is four 32-bit numbers, so the first one runs from 12 to 28 and the second from
// 28 to 44.
constexpr size_t kSecondVersionAt = 28;
constexpr size_t kFrameTextAt = 48;

// The frame-properties text of a builder key "zZtT_0_1": its Z and time
// positions.
std::string FrameText(const std::string& key)
{
    int z = 0;
    int t = 0;
    // "z2t3_0_1" gives Z 2 and time 3, and scanning stops at the underscore. The numbers go into
    // the frame as they stand in the key, with no shift to a count from 0.
    EXPECT_EQ(std::sscanf(key.c_str(), "z%dt%d", &z, &t), 2) << key;
    CFrameData frame;
    frame.axisPositions = {{"ZSTACK", z}, {"TIMELAPSE", t}};
    frame.creationDateTime = "2020-01-02T03:04:05+00:00";
    return FramePropertiesXml(NOXW_DEVICE_LSM, key, frame, {});
}

// Z 2 x T 3 of two plain channels in three units, real frame texts.
NoxImageSetSpec StoredSpec()
{
    NoxImageSetSpec spec = ZtSpec();
    spec.channels[1].codec = "NONE";
    // Three units of two frames hold the 3 x 2 = 6 positions, stored as x.nox, x_00001 and
    // x_00002.
    spec.framesPerUnit = {2, 2, 2};
    // The stored text is made from the key alone, so a test can call FrameText with the same key
    // to get the source text again.
    spec.framePropertiesBody = [](const std::string& key) { return nox::XmlBody(FrameText(key)); };
    return spec;
}

// The files of the folder, without the lock file a session holds while it
// writes frames.
std::vector<std::string> FolderEntries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() != ".lock") names.push_back(entry.path().filename());
    }
    // A directory is listed in no fixed order, so sorting is what makes the lists comparable.
    // "x.nox" comes before "x_00001" because '.' sorts before '_'.
    std::sort(names.begin(), names.end());
    return names;
}

// Every "<commonframe:position>" text of a frame text, in order.
std::vector<std::string> Positions(const std::string& text)
{
    static const std::string open = "<commonframe:position>";
    std::vector<std::string> found;
    for (size_t at = text.find(open); at != std::string::npos; at = text.find(open, at + 1)) {
        // Takes what lies between the tag and the next '<': "<commonframe:position>2</" gives "2".
        found.push_back(text.substr(at + open.size(), text.find('<', at + open.size()) - at - open.size()));
    }
    return found;
}

// Nonzero stands for failure. No file is touched, so what is found afterwards is what the release
// itself left.
int FailingRename(const wchar_t*, const wchar_t*) { return 1; }

// New bytes of a channel's frame at (t, z).
std::string NewBytes(int channel, int t, int z) { return FrameBytes(kWriteFrameSize, channel + 10, t, z); }

// Every frame of both channels, new bytes in two fragments each.
void RewriteAll(StoredNoxFile& file)
{
    // A failed ASSERT in here ends this helper only; the calling test goes on.
    for (int t = 0; t < kTimes; ++t) {
        for (int z = 0; z < kSlices; ++z) {
            for (int channel = 1; channel <= 2; ++channel) {
                const std::wstring id = L"CH" + std::to_wstring(channel);
                ASSERT_EQ(AccessorFile::Write(file.Image(id.c_str(), t, z), NewBytes(channel, t, z), 2),
                          AC_RESULT_SUCCESS);
            }
        }
    }
}

class NoxRewrite : public ::testing::Test {
protected:
    // Replaces the wait between retries with nothing, so a failing rename does not slow the tests,
    // and keeps the previous function for TearDown.
    void SetUp() override { m_pause = nox::SetRetryPause([](unsigned) {}); }
    // Runs after a fatal failure too. Without it a failing rename set by one test would stay in
    // force for the tests after it.
    void TearDown() override
    {
        nox::SetRetryPause(m_pause);
        nox::SetUnitRename(nullptr);
    }

    fs::path WriteStored(const NoxImageSetSpec& spec = StoredSpec())
    {
        WriteImageSet(m_dir / "x.nox", spec);
        return m_dir / "x.nox";
    }
    // Contents in name order, without the names. Equal results mean the same number of files with
    // the same bytes.
    std::vector<std::string> SetBytes() const
    {
        std::vector<std::string> bytes;
        for (const std::string& name : FolderEntries(m_dir.path())) bytes.push_back(FileBytes(m_dir / name));
        return bytes;
    }

    TempDir m_dir;
    nox::RetryPause m_pause = nullptr;
};

}  // namespace

TEST_F(NoxRewrite, AllFramesOfThreeUnitsBecomeOneUnitWithCopiedFrameProperties)
{
    const fs::path path = WriteStored();
    ASSERT_EQ(FolderEntries(m_dir.path()), (std::vector<std::string>{"x.nox", "x_00001", "x_00002"}));
    {
        StoredNoxFile file(path, AC_OM_READ_WRITE);
        // What an "ImageSize" edit leaves on the area.
        file.area().image_definition.nwidth = kEditedWidth;
        file.area().image_definition.nheight = kEditedHeight;
        RewriteAll(file);
        // Until the area is released the stored set stays.
        EXPECT_EQ(FolderEntries(m_dir.path()).size(), 4u);
        // Close mode 1: the temporary unit, the fourth file counted above, takes the name x.nox
        // and the two continuation units go.
        ASSERT_EQ(file.ReleaseArea(1), AC_RESULT_SUCCESS);
        ASSERT_EQ(file.Close(), AC_RESULT_SUCCESS);
    }
    EXPECT_EQ(FolderEntries(m_dir.path()), std::vector<std::string>{"x.nox"});
    {
        ReadBack read(path);
        ASSERT_EQ(read.opened(), AC_RESULT_SUCCESS);
        for (int t = 0; t < kTimes; ++t) {
            for (int z = 0; z < kSlices; ++z) {
                EXPECT_EQ(read.Frame(L"CH1", t, z), NewBytes(1, t, z)) << t << "," << z;
                EXPECT_EQ(read.Frame(L"CH2", t, z), NewBytes(2, t, z)) << t << "," << z;
            }
        }
    }
    const std::string unit = FileBytes(path);
    std::vector<std::string> texts;
    for (const WrittenBlock& block : UnitBlocksOf(unit)) {
        if (block.type != nox::kBlockFrameProperties) continue;
        SCOPED_TRACE(texts.size());
        // The four numbers of the first record are expected as 2, 1, 1, 1 and those of the second
        // as 1, 1, 1, 1.
        for (size_t part = 0; part < 4; ++part) {
            EXPECT_EQ(I32At(unit, block.offset + kFirstVersionAt + 4 * part), part == 0 ? 2 : 1);
            EXPECT_EQ(I32At(unit, block.offset + kSecondVersionAt + 4 * part), 1);
        }
        // bodySize leaves out the first 8 bytes of the block, so the block is bodySize + 8 long
        // and the text is what remains after the first 48. A bodySize of 1040 gives 1048 - 48 =
        // 1000 characters.
        texts.push_back(unit.substr(block.offset + kFrameTextAt, static_cast<size_t>(block.bodySize) + 8 - kFrameTextAt));
    }
    const NoxImageSetSpec spec = StoredSpec();
    // Twelve images were written but the two channels of a position share one properties block,
    // which makes six. The check also guards the indexing below.
    ASSERT_EQ(texts.size(), static_cast<size_t>(kTimes * kSlices));
    for (size_t frame = 0; frame < texts.size(); ++frame) {
        const std::string key = ImageSetFrameKey(spec, static_cast<int>(frame));
        SCOPED_TRACE(key);
        const std::string& text = texts[frame];
        EXPECT_NE(text.find("id=\"" + key + "\""), std::string::npos) << text;
        // Width and height come from the edited area, while the id above and the positions below
        // match the stored text.
        EXPECT_NE(text.find("<base:width>16</base:width>"), std::string::npos) << text;
        EXPECT_NE(text.find("<base:height>6</base:height>"), std::string::npos) << text;
        EXPECT_EQ(Positions(text), Positions(FrameText(key)));
        // Two empty lists would compare equal, so this makes sure that there were positions to
        // compare.
        EXPECT_FALSE(Positions(text).empty());
    }
}

TEST_F(NoxRewrite, AnotherCloseModeLeavesTheFileAndDeletesTheUnit)
{
    const fs::path path = WriteStored();
    const std::vector<std::string> before = SetBytes();
    {
        StoredNoxFile file(path, AC_OM_READ_WRITE);
        ASSERT_EQ(AccessorFile::Write(file.Image(L"CH1", 0, 0), NewBytes(1, 0, 0)), AC_RESULT_SUCCESS);
        // Copied while the area is still there, because the path is needed after the release.
        const std::wstring unit = file.area().strtemp_file_path;
        EXPECT_TRUE(fs::exists(unit));
        ASSERT_EQ(file.ReleaseArea(0), AC_RESULT_SUCCESS);
        EXPECT_FALSE(fs::exists(unit));
        ASSERT_EQ(file.Close(), AC_RESULT_SUCCESS);
    }
    EXPECT_EQ(FolderEntries(m_dir.path()), (std::vector<std::string>{"x.nox", "x_00001", "x_00002"}));
    EXPECT_EQ(SetBytes(), before);
}

TEST_F(NoxRewrite, TwoEditorsWriteDifferentUnits)
{
    const fs::path path = WriteStored();
    const std::vector<std::string> before = SetBytes();
    // Both sessions are open on the same file at once, and both write the same frame, so the unit
    // names can't differ because of the frame.
    StoredNoxFile first(path, AC_OM_READ_WRITE);
    StoredNoxFile second(path, AC_OM_READ_WRITE);
    ASSERT_EQ(AccessorFile::Write(first.Image(L"CH1", 0, 0), NewBytes(1, 0, 0)), AC_RESULT_SUCCESS);
    ASSERT_EQ(AccessorFile::Write(second.Image(L"CH1", 0, 0), NewBytes(1, 0, 0)), AC_RESULT_SUCCESS);
    const std::wstring one = first.area().strtemp_file_path;
    const std::wstring other = second.area().strtemp_file_path;
    EXPECT_NE(one, other);
    EXPECT_TRUE(fs::exists(one));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_EQ(first.ReleaseArea(0), AC_RESULT_SUCCESS);
    EXPECT_EQ(second.ReleaseArea(0), AC_RESULT_SUCCESS);
    EXPECT_FALSE(fs::exists(one));
    EXPECT_FALSE(fs::exists(other));
    EXPECT_EQ(SetBytes(), before);
}

TEST_F(NoxRewrite, FailedRenameKeepsTheStoredUnitsAndTheArea)
{
    const fs::path path = WriteStored();
    const std::vector<std::string> before = SetBytes();
    StoredNoxFile file(path, AC_OM_READ_WRITE);
    ASSERT_EQ(AccessorFile::Write(file.Image(L"CH1", 1, 1), NewBytes(1, 1, 1)), AC_RESULT_SUCCESS);
    const std::wstring unit = file.area().strtemp_file_path;
    // Set after the write, so the unit is complete in every other way and the replacement is the
    // one step that fails.
    nox::SetUnitRename(&FailingRename);
    EXPECT_EQ(file.ReleaseArea(1), AC_RESULT_WRITE_FAILED);
    // The area is still registered, which is what lets the caller release it a second time.
    EXPECT_TRUE(g_HAreaHandleRegGCVect.Search(&file.area()));
    EXPECT_TRUE(fs::exists(unit));
    fs::path kept(unit);
    std::vector<std::string> stored = FolderEntries(m_dir.path());
    // The temporary unit is still in the folder under a name the test can't predict, so it is
    // taken out before the comparison.
    stored.erase(std::remove(stored.begin(), stored.end(), kept.filename().string()), stored.end());
    EXPECT_EQ(stored, (std::vector<std::string>{"x.nox", "x_00001", "x_00002"}));

    // Null brings back the normal rename. The second release then succeeds with the unit already
    // written; no frame is sent again.
    nox::SetUnitRename(nullptr);
    ASSERT_EQ(file.ReleaseArea(1), AC_RESULT_SUCCESS);
    EXPECT_EQ(FolderEntries(m_dir.path()), std::vector<std::string>{"x.nox"});
    ASSERT_EQ(file.Close(), AC_RESULT_SUCCESS);
    ReadBack read(path);
    ASSERT_EQ(read.opened(), AC_RESULT_SUCCESS);
    EXPECT_EQ(read.Frame(L"CH1", 1, 1), NewBytes(1, 1, 1));
    EXPECT_NE(SetBytes(), before);
}

TEST_F(NoxRewrite, FrameLocationsThatOverrunTheirBodyAppendNothing)
{
    NoxImageSetSpec spec = StoredSpec();
    // With no split into units, the list of all six frames is in x.nox, the file patched below.
    spec.framesPerUnit.clear();
    const fs::path path = WriteStored(spec);
    StoredNoxFile file(path, AC_OM_READ_WRITE);
    // The image is fetched while the file is still intact, so the damage is met by the write and
    // not by this call.
    AC_HIMAGE image = file.Image(L"CH1", 0, 0);
    ASSERT_NE(image, nullptr);
    // The frame-location section of the final metainfo block: six entries,
    // the first named "z1t1_0_1". Its name length now claims more bytes
    // than the section holds (the section is read when the frame is copied).
    std::string bytes = FileBytes(path);
    // A count of 6 and a name length of 8, both 32-bit little-endian, then the 8 characters of the
    // name. The length 8 is passed to the constructor because the bytes contain zeros that would
    // end a plain C string.
    const std::string first = std::string("\x06\0\0\0\x08\0\0\0", 8) + "z1t1_0_1";
    const size_t at = bytes.rfind(first);
    ASSERT_NE(at, std::string::npos);
    // Sets the highest byte of the name length: 0x00000008 becomes 0x40000008, over a billion. The
    // sign bit stays clear, so the number is too large rather than negative.
    bytes[at + 7] = 0x40;
    {
        // Opening with both in and out keeps the existing contents; out alone would empty the
        // file. Eight bytes are overwritten in place and the file keeps its size.
        std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(static_cast<std::streamoff>(at));
        out.write(bytes.data() + at, 8);
    }
    EXPECT_EQ(AccessorFile::Write(image, NewBytes(1, 0, 0)), AC_RESULT_FILE_CORRUPT);
    // The unit holds its header and metainfo only: no frame, no fragment.
    EXPECT_EQ(file.area().vblock_sizes.size(), 2u);
    // Both maps are empty, so the failed copy left no entry for a frame whose data is not in the
    // unit.
    EXPECT_TRUE(file.area().map_frame_location.empty());
    EXPECT_TRUE(file.area().map_fragment_location.empty());
    EXPECT_EQ(file.ReleaseArea(0), AC_RESULT_SUCCESS);
}
