// The key-section fuzz target's corpus, replayed one input per test.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "NOXAccessor/fuzz/KeySectionExercise.h"
#include "tests/support/FuzzCorpus.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Feeds the stored inputs of the key-section fuzz corpus to ExerciseKeySections, one parameterized
// test per file name. The test body has no expectation of its own, so an input fails only through
// what happens inside that call, such as a crash.
class KeySectionCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(KeySectionCorpus, Replays)
{
    const std::string bytes = vordal::test::ReadFile(fs::path(VORDAL_KEY_SECTION_FUZZ_CORPUS) / GetParam());
    ExerciseKeySections(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Corpus, KeySectionCorpus,
                         ::testing::ValuesIn(vordal::test::FuzzCorpusInputs(VORDAL_KEY_SECTION_FUZZ_CORPUS)),
                         vordal::test::FuzzCorpusTestName);

}  // namespace
