/*
 * Runs stored fuzz inputs through ExerciseZygModel and checks that chosen seeds still get deep
 * into the model. The replay runs the corpus through a wrapper, while the two tests below read
 * seeds by name or by prefix and look at the counters of the returned summary. A seed that stops
 * early would otherwise go unnoticed, since an early stop is no failure in itself.
 */
#include <gtest/gtest.h>

#include "ZygLoader/fuzz/ZygModelExercise.h"
#include "tests/support/FuzzCorpus.h"
#include "tests/support/TempDir.h"

namespace {

// Drops the summary, so a replayed input passes whatever it reached.
void ExerciseModel(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    vordal::zyg::ExerciseZygModel(folder, data, size);
}

VORDAL_REPLAY_FUZZ_CORPUS(ZygModelCorpus, VORDAL_ZYG_MODEL_FUZZ_CORPUS, ExerciseModel);

// The tile-read seeds reach the reads of every store.
TEST(ZygModelCorpusReads, ReadSeedsReadTiles)
{
    const std::filesystem::path corpus = VORDAL_ZYG_MODEL_FUZZ_CORPUS;
    // The OME-TIFF seeds' levels have no areas the entry points reach.
    const struct {
        const char* seed;
        bool bodiesThroughEntryPoints;
    } seeds[] = {{"read-kuv", true}, {"read-ome-tiled", false}, {"read-ome-stripped", false}, {"read-tiff", true}};
    for (const auto& [seed, bodiesThroughEntryPoints] : seeds) {
        SCOPED_TRACE(seed);
        const std::string bytes = vordal::test::ReadFile(corpus / seed);
        const vordal::test::TempDir dir;
        const vordal::zyg::ZygModelExerciseSummary summary =
            vordal::zyg::ExerciseZygModel(dir.path(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EXPECT_GT(summary.wholeTilesRead, 0u);
        EXPECT_GT(summary.rectanglesRead, 0u);
        EXPECT_EQ(summary.entryPointOpens, 2u);
        // Comparing the two truth values checks both directions: a seed marked false must count
        // exactly 0 here, so a newly reachable area also shows up as a failure.
        EXPECT_EQ(summary.entryPointBodies > 0, bodiesThroughEntryPoints);
        EXPECT_EQ(summary.entryPointRectangles > 0, bodiesThroughEntryPoints);
        EXPECT_GT(summary.pixelFormats, 0u);
        // Sets are asked through an area.
        EXPECT_EQ(summary.entryPointSets > 0, bodiesThroughEntryPoints);
    }
}

// The pixel-format seeds reach every channel's pixel format.
TEST(ZygModelCorpusReads, PixelFormatSeedsMakePixelFormats)
{
    size_t seeds = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VORDAL_ZYG_MODEL_FUZZ_CORPUS)) {
        // With a start position of 0, rfind can match only at the beginning of the name, which
        // makes this a prefix test.
        if (entry.path().filename().string().rfind("format-", 0) != 0) {
            continue;
        }
        SCOPED_TRACE(entry.path().filename().string());
        ++seeds;
        const std::string bytes = vordal::test::ReadFile(entry.path());
        const vordal::test::TempDir dir;
        const vordal::zyg::ZygModelExerciseSummary summary =
            vordal::zyg::ExerciseZygModel(dir.path(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EXPECT_GT(summary.pixelFormats, 0u);
    }
    // Without this check the test would pass with no seed tried, for instance after the files were
    // renamed.
    EXPECT_GT(seeds, 0u);
}

}  // namespace
