#pragma once
// Scanner settings, detector settings and the brightness adjustment per Z step.
#include <cstdint>
#include <map>
#include <string>

#include "NOXAccessor/XmlGenerator/Model/LaserData.h"

struct CSpeedInformation {
    double pixelSpeed = 0.0;
    double lineSpeed = 0.0;
    double frameSpeed = 0.0;
    double seriesInterval = 0.0;
};

struct CScannerSettings {
    double speed = 0.0;
    std::string roundtrip;
    int32_t focus = 0;
    bool settingsRead = false;  // while set, the reader does nothing
    CSpeedInformation speedInformation;
};

struct CPmtParam {
    double hv = 0.0;  // the high voltage
    double gain = 0.0;
    double offset = 0.0;
};

struct CBrightnessAdjustmentInfo {
    std::string id;  // the Z step id
    std::map<std::string, CPmtParam> pmtParams;      // by detector (channel) id
    std::map<std::string, CLaserParam> laserParams;  // by laser data id
};
