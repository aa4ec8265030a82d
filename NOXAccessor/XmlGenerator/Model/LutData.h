#pragma once
// The look-up table of one channel and the display parameters of its planes.
#include <cstdint>
#include <map>
#include <string>

struct CLutParamData {
    double intensity = 0.0;
    double contrast = 0.0;
    double gamma = 0.0;
    int32_t highlight = 0;
    int32_t highlightPercent = 0;
    int32_t shadow = 0;
    int32_t shadowPercent = 0;
    double highlightHighResolutionPercent = 0.0;  // read, never written
    double shadowHighResolutionPercent = 0.0;     // read, never written
};

struct CLutData {
    std::string name;
    std::string id;
    int32_t resolution = 0;
    bool linear = false;
    // By plane: "all", "red", "green", "blue", "alpha" as set by the accessor,
    // "lut:all" ... as read back.
    std::map<std::string, CLutParamData> params;
    std::string data;  // the table text
};
