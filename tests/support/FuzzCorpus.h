#pragma once
// Replaying a fuzz target's seed corpus in the normal tests: the inputs of a
// corpus folder, and a test name for each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace vordal::test {

// The file names in folder, sorted.
inline std::vector<std::string> FuzzCorpusInputs(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// The input's file name with every character but letters and digits as "_".
inline std::string FuzzCorpusTestName(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

}  // namespace vordal::test

// One test per file of a fuzz target's seed corpus: each runs the target's
// exercise over the file's bytes in a fresh folder, where a crash, a
// sanitizer report or an aborted check fails the test.
//   VORDAL_REPLAY_FUZZ_CORPUS(Suite, folder, Exercise)
// with void Exercise(const std::filesystem::path& folder, const uint8_t* data, size_t size).
#define VORDAL_REPLAY_FUZZ_CORPUS(suite, folder, exercise)                                                 \
    class suite : public ::testing::TestWithParam<std::string> {};                                       \
    TEST_P(suite, Replays)                                                                                \
    {                                                                                                     \
        const vordal::test::TempDir dir;                                                                  \
        const std::string bytes = vordal::test::ReadFile(std::filesystem::path(folder) / GetParam());     \
        exercise(dir.path(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());               \
    }                                                                                                     \
    INSTANTIATE_TEST_SUITE_P(Corpus, suite, ::testing::ValuesIn(vordal::test::FuzzCorpusInputs(folder)), \
                             vordal::test::FuzzCorpusTestName)
