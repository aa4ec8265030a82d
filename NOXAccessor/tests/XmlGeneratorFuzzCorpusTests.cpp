// Replays the corpus of the metadata generator's fuzz target. Inputs named
// "ok-..." must pass every call, "bad-..." must be refused by every call;
// any other input only must not crash.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "NOXAccessor/fuzz/XmlGeneratorExercise.h"
#include "tests/support/FuzzCorpus.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class XmlGeneratorFuzzCorpus : public ::testing::TestWithParam<std::string> {};

TEST_P(XmlGeneratorFuzzCorpus, Replays)
{
    const std::string& name = GetParam();
    const auto summary =
        vordal::xmlgen::ExerciseXmlGenerator(ReadFile(fs::path(VORDAL_XMLGEN_FUZZ_CORPUS) / name));
    EXPECT_GT(summary.calls, 0u);
    if (name.rfind("ok-", 0) == 0) {
        EXPECT_EQ(summary.refused, 0u);
    } else if (name.rfind("bad-", 0) == 0) {
        EXPECT_EQ(summary.refused, summary.calls);
    }
}

INSTANTIATE_TEST_SUITE_P(Corpus, XmlGeneratorFuzzCorpus,
                         ::testing::ValuesIn(vordal::test::FuzzCorpusInputs(VORDAL_XMLGEN_FUZZ_CORPUS)),
                         vordal::test::FuzzCorpusTestName);

}  // namespace
