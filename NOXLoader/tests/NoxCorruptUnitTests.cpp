// Damaged units: every read of the reader over them ends in a failure code,
// never in a crash, a hang or a read past a buffer (the sanitizer build
// checks the last). Also the replay of the fuzz target's corpus.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "DataConverter/DataConverter.h"
#include "NOXLoader/NOXLoader.h"
#include "NOXLoader/fuzz/NoxReaderExercise.h"
#include "NOXLoader/tests/NoxReaderTestSupport.h"
#include "PlatformAbstractionLayer/PAL_Resource.h"
#include "tests/support/FuzzCorpus.h"
#include "tests/support/NoxGenerator.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
namespace nox = vordal::nox;
using namespace vordal::test;
using vordal::noxl::ExerciseNoxReader;

namespace {

NoxUnitSpec SmallUnit()
{
    NoxUnitSpec spec;
    NoxImageSet set = SmallImageSet(1);
    set.thumbnailBitmap = "BM";
    spec.blocks = ImageSetBlocks(set);
    return spec;
}

// Damages of fields that only the main unit's header is read for.
bool MattersOnlyInTheMainUnit(NoxDamage damage)
{
    return damage == NoxDamage::kHugeHeaderLength || damage == NoxDamage::kThumbnailPastEnd;
}

class NoxCorrupt : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitResources();
        ASSERT_EQ(CVT_Initialize(), CVT_RESULT_SUCCESS);
    }
    void TearDown() override { CVT_Terminate(); }

    fs::path Main() const { return dir_ / "set.nox"; }

    TempDir dir_;
};

TEST_F(NoxCorrupt, IntactSetReadsWithoutFailure)
{
    WriteSet(Main(), {SmallUnit(), SmallUnit()});
    const auto summary = ExerciseNoxReader(Main());
    EXPECT_EQ(summary.open, NOXL_RESULT_SUCCESS);
    EXPECT_FALSE(summary.sawFailure);
    EXPECT_GT(summary.blocks, 0u);
    EXPECT_GT(summary.sections, 0u);
}

// One damage per test: each reads the set through every call of the reader.
class NoxDamaged : public NoxCorrupt, public ::testing::WithParamInterface<NoxDamage> {};

TEST_P(NoxDamaged, GivesFailureCodes)
{
    const NoxDamage damage = GetParam();
    // The damaged unit is the further one, so its header and index are read
    // as a unit of a set; then the main unit.
    for (const int damaged : {1, 0}) {
        if (damaged != 0 && MattersOnlyInTheMainUnit(damage)) {
            continue;
        }
        const TempDir folder;
        const fs::path main = folder / "set.nox";
        const auto layouts = WriteSet(main, {SmallUnit(), SmallUnit()});
        DamageUnit(damaged == 0 ? main : NoxFurtherUnitPath(main, 1), layouts[damaged], damage);
        const auto summary = ExerciseNoxReader(main);
        EXPECT_TRUE(summary.sawFailure) << "unit " << damaged;
    }
}

INSTANTIATE_TEST_SUITE_P(Generator, NoxDamaged, ::testing::ValuesIn(kAllNoxDamages),
                         [](const ::testing::TestParamInfo<NoxDamage>& info) {
                             return std::string(NoxDamageName(info.param));
                         });

// A length or count at the start of a section body of the valid metainfo
// block set to a value the body cannot hold.
struct BodyPatch {
    const char* name;
    size_t section;  // 0 file information (XML), 1 LUT list
    int32_t value;   // kPastTheBlock: the block's whole body size
};
constexpr int32_t kPastTheBlock = INT32_MIN;

TEST_F(NoxCorrupt, LengthsAndCountsInsideSectionBodies)
{
    const BodyPatch patches[] = {
        {"XML length past its block, inside the file", 0, kPastTheBlock},
        {"negative XML length", 0, -1},
        {"LUT count past its body", 1, 1 << 20},
        {"negative LUT count", 1, -3},
    };
    for (const BodyPatch& patch : patches) {
        SCOPED_TRACE(patch.name);
        const TempDir folder;
        const fs::path main = folder / "set.nox";
        NoxUnitSpec spec;
        spec.blocks = {MetainfoBlock({XmlSection(1), {5, nox::LutListBody({{"c", "<l/>"}})}, XmlSection(14)}),
                       ThumbnailBlock(std::string(4, 'b'))};
        const NoxUnitLayout layout = WriteUnit(main, spec);
        const int32_t value =
            patch.value == kPastTheBlock ? static_cast<int32_t>(layout.blocks[0].body.size()) : patch.value;
        PatchLE<int32_t>(main, layout.SectionBodyOffset(0, patch.section), value);
        const NoxFile file = OpenNoxOrFail(main);
        tagNOXL_BLOCK* block = nullptr;
        EXPECT_EQ(NOXL_GetImageSetMetaInfoBlock(file.get(), 0, &block), NOXL_RESULT_READ_FAILED);
        EXPECT_EQ(NOXL_GetBlock(file.get(), 0, 0, &block), NOXL_RESULT_READ_FAILED);
    }
}

TEST_F(NoxCorrupt, WalkOverABlockWithANegativeSizeStops)
{
    const NoxUnitLayout layout = WriteUnit(Main(), SmallUnit());
    PatchLE<int32_t>(Main(), layout.blockOffsets[2], -8);
    const NoxFile file = OpenNoxOrFail(Main());
    NOXL_Result last = NOXL_RESULT_SUCCESS;
    const auto walked = WalkBlocks(file.get(), last);
    EXPECT_EQ(walked.size(), 2u);
    EXPECT_EQ(last, NOXL_RESULT_NO_DATA);
    tagNOXL_BLOCK* block = nullptr;
    EXPECT_EQ(NOXL_GetBlock(file.get(), 0, 2, &block), NOXL_RESULT_NO_DATA);
}

TEST_F(NoxCorrupt, WalkOfAnInterruptedUnitEndsAtItsEnd)
{
    NoxUnitSpec spec = SmallUnit();
    spec.complete = false;
    const NoxUnitLayout layout = WriteUnit(Main(), spec);
    const NoxFile file = OpenNoxOrFail(Main(), NOXL_OPEN_ACCEPT_INCOMPLETE);
    NOXL_Result last = NOXL_RESULT_SUCCESS;
    EXPECT_EQ(WalkBlocks(file.get(), last).size(), layout.blocks.size());
    EXPECT_EQ(last, NOXL_RESULT_NO_MORE_BLOCKS);
}

class NoxFuzzCorpus : public NoxCorrupt, public ::testing::WithParamInterface<std::string> {};

TEST_P(NoxFuzzCorpus, Replays)
{
    const std::string bytes = ReadFile(fs::path(VORDAL_NOX_FUZZ_CORPUS) / GetParam());
    const auto units = vordal::noxl::SplitFuzzInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ExerciseNoxReader(vordal::noxl::WriteFuzzUnits(dir_.path(), units));
}

// The fuzz target's corpus, one input per test.
INSTANTIATE_TEST_SUITE_P(Corpus, NoxFuzzCorpus,
                         ::testing::ValuesIn(vordal::test::FuzzCorpusInputs(VORDAL_NOX_FUZZ_CORPUS)),
                         vordal::test::FuzzCorpusTestName);

}  // namespace
