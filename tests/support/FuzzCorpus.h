#pragma once
// Replaying a fuzz target's seed corpus in the normal tests: the inputs of a
// corpus folder, and a test name for each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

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
