#pragma once
// The laser of one channel: as the accessor sets it (write mode) and as the
// readers find it (read mode).
#include <cstdint>
#include <string>

struct CLaserParam {
    bool enable = false;
    double wavelength = 0.0;  // written as an integer
    double power = 0.0;
    double transmissivity = 0.0;
    bool isVariable = false;
    std::string laserId;
};

struct CLaserInfo {
    int32_t wavelength = 0;
    double power = 0.0;
    double transmissivity = 0.0;
    std::string laserDataId;  // links the channel to its laser elements
    std::string enable;       // the attribute text as read
};
