#pragma once
// What the model knows of one frame, and one additional-data entry of a
// frame-properties text.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "NOXAccessor/XmlGenerator/Model/RoiData.h"

struct CFrameData {
    std::map<std::string, double> axisPositions;  // by axis name
    std::map<int32_t, CRoiData> stimulationRois;  // by ROI id
    std::string creationDateTime;  // empty: the current date-time is written
};

struct CFrameAdditionalData {
    std::vector<double> scales;
    std::string channelId;
    std::string typeName;  // the "xsi:type"
};
