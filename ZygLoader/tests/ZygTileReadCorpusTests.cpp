/*
 * Runs the tile-read exercise over its fuzz corpus as ordinary gtest cases. The replay passes
 * corpus data through a wrapper that drops the returned summary, while the second test loads seeds
 * by name, gives each its own temporary folder and checks the summary's counters.
 */
#include <gtest/gtest.h>

#include "ZygLoader/fuzz/ZygTileReadExercise.h"
#include "tests/support/FuzzCorpus.h"
#include "tests/support/TempDir.h"

namespace {

void ExerciseTileRead(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    vordal::zyg::ExerciseZygTileRead(folder, data, size);
}

VORDAL_REPLAY_FUZZ_CORPUS(ZygTileReadCorpus, VORDAL_ZYG_TILE_READ_FUZZ_CORPUS, ExerciseTileRead);

// The seeds of sound files find their chosen tile and read it whole and as
// a rectangle, in both file kinds.
TEST(ZygTileReadCorpusReads, SoundSeedsReadTheirTile)
{
    const std::filesystem::path corpus = VORDAL_ZYG_TILE_READ_FUZZ_CORPUS;
    for (const char* seed : {"kuv-raw", "kuv-raw-2-bytes", "kuv-raw-level-1", "ome-tiled", "ome-tiled-level-1",
                             "ome-stripped", "ome-planar-rgb", "ome-big-endian-16-bit",
                             "ome-big-endian-16-bit-planar-rgb"}) {
        SCOPED_TRACE(seed);
        const std::string bytes = vordal::test::ReadFile(corpus / seed);
        const vordal::test::TempDir dir;
        const vordal::zyg::ZygTileReadSummary summary =
            vordal::zyg::ExerciseZygTileRead(dir.path(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        // The counters show that the seed got as far as real reads: a seed refused early could
        // finish without an internal error and would then prove nothing about tiles.
        EXPECT_EQ(summary.frames, 2u);
        EXPECT_TRUE(summary.chosenTileFound);
        EXPECT_GT(summary.wholeTilesRead, 0u);
        EXPECT_GT(summary.rectanglesRead, 0u);
        EXPECT_EQ(summary.internalErrors, 0);
    }
}

}  // namespace
