// The seed corpora of the document and image-byte fuzz targets, replayed.
#include "NOXAccessor/fuzz/DocumentExercise.h"
#include "NOXAccessor/fuzz/ImageBytesExercise.h"
#include "tests/support/FuzzCorpus.h"

namespace {

// Replays stored corpus inputs through the exercise functions of the fuzz headers, as ordinary
// tests. The three document corpora go through small adapters into one shared step, which sets up
// document reading and then runs the chosen exercise on the folder and bytes it was given.
void Exercise(void (*exercise)(const std::filesystem::path&, const uint8_t*, size_t),
              const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    // Runs on every call and ahead of the exercise, so no document replay relies on another having
    // run first.
    vordal::fuzz::SetUpDocumentReading();
    exercise(folder, data, size);
}

void MultiArea(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    Exercise(vordal::fuzz::ExerciseMultiAreaDocument, folder, data, size);
}

void RuleResult(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    Exercise(vordal::fuzz::ExerciseRuleResultDocument, folder, data, size);
}

void RegionDocument(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    Exercise(vordal::fuzz::ExerciseRegionDocument, folder, data, size);
}

VORDAL_REPLAY_FUZZ_CORPUS(MultiAreaFuzzCorpus, VORDAL_FUZZ_CORPUS_MultiAreaFuzzer, MultiArea);
VORDAL_REPLAY_FUZZ_CORPUS(RuleResultFuzzCorpus, VORDAL_FUZZ_CORPUS_RuleResultFuzzer, RuleResult);
VORDAL_REPLAY_FUZZ_CORPUS(RegionTypesFuzzCorpus, VORDAL_FUZZ_CORPUS_RegionTypesFuzzer, RegionDocument);
// Passed without an adapter, so this replay does not go through the document set-up.
VORDAL_REPLAY_FUZZ_CORPUS(ImageBytesFuzzCorpus, VORDAL_FUZZ_CORPUS_ImageBytesFuzzer, ExerciseImageBytes);

}  // namespace
