/*
 * Replays stored measurement blob seeds through ExerciseZygRoiBlob. The replay macro runs the
 * corpus folder and takes no result back, while the table test picks seeds by name and compares
 * the returned summary with the region and failure counts expected for each. Both ways hand over
 * raw bytes and a scratch folder, so a seed behaves alike in either.
 */
#include <gtest/gtest.h>

#include "ZygLoader/fuzz/ZygRoiBlobExercise.h"
#include "tests/support/FuzzCorpus.h"
#include "tests/support/TempDir.h"

namespace {

void ExerciseRoiBlob(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    vordal::zyg::ExerciseZygRoiBlob(folder, data, size);
}

VORDAL_REPLAY_FUZZ_CORPUS(ZygRoiBlobCorpus, VORDAL_ZYG_ROI_BLOB_FUZZ_CORPUS, ExerciseRoiBlob);

// Runs one seed and keeps its summary. The bytes and the folder are locals that outlive the call,
// since the call gets only a pointer and a path.
vordal::zyg::ZygRoiBlobSummary RunSeed(const char* seed)
{
    const std::string bytes = vordal::test::ReadFile(std::filesystem::path(VORDAL_ZYG_ROI_BLOB_FUZZ_CORPUS) / seed);
    const vordal::test::TempDir dir;
    return vordal::zyg::ExerciseZygRoiBlob(dir.path(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// The seeds reach the regions: each taken class gives its region in both
// encodings, the damaged ones are refused or skipped as they should be.
TEST(ZygRoiBlobCorpusReads, SeedsReachTheRegions)
{
    const struct {
        const char* seed;
        size_t regions;
        size_t failedRequests;
    } seeds[] = {
        {"xml-polygon-frame", 1, 0},          {"tree-polygon-frame", 1, 0},
        {"xml-rotellipses-channel", 1, 0},    {"tree-rotellipses-channel", 1, 0},
        {"xml-origin-frame", 1, 0},           {"tree-magicwand-stack", 1, 0},
        {"xml-ignored-angle-ruler-stack", 0, 0}, {"tree-unknown-class-frame", 0, 0},
        {"xml-three-objects", 2, 0},          {"tree-two-objects", 2, 0},
        {"xml-size-past-blob", 0, 2},         {"xml-size-5", 0, 2},
        {"xml-unparsable", 0, 0},             {"tree-unreadable-object", 0, 0},
        {"xml-collinear-circle", 1, 0},       {"tree-parallel-sides", 1, 0},
        {"xml-polyline-one-point", 0, 2},     {"tree-one-value-point", 0, 2},
        {"tree-count-above-points", 0, 2},    {"tree-mixed-rectangle", 0, 2},
    };
    for (const auto& s : seeds) {
        SCOPED_TRACE(s.seed);
        const vordal::zyg::ZygRoiBlobSummary summary = RunSeed(s.seed);
        EXPECT_TRUE(summary.opened);
        EXPECT_EQ(summary.firstRegions, s.regions);
        EXPECT_EQ(summary.secondRegions, s.regions);
        // A refused seed such as xml-size-5 counts two failed requests, while a skipped one such
        // as xml-unparsable counts none; both give no regions.
        EXPECT_EQ(summary.failedRequests, s.failedRequests);
    }
}

}  // namespace
