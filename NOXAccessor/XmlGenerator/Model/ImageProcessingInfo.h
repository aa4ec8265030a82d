#pragma once
// One entry of an image's processing history.
#include <cstdint>
#include <string>
#include <vector>

struct CImageProcessingInfo {
    int32_t order = 0;
    std::string name;
    std::vector<std::string> keys;
    std::vector<std::string> values;
};
