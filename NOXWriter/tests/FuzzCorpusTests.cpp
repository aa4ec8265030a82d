// The seed corpus of the in-place writer's fuzz target, replayed, and what
// the rewrite does to a well-formed set.
#include "DataConverter/DataConverter.h"
#include "NOXLoader/NOXLoader.h"
#include "NOXWriter/fuzz/NoxAppendExercise.h"
#include "PlatformAbstractionLayer/PAL_Resource.h"
#include "tests/support/FuzzCorpus.h"

namespace {

namespace fs = std::filesystem;

VORDAL_REPLAY_FUZZ_CORPUS(NoxAppendFuzzCorpus, VORDAL_FUZZ_CORPUS_NoxAppendFuzzer, vordal::fuzz::ExerciseNoxAppend);

// The index entries of the last unit of the set, -1 when it cannot be read.
int64_t LastUnitBlocks(const fs::path& main)
{
    tagNOX_FILE_INFO* file = nullptr;
    // Opened without NOXL_OPEN_ACCEPT_INCOMPLETE, unlike in the exercise itself, so the rewritten
    // set has to open as a finished one.
    if (NOXL_Open2(main.wstring().c_str(), 0, nullptr, nullptr, 0, &file, false) != NOXL_RESULT_SUCCESS) return -1;
    int units = 0;
    uint64_t blocks = 0;
    // The second call needs the unit count from the first, and units - 1 is the last unit. The
    // result is kept in read so that the file is closed on success and failure alike.
    const bool read = NOXL_GetNumOfFileUnits(file, &units) == NOXL_RESULT_SUCCESS &&
                      NOXL_GetNumOfBlocks(file, units - 1, &blocks) == NOXL_RESULT_SUCCESS;
    NOXL_Close(file);
    return read ? static_cast<int64_t>(blocks) : -1;
}

class NoxAppendExercise : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        InitResources();
        // A failed assertion in SetUp keeps the test body from running without the converter.
        ASSERT_EQ(CVT_Initialize(), CVT_RESULT_SUCCESS);
    }
    void TearDown() override { CVT_Terminate(); }
};

TEST_P(NoxAppendExercise, AWellFormedSetGetsOneMoreBlockInItsLastUnitAndReadsBack)
{
    const std::string bytes = vordal::test::ReadFile(fs::path(VORDAL_FUZZ_CORPUS_NoxAppendFuzzer) / GetParam());
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    // The same input is written out twice, in separate folders: here it stays untouched to give
    // the count before, while the exercise rewrites its own copy.
    const vordal::test::TempDir original;
    const fs::path main =
        vordal::noxl::WriteFuzzUnits(original.path(), vordal::noxl::SplitFuzzInput(data, bytes.size()));
    const int64_t before = LastUnitBlocks(main);
    // Also stops at the -1 of an unreadable set, which would make the comparison below
    // meaningless.
    ASSERT_GT(before, 0);

    const vordal::test::TempDir rewritten;
    const vordal::fuzz::NoxAppendOutcome outcome = vordal::fuzz::ExerciseNoxAppend(rewritten.path(), data, bytes.size());
    EXPECT_TRUE(outcome.rewritten);
    EXPECT_EQ(outcome.read.open, NOXL_RESULT_SUCCESS);
    // Both folders use the same name for the main unit. A last unit with 5 blocks must now have 6.
    EXPECT_EQ(LastUnitBlocks(rewritten / main.filename().string()), before + 1);
}

// The values are file names in the corpus folder, so renaming a seed there means changing it here.
INSTANTIATE_TEST_SUITE_P(Seeds, NoxAppendExercise, ::testing::Values("current", "three-units"),
                         vordal::test::FuzzCorpusTestName);

}  // namespace
