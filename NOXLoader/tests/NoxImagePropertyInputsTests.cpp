// What an image-properties conversion hands the stylesheets: the set's
// total number of frames and its first frame properties in a new private
// temporary file.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "NOXLoader/NOXLoader.h"
#include "NOXLoader/NoxSpecialSections.h"
#include "NOXLoader/NoxTempFiles.h"
#include "NOXLoader/tests/NoxReaderTestSupport.h"
#include "UtilityProjects/XmlUtil/FrameProperty.h"
#include "UtilityProjects/XmlUtil/Total_Num_Of_Frames.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NoxGenerator.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
namespace nox = vordal::nox;
using namespace vordal::test;

namespace {

// Frame properties at the version the reader expects: delivered as stored.
constexpr CMN_VERSION_INFO kExpectedFirst = {{2, 1}, {1, 1}};
constexpr CMN_VERSION_INFO kExpectedSecond = {{1, 1}, {0, 0}};
// UnitWithFrames stores this text in the first of its two frame-properties blocks and a different
// one in the second, so finding it in the temporary file proves which block was taken.
constexpr char kFirstFrame[] = "<frameProperties><t>0</t></frameProperties>";

// A unit whose final metainfo block lists frames frame keys.
NoxUnitSpec UnitWithFrames(int frames, bool frameProperties)
{
    // All keys point at block 1. The frame count depends on how many keys there are, not on where
    // they lead.
    std::vector<std::pair<std::string, int32_t>> locations;
    for (int f = 0; f < frames; ++f) {
        locations.emplace_back("T" + std::to_string(f), 1);
    }
    NoxUnitSpec spec;
    // With frame properties the blocks are metainfo 0, frame properties 1 and 2, thumbnail 3 and
    // the final metainfo 4. The walk checked further down relies on this order.
    spec.blocks.push_back(MetainfoBlock({XmlSection(1)}));
    if (frameProperties) {
        spec.blocks.push_back(
            FramePropertiesBlock(kFirstFrame, nox::SectionHeaderForm::kFull, kExpectedFirst, kExpectedSecond));
        spec.blocks.push_back(FramePropertiesBlock("<frameProperties><t>1</t></frameProperties>"));
    }
    spec.blocks.push_back(ThumbnailBlock("BM"));
    spec.blocks.push_back(MetainfoBlock({XmlSection(1), {6, nox::NameValueListBody(locations)}}));
    return spec;
}

class NoxImagePropertyInputs : public ::testing::Test {
protected:
    fs::path Main() const { return dir_ / "set.nox"; }
    // The loader's folder for temporary files: below TMPDIR and named after the effective user id.
    fs::path TempFolder() const { return temp_.path() / (".vordal-" + std::to_string(geteuid())); }

    TempDir dir_;
    TempDir temp_;
    // Must stay declared after temp_, whose path it reads. Members are destroyed in reverse order,
    // so the variable is also given up before the folder goes.
    ScopedEnv tmpdir_{"TMPDIR", temp_.path().c_str()};
};

TEST_F(NoxImagePropertyInputs, TotalFramesSumsTheUnitsFrameLocations)
{
    // The sum is 10 + 5 + 0 = 15. The units differ in whether they hold frame properties, and one
    // lists no frames at all, so neither may affect the count.
    WriteSet(Main(), {UnitWithFrames(10, true), UnitWithFrames(5, false), UnitWithFrames(0, false)});
    const NoxFile file = OpenNoxOrFail(Main());
    tagTotalNumOfFrames frames;
    ASSERT_EQ(NOXL_GetTotalFrameInfo(file.get(), &frames), NOXL_RESULT_SUCCESS);
    EXPECT_EQ(frames.totalFrames, 15);
    EXPECT_EQ(NOXL_GetTotalFrameInfo(nullptr, &frames), NOXL_RESULT_INVALID_PARAM);
}

TEST_F(NoxImagePropertyInputs, FirstFramePropertiesGoToAPrivateNewFile)
{
    WriteUnit(Main(), UnitWithFrames(2, true));
    const NoxFile file = OpenNoxOrFail(Main());
    // The search for the frame-properties block leaves a caller's walk alone.
    tagNOXL_BLOCK* raw = nullptr;
    // Moves the primary cursor past block 0, so that a search that disturbed it would show in the
    // next walk step.
    ASSERT_EQ(NOXL_GetNextBlock(file.get(), &raw, NOXL_PRIMARY_CURSOR), NOXL_RESULT_SUCCESS);
    NOXL_ReleaseBlock(raw);

    tagFramePropertyInfo info;
    ASSERT_EQ(NOXL_GetFramePropertyInfo(file.get(), &info), NOXL_RESULT_SUCCESS);
    const fs::path path = info.filePath;
    EXPECT_EQ(path.parent_path(), TempFolder());
    EXPECT_EQ(path.extension(), ".xml");
    EXPECT_EQ(ReadFile(path), kFirstFrame);
    struct stat status {};
    // lstat looks at the entry itself, so a symbolic link would show its own mode instead of that
    // of its target.
    ASSERT_EQ(lstat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    ASSERT_EQ(NOXL_GetNextBlock(file.get(), &raw, NOXL_PRIMARY_CURSOR), NOXL_RESULT_SUCCESS);
    NOXL_BLOCK_INFO block{};
    NOXL_GetBlockInfo(raw, &block);
    NOXL_ReleaseBlock(raw);
    // The walk resumes at the second block. It counts from 1, so block index 1 is reported as
    // number 2.
    EXPECT_EQ(block.blockNumber, 2u);
    EXPECT_EQ(block.blockType, NOXL_BLOCK_FRAME_PROPERTIES);

    // The caller has to delete the file. The folder itself remains, but empty.
    EXPECT_TRUE(DeleteTempFile(info.filePath));
    EXPECT_TRUE(fs::is_empty(TempFolder()));
}

TEST_F(NoxImagePropertyInputs, NoFramePropertiesLeaveTheNameEmpty)
{
    WriteUnit(Main(), UnitWithFrames(2, false));
    const NoxFile file = OpenNoxOrFail(Main());
    tagFramePropertyInfo info;
    // A leftover name shows that the call clears the field. A set without frame properties is
    // still a success, so callers have to test for the empty name.
    info.filePath = "left over";
    ASSERT_EQ(NOXL_GetFramePropertyInfo(file.get(), &info), NOXL_RESULT_SUCCESS);
    EXPECT_TRUE(info.filePath.empty());
}

}  // namespace
