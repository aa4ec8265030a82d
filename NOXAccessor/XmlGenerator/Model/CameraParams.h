#pragma once
// Camera-wide parameters and the camera settings of one channel. The values
// written (autoWhiteBalance, locked) and the texts read back
// (autoWhiteBalanceText, lockedText) are separate fields.
#include <cstdint>
#include <string>

struct CCameraParamData {
    double redGain = 0.0;
    double greenGain = 0.0;
    double blueGain = 0.0;
    bool autoWhiteBalance = false;
    std::string autoWhiteBalanceText;
    bool whiteBalanceRead = false;  // while set, the reader does nothing
    bool hasZoomMagnification = false;
    double zoomMagnification = 0.0;  // meaningful only while hasZoomMagnification
};

struct CCameraChannelParamData {
    std::string channelId;
    int32_t emGain = 0;
    double gain = 0.0;
    int32_t offset = 0;
    double exposureTime = 0.0;  // the manual exposure time
    bool locked = false;
    std::string autoExposureType;
    int32_t targetValue = 0;
    double maxExposureTime = 0.0;
    double spotSize = 0.0;
    int32_t exposureAdjustment = 0;
    bool sflMode = false;
    std::string lockedText;
};
