#pragma once
// The microscope configuration of an area: objective lens, pixel
// calibrations, stage position and the optical zoom of the scanned area.
#include <cstdint>
#include <string>

struct CObjectiveLensData {
    std::string name;
    double magnification = 0.0;
    double naValue = 0.0;
    double wdValue = 0.0;
    std::string immersion;
    double refraction = 0.0;
};

struct CPixelCalibrationData {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

struct CXYStagePositionData {
    int32_t x = 0;
    int32_t y = 0;
};

struct CImagingAreaData {
    double zoom = 0.0;
};
