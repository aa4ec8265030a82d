/*
 * Replays the container fuzz corpus as ordinary tests through the fuzz exercise itself, then runs
 * six named seeds again and checks how many answers each one gives. The replay passes the summary
 * over; the second test compares it, so a seed that is suddenly refused early shows up as a
 * changed count.
 */
#include <gtest/gtest.h>

#include "ZygLoader/fuzz/ZygContainerExercise.h"
#include "tests/support/FuzzCorpus.h"

namespace {

void ExerciseContainer(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    vordal::zyg::ExerciseZygContainer(folder, data, size);
}

VORDAL_REPLAY_FUZZ_CORPUS(ZygContainerCorpus, VORDAL_ZYG_CONTAINER_FUZZ_CORPUS, ExerciseContainer);

TEST(ZygContainerCorpusReads, DocumentDataSeedsAreAnswered)
{
    // Each seed is opened twice (strict and lenient).
    const std::filesystem::path corpus = VORDAL_ZYG_CONTAINER_FUZZ_CORPUS;
    const std::pair<const char*, size_t> seeds[] = {
        {"thumbnail-old", 2},  {"thumbnail-new", 2},   {"directory0-none", 6},
        {"directory0-jpeg", 6}, {"directory0-old-jpeg", 4}, {"slide-image", 2},
    };
    for (const auto& [seed, answers] : seeds) {
        SCOPED_TRACE(seed);
        const std::string bytes = vordal::test::ReadFile(corpus / seed);
        // A new directory for each seed, so nothing left by one is there for the next.
        const vordal::test::TempDir dir;
        const vordal::zyg::ZygContainerExerciseSummary summary = vordal::zyg::ExerciseZygContainer(
            dir.path(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        EXPECT_EQ(summary.answers, answers);
    }
}

}  // namespace
