// The key-section fuzz target's corpus, replayed one input per test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "NOXAccessor/fuzz/KeySectionExercise.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> CorpusInputs()
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(VORDAL_KEY_SECTION_FUZZ_CORPUS)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class KeySectionCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(KeySectionCorpus, Replays)
{
    const std::string bytes = vordal::test::ReadFile(fs::path(VORDAL_KEY_SECTION_FUZZ_CORPUS) / GetParam());
    ExerciseKeySections(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Corpus, KeySectionCorpus, ::testing::ValuesIn(CorpusInputs()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             std::string name = info.param;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

}  // namespace
