#pragma once
// Replaying a fuzz target's seed corpus in the unit tests: one test per
// corpus file, named after it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace vordal::test {

// The file names of the corpus folder, sorted.
std::vector<std::string> FuzzCorpusNames(const std::filesystem::path& folder);
// A corpus file name as a test name (every character but letters and digits
// becomes "_").
std::string FuzzCorpusTestName(const ::testing::TestParamInfo<std::string>& info);

}  // namespace vordal::test

// One test per file of a fuzz target's seed corpus: each runs the target's
// exercise over the file's bytes in a fresh folder, where a crash, a
// sanitizer report or an aborted check fails the test.
//   VORDAL_REPLAY_FUZZ_CORPUS(Suite, folder, Exercise)
#define VORDAL_REPLAY_FUZZ_CORPUS(suite, folder, exercise)                                                \
    class suite : public ::testing::TestWithParam<std::string> {};                                      \
    TEST_P(suite, Replays)                                                                               \
    {                                                                                                    \
        const vordal::test::TempDir dir;                                                                 \
        const std::string bytes = vordal::test::ReadFile(std::filesystem::path(folder) / GetParam());    \
        exercise(dir.path(), reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());              \
    }                                                                                                    \
    INSTANTIATE_TEST_SUITE_P(Corpus, suite, ::testing::ValuesIn(vordal::test::FuzzCorpusNames(folder)), \
                             vordal::test::FuzzCorpusTestName)
