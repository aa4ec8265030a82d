// The fuzz target's exercise over its corpus and over freshly encoded seeds.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "Pyramid/fuzz/ChunkDecoderExercise.h"
#include "tests/support/FuzzCorpus.h"
#include "tests/support/TempDir.h"

namespace vordal::pyramid {
namespace {

namespace fs = std::filesystem;

class ChunkDecoderCorpus : public ::testing::TestWithParam<std::string> {};

// The result is not checked, as a corpus input may be refused; the test passes when the call
// returns without aborting.
TEST_P(ChunkDecoderCorpus, Replays)
{
    const std::string bytes = vordal::test::ReadFile(fs::path(VORDAL_PYRAMID_FUZZ_CORPUS) / GetParam());
    ExerciseChunkDecoders(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Corpus, ChunkDecoderCorpus,
                         ::testing::ValuesIn(vordal::test::FuzzCorpusInputs(VORDAL_PYRAMID_FUZZ_CORPUS)),
                         vordal::test::FuzzCorpusTestName);

TEST(ChunkDecoderSeeds, EverySeedDecodes)
{
    const std::vector<std::string> seeds = ChunkDecoderSeeds();
    // Without this check an empty list would skip the loop and pass.
    ASSERT_FALSE(seeds.empty());
    for (const std::string& seed : seeds) {
        EXPECT_EQ(ExerciseChunkDecoders(reinterpret_cast<const uint8_t*>(seed.data()), seed.size()),
                  ChunkExerciseResult::Decoded);
        // Every cut of a seed is refused or decodes; none reads past it.
        for (size_t cut = 0; cut < seed.size(); cut += 1 + seed.size() / 16) {
            // The cut is copied to its own vector, so a read past it leaves the buffer instead of
            // landing in the rest of the seed. The step keeps it to at most 16 cuts: 160 bytes
            // give a step of 11 and cuts 0, 11 and on to 154.
            const std::vector<uint8_t> head(seed.begin(), seed.begin() + static_cast<long>(cut));
            ExerciseChunkDecoders(head.data(), head.size());
        }
    }
}

}  // namespace
}  // namespace vordal::pyramid
