// Writing new Nox files through the entry points: frames and fragments,
// codecs and refusals, the structure calls, and the finished unit read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "NOXAccessor/Files/FileRetry.h"
#include "NOXAccessor/Groups/LevelLinkers.h"
#include "NOXAccessor/Writing/BodyEncoding.h"
#include "NOXAccessor/Writing/UnitBlocks.h"
#include "NOXAccessor/tests/WriteTestSupport.h"
#include "PlatformAbstractionLayer/PAL_DataCodec.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempDir.h"

using namespace vordal::test;
namespace nox = vordal::nox;

namespace {

constexpr size_t kFrameSize = kWriteFrameSize;

// Keeps the axes and size of ZtSpec but cuts it down to one channel, so that block counts and keys
// in the tests are easy to follow.
NoxImageSetSpec OneChannel(const std::string& codec = "NONE")
{
    NoxImageSetSpec spec = ZtSpec();
    spec.channels = {{"CH1"}};
    spec.channels[0].codec = codec;
    return spec;
}

// Unit bytes of an area still being written.
std::string TempUnit(const NewNoxFile& file) { return FileBytes(file.area().strtemp_file_path); }

// Stands in for the encoder and fails without touching the output buffer or the size.
PAL_Result FailingEncoder(const wchar_t*, const void*, int, void*, int, int*) { return PAL_RESULT_FAIL; }

class WriteNox : public ::testing::Test {
protected:
    // Retries would otherwise wait between attempts; the empty pause lets them go on at once. The
    // call returns the pause set before, which TearDown puts back.
    void SetUp() override { m_pause = nox::SetRetryPause([](unsigned) {}); }
    void TearDown() override
    {
        // Both hooks outlast a single test, so they are reset even when a test stops early. A null
        // encoder brings back the normal one.
        nox::SetRetryPause(m_pause);
        nox::SetFragmentEncoder(nullptr);
    }

    TempDir m_dir;
    nox::RetryPause m_pause = nullptr;
};

}  // namespace

TEST_F(WriteNox, ChannelsOfOneFrameShareItsPropertiesBlock)
{
    NewNoxFile file(m_dir / "x.nox", ZtSpec());
    ASSERT_EQ(NewNoxFile::Write(file.Image(L"CH1", 0, 0), FrameBytes(kFrameSize, 1, 0, 0)), AC_RESULT_SUCCESS);
    ASSERT_EQ(NewNoxFile::Write(file.Image(L"CH2", 0, 0), FrameBytes(kFrameSize, 2, 0, 0)), AC_RESULT_SUCCESS);
    // Block 0 the meta info, 1 the frame properties, then header and data per channel.
    EXPECT_EQ(file.area().map_frame_location, (std::map<std::wstring, int32_t>{{L"z001t001_0_1", 1}}));
    // The first entry is the file header, so block n has its size at entry n + 1. Seven entries
    // are the header and six blocks: meta info, frame properties, and a header and data block for
    // two channels. CH2 added no second properties block.
    EXPECT_EQ(file.area().vblock_sizes.size(), 7u);
    ASSERT_EQ(NewNoxFile::Write(file.Image(L"CH1", 1, 0), FrameBytes(kFrameSize, 1, 1, 0)), AC_RESULT_SUCCESS);
    // A later frame: commit line (block 6), then its frame properties.
    EXPECT_EQ(file.area().map_frame_location[L"z001t002_0_1"], 7);
    const std::string unit = TempUnit(file);
    // The offset of a block is the sum of the entries before it. Block 6 has seven of them: the
    // file header and blocks 0 to 5.
    const uint64_t commitAt = GetBlockOffset(BlockSizes(file.area().vblock_sizes.begin(), file.area().vblock_sizes.begin() + 7));
    // A block starts with two little-endian 32-bit numbers, the length of its body and its kind:
    // here length 0 and kind 5. The explicit count of 8 is needed because the text contains zero
    // bytes.
    EXPECT_EQ(unit.substr(commitAt, 8), std::string("\0\0\0\0\5\0\0\0", 8));
    // No commit line before the first frame: block 2 follows the meta info.
    const uint64_t firstFrameAt = file.area().vblock_sizes[0] + file.area().vblock_sizes[1];
    EXPECT_EQ(I32At(unit, firstFrameAt + 4), nox::kBlockFrameProperties);
    // The stored length leaves out the 8 bytes of the block's own head, hence the subtraction.
    EXPECT_EQ(I32At(unit, firstFrameAt), static_cast<int32_t>(file.area().vblock_sizes[2]) - 8);
    EXPECT_EQ(I32At(unit, firstFrameAt + 8), 1);
}

TEST_F(WriteNox, FragmentsOfOneFrame)
{
    NewNoxFile file(m_dir / "x.nox", OneChannel());
    const std::string frame = FrameBytes(kFrameSize, 1, 0, 1);
    // The last argument splits the 32-byte frame into two fragments of 16 bytes.
    ASSERT_EQ(NewNoxFile::Write(file.Image(L"CH1", 0, 1), frame, 2), AC_RESULT_SUCCESS);
    const tagAREA_HANDLE& area = file.area();
    EXPECT_EQ(area.map_fragment_per_channel.at(L"CH1"), 2);
    ASSERT_EQ(area.map_fragment_location.size(), 2u);
    // Keys count from 1 where the calls count from 0, so time 0 and z 1 become z002t001. The
    // fragment number at the end counts from 0. The location is that of the fragment's header
    // block; its data is the block after it.
    const int32_t first = area.map_fragment_location.at(L"z002t001_0_1_CH1_0");
    const int32_t second = area.map_fragment_location.at(L"z002t001_0_1_CH1_1");
    const std::string unit = TempUnit(file);
    const BlockSizes& sizes = area.vblock_sizes;
    // Takes block + 1 entries, because the file header comes before block 0.
    const auto offsetOf = [&](int32_t block) { return GetBlockOffset(BlockSizes(sizes.begin(), sizes.begin() + block + 1)); };
    // After the 8-byte head, the fragment header holds the start of the fragment within the frame
    // and then its size: 0 and 16 for the first, start 16 for the second.
    EXPECT_EQ(I32At(unit, offsetOf(first) + 8), 0);
    EXPECT_EQ(I32At(unit, offsetOf(first) + 12), 16);
    EXPECT_EQ(I32At(unit, offsetOf(second) + 8), 16);
    EXPECT_EQ(unit.substr(offsetOf(first + 1) + 8, 16), frame.substr(0, 16));
    EXPECT_EQ(unit.substr(offsetOf(second + 1) + 8, 16), frame.substr(16));
}

TEST_F(WriteNox, ReferenceChannelIsRecordedUnderItsId)
{
    NoxImageSetSpec spec = OneChannel();
    NewNoxFile file(m_dir / "x.nox", spec);
    // The channel is entered under CH1 while the image is asked for as CH1_ref. The fragment
    // counts and keys below use CH1, without the suffix.
    CChannelData& reference = (*file.area().xml_generator.GetChannel(NOX_XML_IMAGE_REFERENCE))["CH1"];
    reference.depth = 1;
    reference.bitCount = 8;
    // This index becomes the number in the frame key REF_LSM0.
    file.area().nref_lsm_or_camera = 0;
    ASSERT_EQ(NewNoxFile::Write(file.Reference(L"CH1_ref"), std::string(8, 'r')), AC_RESULT_SUCCESS);
    EXPECT_EQ(file.area().map_ref_frame_location, (std::map<std::wstring, int32_t>{{L"REF_LSM0", 0}}));
    EXPECT_EQ(file.area().map_ref_fragment_per_channel, (std::map<std::wstring, int32_t>{{L"CH1", 1}}));
    EXPECT_EQ(file.area().map_fragment_location.count(L"REF_LSM0_CH1_0"), 1u);
    // A reference has maps of its own for frames and fragment counts and leaves the ordinary frame
    // map and the last frame key empty. The fragment locations are shared, and their keys start
    // with REF_LSM0.
    EXPECT_TRUE(file.area().map_frame_location.empty());
    EXPECT_TRUE(file.area().strlast_frame_key.empty());
}

TEST_F(WriteNox, CodecsOfTheDataBlock)
{
    NewNoxFile file(m_dir / "x.nox", ZtSpec());
    const std::string frame(kFrameSize, 'a');
    // The coded channel first: its codec is known from the area's first body on.
    ASSERT_EQ(NewNoxFile::Write(file.Image(L"CH2", 0, 0), frame), AC_RESULT_SUCCESS);
    ASSERT_EQ(NewNoxFile::Write(file.Image(L"CH1", 0, 0), frame), AC_RESULT_SUCCESS);
    const tagAREA_HANDLE& area = file.area();
    const BlockSizes& sizes = area.vblock_sizes;
    const auto offsetOf = [&](int32_t block) { return GetBlockOffset(BlockSizes(sizes.begin(), sizes.begin() + block + 1)); };
    const std::string unit = TempUnit(file);

    const int32_t plain = area.map_fragment_location.at(L"z001t001_0_1_CH1_0");
    // Without a codec the data block's length is the frame size and its bytes are the frame
    // itself.
    EXPECT_EQ(I32At(unit, offsetOf(plain + 1)), static_cast<int32_t>(kFrameSize));
    EXPECT_EQ(unit.substr(offsetOf(plain + 1) + 8, kFrameSize), frame);

    const int32_t coded = area.map_fragment_location.at(L"z001t001_0_1_CH2_0");
    EXPECT_EQ(I32At(unit, offsetOf(coded) + 12), static_cast<int32_t>(kFrameSize));  // the plain size
    const int32_t stored = I32At(unit, offsetOf(coded + 1));
    std::string expected(64, '\0');
    int encoded = 0;
    // The expected bytes come from encoding the same frame directly, which avoids fixed numbers in
    // the test. 64 bytes are ample for this 32-byte frame of one repeated letter.
    ASSERT_EQ(PAL_Encode(L"LZ4", frame.data(), static_cast<int>(frame.size()), expected.data(), 64, &encoded),
              PAL_RESULT_SUCCESS);
    EXPECT_EQ(stored, encoded);
    EXPECT_EQ(unit.substr(offsetOf(coded + 1) + 8, static_cast<size_t>(stored)), expected.substr(0, encoded));
}

TEST_F(WriteNox, RefusedBodiesWriteNothing)
{
    NewNoxFile file(m_dir / "x.nox", OneChannel("NOSUCHCODEC"));
    uint8_t byte = 0;
    AC_HIMAGE image = file.Image(L"CH1", 0, 0);
    EXPECT_EQ(_AC_SetImageBody(image, nullptr, nullptr, 1), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_SetImageBodyCompressed(image, nullptr, &byte, 1), AC_RESULT_UNSUPPORTED_OPERATION);
    // 1 << 31 is 2147483648, one more than a signed 32-bit length can hold. The real buffer is a
    // single byte, so the refusal has to come before the data is read.
    EXPECT_EQ(_AC_SetImageBody(image, nullptr, &byte, uint64_t{1} << 31), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_SetImageBody(nullptr, nullptr, &byte, 1), AC_RESULT_INVALID_PARAM);
    // The writer is created with the first accepted body, so a null one shows that the refusals
    // above did not begin the unit.
    EXPECT_EQ(file.area().pwriter, nullptr);
    // Only the lock the open write handle holds.
    std::vector<std::string> entries;
    for (const auto& entry : std::filesystem::directory_iterator(m_dir.path())) entries.push_back(entry.path().filename());
    EXPECT_EQ(entries, std::vector<std::string>{"x.nox.lock"});

    // An unknown codec: the unit is set up (header and meta info), but no
    // frame and no fragment is recorded.
    EXPECT_EQ(_AC_SetImageBody(image, nullptr, &byte, 1), AC_RESULT_UNSUPPORTED_COMPRESSION);
    EXPECT_EQ(file.area().vblock_sizes.size(), 2u);
    EXPECT_TRUE(file.area().map_frame_location.empty());
    EXPECT_TRUE(file.area().map_fragment_location.empty());
    // The size of the file on disk equals the sum of the recorded block sizes, so no unrecorded
    // bytes were left behind.
    EXPECT_EQ(FileBytes(file.area().strtemp_file_path).size(), GetBlockOffset(file.area().vblock_sizes));
}

// Bodies past a frame limit, declared over a buffer of one byte: refused
// with the limit logged, before the unit is begun or the buffer read.
TEST_F(WriteNox, BodiesPastAFrameLimit)
{
    // Both sizes are the first ones past their limit: 2147483647 + 1 for a plain frame and
    // 2113929216 + 1 for LZ4, whose own limit is the lower of the two.
    const struct {
        const char* name;
        std::string codec;
        uint64_t size;
        std::wstring message;
    } rows[] = {
        {"plain frame past 2^31 - 1", "NONE", uint64_t{1} << 31,
         L"Frame of 2147483648 bytes refused: a frame holds at most 2147483647 bytes (2^31 - 1)"},
        {"LZ4 body past the codec's input", "LZ4", 2113929217,
         L"Body of 2113929217 bytes refused: the LZ4 codec takes at most 2113929216 bytes (LZ4_MAX_INPUT_SIZE) in "
         L"one piece"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // A directory per row, so that the listing below shows what this row alone left behind.
        const TempDir dir;
        NewNoxFile file(dir / "x.nox", OneChannel(row.codec));
        uint8_t byte = 0;
        const LogCapture log;
        EXPECT_EQ(_AC_SetImageBody(file.Image(L"CH1", 0, 0), nullptr, &byte, row.size), AC_RESULT_INVALID_PARAM);
        EXPECT_TRUE(log.Contains(row.message));
        EXPECT_EQ(file.area().pwriter, nullptr);
        // No path for a temporary unit either: the refusal comes before one is chosen.
        EXPECT_TRUE(file.area().strtemp_file_path.empty());
        std::vector<std::string> entries;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) entries.push_back(entry.path().filename());
        EXPECT_EQ(entries, std::vector<std::string>{"x.nox.lock"});
    }
}

TEST_F(WriteNox, UnsupportedCodecAtThePublicInterface)
{
    // The same number that the exported read call returns for an unknown codec.
    EXPECT_EQ(GetVORDAReturnCodeFromACC(AC_RESULT_UNSUPPORTED_COMPRESSION), 25);
}

TEST_F(WriteNox, ReadOnlyFilesTakeNoBody)
{
    vordal::test::WriteImageSet(m_dir / "r.nox", OneChannel());
    const std::string before = FileBytes(m_dir / "r.nox");
    ReadBack read(m_dir / "r.nox");
    // The image is a valid handle of an area opened for reading, so the refusal is due to the open
    // mode and not to a bad parameter.
    AC_AXIS_INFO axes[] = {{AC_AT_TIME, 0}, {AC_AT_Z, 0}};
    AC_HIMAGE image = nullptr;
    ASSERT_EQ(_AC_GetImage(read.area(), L"CH1", axes, 2, &image), AC_RESULT_SUCCESS);
    uint8_t bytes[kFrameSize] = {};
    EXPECT_EQ(_AC_SetImageBody(image, nullptr, bytes, kFrameSize), AC_RESULT_UNSUPPORTED_OPERATION);
    _AC_ReleaseImage(image);
    EXPECT_EQ(FileBytes(m_dir / "r.nox"), before);
    // A write would have begun a temporary unit beside the file, under the file's name with temp_
    // in front.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "temp_r.nox"));
}

TEST_F(WriteNox, EncoderFailureLeavesTheUnitReadable)
{
    {
        NewNoxFile file(m_dir / "x.nox", ZtSpec());
        ASSERT_EQ(NewNoxFile::Write(file.Image(L"CH1", 0, 0), FrameBytes(kFrameSize, 1, 0, 0)), AC_RESULT_SUCCESS);
        ASSERT_EQ(NewNoxFile::Write(file.Image(L"CH2", 0, 0), FrameBytes(kFrameSize, 2, 0, 0)), AC_RESULT_SUCCESS);
        // Taken after two good bodies, to compare with the list after the failed one.
        const BlockSizes before = file.area().vblock_sizes;
        nox::SetFragmentEncoder(&FailingEncoder);
        // CH2 is the coded channel, so its body has to pass through the failing encoder. It would
        // also have started a new frame at time 1.
        EXPECT_EQ(NewNoxFile::Write(file.Image(L"CH2", 1, 0), FrameBytes(kFrameSize, 2, 1, 0)), AC_RESULT_FAILURE);
        // Nothing was appended, neither the commit line nor the properties of the new frame:
        // encoding comes before the first block is written.
        EXPECT_EQ(file.area().vblock_sizes, before);
        nox::SetFragmentEncoder(nullptr);
        // The normal encoder is back before the unit is finished. The area is released before the
        // file is closed, and the block ends before the file is opened again for reading.
        ASSERT_EQ(file.ReleaseArea(), AC_RESULT_SUCCESS);
        ASSERT_EQ(file.Close(), AC_RESULT_SUCCESS);
    }
    ReadBack read(m_dir / "x.nox");
    ASSERT_EQ(read.opened(), AC_RESULT_SUCCESS);
    EXPECT_EQ(read.Frame(L"CH1", 0, 0), FrameBytes(kFrameSize, 1, 0, 0));
    EXPECT_EQ(read.Frame(L"CH2", 0, 0), FrameBytes(kFrameSize, 2, 0, 0));
}

TEST_F(WriteNox, StructureCalls)
{
    NewNoxFile file(m_dir / "x.nox", OneChannel());
    CMN_RECT rect{0, 0, 8, 4};
    // Adding a level to a plain new file succeeds without creating a linker vector for the group,
    // which is why the lookup after it gives null.
    EXPECT_EQ(_AC_AddLevel(file.group(), &rect), AC_RESULT_SUCCESS);
    EXPECT_EQ(FindAreaHandleLinkerVector(static_cast<tagGROUP_HANDLE*>(file.group())), nullptr);
    EXPECT_EQ(_AC_AddLevel(file.group(), nullptr), AC_RESULT_INVALID_PARAM);
    AC_HAREA area = nullptr;
    // Level 1 is refused as a parameter. The same call on a group opened for reading fails further
    // down with level 0 as well, but as an unsupported operation.
    EXPECT_EQ(_AC_AddArea(file.group(), 1, nullptr, nullptr, &area), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(area, nullptr);

    vordal::test::WriteImageSet(m_dir / "r.nox", OneChannel());
    ReadBack read(m_dir / "r.nox");
    AC_HGROUP group = nullptr;
    ASSERT_EQ(_AC_GetGroup(read.file(), 0, &group), AC_RESULT_SUCCESS);
    EXPECT_EQ(_AC_AddArea(group, 0, nullptr, nullptr, &area), AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(_AC_ReleaseGroup(group), AC_RESULT_SUCCESS);
}

TEST_F(WriteNox, OpenForWriting)
{
    AccessorConnection connection;
    // Compared with a starting count instead of 0, since other handles may be registered already.
    const size_t registered = g_HfileHandleRegGCVect.m_vector.size();
    AC_HFILE file = nullptr;
    // The folder is missing, so the open itself reports the failure and does not leave it to the
    // first write.
    EXPECT_EQ(_AC_Open(Wide(m_dir / "missing" / "x.nox").c_str(), AC_OM_WRITE, &file), AC_RESULT_WRITE_OPEN_FAIL);
    {
        const LogCapture log;
        // The extension is compared by case: .NOX in capitals is not accepted.
        EXPECT_EQ(_AC_Open(Wide(m_dir / "x.NOX").c_str(), AC_OM_WRITE, &file), AC_RESULT_INVALID_PARAM);
        EXPECT_TRUE(log.Contains(L"UNSUPPORTED FILE FORMAT"));
    }
    EXPECT_EQ(file, nullptr);
    // Failed opens leave no record in the registry.
    EXPECT_EQ(g_HfileHandleRegGCVect.m_vector.size(), registered);

    // The old file stays until something replaces it.
    WriteImageSet(m_dir / "y.nox", OneChannel());
    const std::string old = FileBytes(m_dir / "y.nox");
    ASSERT_EQ(_AC_Open(Wide(m_dir / "y.nox").c_str(), AC_OM_WRITE, &file), AC_RESULT_SUCCESS);
    // Opening for writing does not truncate: the old bytes are still there while the write handle
    // is open.
    EXPECT_EQ(FileBytes(m_dir / "y.nox"), old);
    EXPECT_EQ(_AC_Close(file), AC_RESULT_SUCCESS);
}
