#pragma once
// The look-up table of one channel and the display parameters of its planes.
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <string>

// Element names of a LUT text are this prefix and the field or plane name.
inline constexpr char kLutElementPrefix[] = "lut:";
// The planes a LUT text holds, in the order they are written.
inline constexpr const char* kLutPlanes[] = {"all", "red", "green", "blue", "alpha"};

inline bool IsLutPlane(const std::string& plane)
{
    return std::any_of(std::begin(kLutPlanes), std::end(kLutPlanes),
                       [&](const char* known) { return plane == known; });
}

struct CLutParamData {
    double intensity = 0.0;
    double contrast = 0.0;
    double gamma = 0.0;
    int32_t highlight = 0;
    int32_t highlightPercent = 0;
    int32_t shadow = 0;
    int32_t shadowPercent = 0;
    // Written only when set or read: a LUT nobody gave them keeps the text
    // it always had. Absent, they read 0.
    std::optional<double> highlightHighResolutionPercent = std::nullopt;
    std::optional<double> shadowHighResolutionPercent = std::nullopt;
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
