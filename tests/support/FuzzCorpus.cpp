/*
 * Lists the files of a corpus folder and turns each name into a gtest parameter name.
 */
#include "tests/support/FuzzCorpus.h"

#include <algorithm>
#include <cctype>

namespace vordal::test {

std::vector<std::string> FuzzCorpusNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory iteration has no specified order; sorting keeps the test order the same between
    // runs.
    std::sort(names.begin(), names.end());
    return names;
}

std::string FuzzCorpusTestName(const ::testing::TestParamInfo<std::string>& info)
{
    std::string name = info.param;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
}

}  // namespace vordal::test
