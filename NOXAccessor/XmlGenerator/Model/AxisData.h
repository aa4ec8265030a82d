#pragma once
// One axis of an area: "ZSTACK", "TIMELAPSE" or "LAMBDA".
#include <cstdint>
#include <string>

struct CAxisData {
    std::string axisName;
    double startPosition = 0.0;
    double endPosition = 0.0;
    double step = 0.0;
    int32_t maxSize = 0;
    std::string paramName;      // focus parameter, acquisition "ZSTACK" axis only
    double basePosition = 0.0;  // acquisition "ZSTACK" axis only
};
