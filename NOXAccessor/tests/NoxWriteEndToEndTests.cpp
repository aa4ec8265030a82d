// New Nox files written through the accessor and read back; finished units
// replacing an older set, and what a failure leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "NOXAccessor/Files/FileRetry.h"
#include "NOXAccessor/Writing/UnitBlocks.h"
#include "NOXAccessor/Writing/UnitReplacement.h"
#include "NOXAccessor/tests/WriteTestSupport.h"
#include "NOXAccessor/Properties/SectionBody.h"
#include "tests/support/TempDir.h"

using namespace vordal::test;
namespace nox = vordal::nox;

namespace {

// Writes new files through NewNoxFile and checks them at three levels: frames through ReadBack,
// name lists from the meta info, and the raw order of blocks. A test writes frames, releases the
// area to finish the unit, then closes the file, and the order matters because these two steps do
// different things to files already at the path. The later tests put an older set there and check
// at which step it disappears, or that it survives a failed rename. The fixture swaps the
// process-wide retry pause and rename hooks and puts them back.
constexpr size_t kFrameSize = kWriteFrameSize;
constexpr int kTimes = 3;
constexpr int kSlices = 2;

// Every frame of both channels, two fragments each, time outermost.
void WriteAllFrames(NewNoxFile& file)
{
    // The name lists and block order expected by WrittenFileReadsBack follow from this order:
    // z001t001, z002t001, z001t002 and so on, CH1 before CH2 in each.
    for (int t = 0; t < kTimes; ++t) {
        for (int z = 0; z < kSlices; ++z) {
            ASSERT_EQ(NewNoxFile::Write(file.Image(L"CH1", t, z), FrameBytes(kFrameSize, 1, t, z), 2),
                      AC_RESULT_SUCCESS);
            ASSERT_EQ(NewNoxFile::Write(file.Image(L"CH2", t, z), FrameBytes(kFrameSize, 2, t, z), 2),
                      AC_RESULT_SUCCESS);
        }
    }
}

// The files of the folder, without the lock file a writer holds while its
// handle is open.
std::vector<std::string> FolderEntries(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".lock") names.push_back(entry.path().filename());
    }
    // Directory order is not fixed, so the names are sorted before tests compare them with literal
    // lists.
    std::sort(names.begin(), names.end());
    return names;
}

// Names of a name/value list section of the last unit's meta info.
std::vector<std::string> ListNames(const std::filesystem::path& path, NOXL_SectionType type)
{
    OpenedReader reader(path);
    uint64_t size = 0;
    unsigned char* body = AC_GetSectionBody(reader.get(), type, &size);
    std::vector<std::string> names;
    // A section that can't be read gives an empty list, which fails the caller's comparison.
    if (body == nullptr) return names;
    const std::string bytes(reinterpret_cast<const char*>(body), size);
    // The body is an array the caller owns. It is copied into the string first, so the parsing
    // below needs no cleanup.
    delete[] body;
    // A 32-bit count, then per entry a 32-bit length, the name and a 4-byte value that is skipped.
    // A name of 12 characters takes 4 + 12 + 4 = 20 bytes, so the second entry starts at 4 + 20 =
    // 24.
    const int32_t count = I32At(bytes, 0);
    size_t at = 4;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t length = I32At(bytes, at);
        names.push_back(bytes.substr(at + 4, static_cast<size_t>(length)));
        at += 4 + static_cast<size_t>(length) + 4;
    }
    return names;
}

int FailingRename(const wchar_t*, const wchar_t*) { return 1; }

class NoxWriteRoad : public ::testing::Test {
protected:
    // Retries run without waiting. The previous pause function is kept so that TearDown can put it
    // back, also after a failed test.
    void SetUp() override { m_pause = nox::SetRetryPause([](unsigned) {}); }
    void TearDown() override
    {
        nox::SetRetryPause(m_pause);
        nox::SetUnitRename(nullptr);
    }

    // An older three-unit set with a pyramid companion at x.nox.
    void WriteOldSet()
    {
        NoxImageSetSpec spec = ZtSpec();
        spec.channels[1].codec = "NONE";
        spec.framesPerUnit = {2, 2, 2};
        WriteImageSet(m_dir / "x.nox", spec);
        // The unnamed stream is destroyed at the end of the statement, which writes and closes the
        // file before the folder is listed.
        std::ofstream(m_dir / "x.nox.hdf5") << "old pyramid";
        ASSERT_EQ(FolderEntries(m_dir.path()), (std::vector<std::string>{"x.nox", "x.nox.hdf5", "x_00001", "x_00002"}));
    }
    std::vector<std::string> OldSetBytes() const
    {
        std::vector<std::string> bytes;
        // Fixed names rather than a folder listing, because the finished temporary unit is also in
        // the folder when the failed-rename test compares.
        for (const char* name : {"x.nox", "x.nox.hdf5", "x_00001", "x_00002"}) bytes.push_back(FileBytes(m_dir / name));
        return bytes;
    }

    TempDir m_dir;
    nox::RetryPause m_pause = nullptr;
};

}  // namespace

TEST_F(NoxWriteRoad, WrittenFileReadsBack)
{
    {
        NewNoxFile file(m_dir / "x.nox", ZtSpec());
        WriteAllFrames(file);
        ASSERT_EQ(file.ReleaseArea(), AC_RESULT_SUCCESS);
        ASSERT_EQ(file.Close(), AC_RESULT_SUCCESS);
    }
    EXPECT_EQ(FolderEntries(m_dir.path()), std::vector<std::string>{"x.nox"});
    {
        ReadBack read(m_dir / "x.nox");
        ASSERT_EQ(read.opened(), AC_RESULT_SUCCESS);
        for (int t = 0; t < kTimes; ++t) {
            for (int z = 0; z < kSlices; ++z) {
                EXPECT_EQ(read.Frame(L"CH1", t, z), FrameBytes(kFrameSize, 1, t, z)) << t << "," << z;
                EXPECT_EQ(read.Frame(L"CH2", t, z), FrameBytes(kFrameSize, 2, t, z)) << t << "," << z;
            }
        }
        // No thumbnail was set while writing, so the file is expected to hold the blank 116 x 86
        // bitmap.
        uint32_t size = 0;
        ASSERT_EQ(_AC_GetThumbnailData(read.file(), nullptr, 0, &size), AC_RESULT_SUCCESS);
        std::string thumbnail(size, '\0');
        ASSERT_EQ(_AC_GetThumbnailData(read.file(), reinterpret_cast<uint8_t*>(thumbnail.data()), size, &size),
                  AC_RESULT_SUCCESS);
        const std::vector<uint8_t> blank = nox::BlankBitmap(116, 86);
        EXPECT_EQ(thumbnail, std::string(blank.begin(), blank.end()));
    }
    // Names count from 1 with three digits, so Z 1 at time 0 is z002t001. There is one entry per
    // position, not per channel.
    EXPECT_EQ(ListNames(m_dir / "x.nox", NOXL_SECTION_FRAME_LOCATION),
              (std::vector<std::string>{"z001t001_0_1", "z002t001_0_1", "z001t002_0_1", "z002t002_0_1",
                                        "z001t003_0_1", "z002t003_0_1"}));
    const std::vector<std::string> fragments = ListNames(m_dir / "x.nox", NOXL_SECTION_FRAGMENT_LOCATION);
    // 6 positions x 2 channels x 2 fragments = 24. The 13 characters compared below are the 12 of
    // the frame name and the underscore; the rest of the name is left unchecked.
    ASSERT_EQ(fragments.size(), 24u);
    EXPECT_EQ(fragments.front().substr(0, 13), "z001t001_0_1_");
    EXPECT_EQ(fragments.back().substr(0, 13), "z002t003_0_1_");

    // meta info; per frame: (commit line,) frame properties, 2 channels x 2
    // fragments of header + data; then commit line, thumbnail, meta info.
    std::vector<int32_t> expected = {0};
    for (int frame = 0; frame < kTimes * kSlices; ++frame) {
        // The commit line stands between frames, so the first frame has none. In total 1 + 6 x 9 +
        // 5 + 3 = 63 blocks.
        if (frame > 0) expected.push_back(5);
        expected.push_back(1);
        for (int fragment = 0; fragment < 4; ++fragment) {
            expected.push_back(3);
            expected.push_back(4);
        }
    }
    expected.insert(expected.end(), {5, 2, 0});
    const std::string unit = FileBytes(m_dir / "x.nox");
    std::vector<int32_t> types;
    for (const WrittenBlock& block : UnitBlocksOf(unit)) types.push_back(block.type);
    EXPECT_EQ(types, expected);
    // The size kept in the header has to equal the real file size, so it must have been brought up
    // to date after the last block.
    EXPECT_EQ(U64At(unit, nox::header::kUnitSize), unit.size());
    EXPECT_EQ(unit.substr(72, 8), std::string("VORDA\0\0\0", 8));
}

// Rows: files of one channel at growing frame counts, fragment counts and
// codecs. Every block starts where the one before it ends, the index lists
// exactly those places, and every frame reads back.
TEST_F(NoxWriteRoad, BlocksOfManyFramesFollowEachOther)
{
    struct Row {
        int times;
        int fragments;
        const char* codec;
    };
    // By the count below the rows give 7, 323 and 603 blocks; for 40 frames of 3 fragments that is
    // 1 + 40 x 8 - 1 + 3 = 323. The file name is made from the frame count, so two rows with the
    // same count would share a file.
    for (const Row& row : {Row{1, 1, "NONE"}, Row{40, 3, "NONE"}, Row{150, 1, "LZ4"}}) {
        NoxImageSetSpec spec = ZtSpec();
        spec.channels = {{"CH1"}};
        spec.channels[0].codec = row.codec;
        spec.axes = {{"ZSTACK", 1}, {"TIMELAPSE", row.times}};
        const std::filesystem::path path = m_dir / ("frames" + std::to_string(row.times) + ".nox");
        {
            NewNoxFile file(path, spec);
            for (int t = 0; t < row.times; ++t) {
                ASSERT_EQ(NewNoxFile::Write(file.Image(L"CH1", t), FrameBytes(kFrameSize, 1, t, 0), row.fragments),
                          AC_RESULT_SUCCESS);
            }
            ASSERT_EQ(file.ReleaseArea(), AC_RESULT_SUCCESS);
            ASSERT_EQ(file.Close(), AC_RESULT_SUCCESS);
        }
        const std::string unit = FileBytes(path);
        const std::vector<WrittenBlock> blocks = UnitBlocksOf(unit);
        // Meta info; per frame (a commit line before all but the first), its
        // properties and a header and data block per fragment; then commit
        // line, thumbnail, meta info.
        EXPECT_EQ(blocks.size(), static_cast<size_t>(1 + row.times * (2 + 2 * row.fragments) - 1 + 3)) << row.times;
        // The first block is expected right after the unit header.
        uint64_t next = NOXW_GetHeaderSize();
        for (const WrittenBlock& block : blocks) {
            EXPECT_EQ(block.offset, next) << row.times;
            // Goes on from where the block really lies, not from where it was expected, so one gap
            // is reported once instead of for all later blocks.
            next = block.offset + nox::kBlockHeaderSize + static_cast<uint64_t>(block.bodySize);
        }
        // After the loop next is the end of the last block, and the index has to begin there with
        // no gap.
        EXPECT_EQ(U64At(unit, nox::header::kIndexOffset), next);
        ReadBack read(path);
        ASSERT_EQ(read.opened(), AC_RESULT_SUCCESS);
        for (int t = 0; t < row.times; ++t) {
            EXPECT_EQ(read.Frame(L"CH1", t), FrameBytes(kFrameSize, 1, t, 0)) << row.times << ": " << t;
        }
    }
}

TEST_F(NoxWriteRoad, FinishedUnitReplacesAnOlderSet)
{
    WriteOldSet();
    {
        NewNoxFile file(m_dir / "x.nox", ZtSpec());
        ASSERT_EQ(NewNoxFile::Write(file.Image(L"CH1", 0, 0), FrameBytes(kFrameSize, 1, 0, 0)), AC_RESULT_SUCCESS);
        // Until the area is finished the old set is untouched.
        EXPECT_EQ(FolderEntries(m_dir.path()).size(), 5u);
        // Releasing the area is the step that replaces: the three old units and the pyramid
        // companion go, and the new unit takes the name x.nox.
        ASSERT_EQ(file.ReleaseArea(), AC_RESULT_SUCCESS);
        ASSERT_EQ(file.Close(), AC_RESULT_SUCCESS);
    }
    EXPECT_EQ(FolderEntries(m_dir.path()), std::vector<std::string>{"x.nox"});
    ReadBack read(m_dir / "x.nox");
    ASSERT_EQ(read.opened(), AC_RESULT_SUCCESS);
    EXPECT_EQ(read.Frame(L"CH1", 0, 0), FrameBytes(kFrameSize, 1, 0, 0));
}

TEST_F(NoxWriteRoad, FailedRenameKeepsTheOldSetAndTheArea)
{
    WriteOldSet();
    const std::vector<std::string> old = OldSetBytes();
    {
        NewNoxFile file(m_dir / "x.nox", ZtSpec());
        ASSERT_EQ(NewNoxFile::Write(file.Image(L"CH1", 0, 0), FrameBytes(kFrameSize, 1, 0, 0)), AC_RESULT_SUCCESS);
        // The frame is already written, so the failure hits the replacement alone.
        nox::SetUnitRename(&FailingRename);
        EXPECT_EQ(file.ReleaseArea(), AC_RESULT_WRITE_FAILED);
        EXPECT_EQ(OldSetBytes(), old);
        // The area stays registered after the failure, so the same handle can be released again.
        EXPECT_TRUE(g_HAreaHandleRegGCVect.Search(&file.area()));
        // Copied now, because the path is checked again after the area has been released.
        const std::wstring finished = file.area().strtemp_file_path;
        EXPECT_TRUE(std::filesystem::exists(finished));

        nox::SetUnitRename(nullptr);
        ASSERT_EQ(file.ReleaseArea(), AC_RESULT_SUCCESS);
        // The unit was moved to x.nox, so its temporary name no longer exists.
        EXPECT_FALSE(std::filesystem::exists(finished));
        ASSERT_EQ(file.Close(), AC_RESULT_SUCCESS);
    }
    EXPECT_EQ(FolderEntries(m_dir.path()), std::vector<std::string>{"x.nox"});
    ReadBack read(m_dir / "x.nox");
    ASSERT_EQ(read.opened(), AC_RESULT_SUCCESS);
    EXPECT_EQ(read.Frame(L"CH1", 0, 0), FrameBytes(kFrameSize, 1, 0, 0));
}

TEST_F(NoxWriteRoad, HandleClosedWithoutWritingRemovesTheOldSet)
{
    WriteOldSet();
    {
        NewNoxFile file(m_dir / "x.nox", ZtSpec());
        // No image was asked for, so there is no unit to put in place. The release succeeds and
        // the four old files stay.
        ASSERT_EQ(file.ReleaseArea(), AC_RESULT_SUCCESS);
        EXPECT_EQ(FolderEntries(m_dir.path()).size(), 4u);
        // Closing is what removes the old set here, unlike the tests above where the release
        // already does it. A caller that opens a path for writing and closes it unused ends up
        // with no file.
        ASSERT_EQ(file.Close(), AC_RESULT_SUCCESS);
    }
    EXPECT_TRUE(FolderEntries(m_dir.path()).empty());
}
