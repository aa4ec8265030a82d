#pragma once
// Size and acquisition texts of the main or the reference image.
#include <cstdint>
#include <string>

struct CImageInfoData {
    int32_t width = 0;
    int32_t height = 0;
    std::string acquireMethod;
    std::string acquireDevice;
    std::string totalAcquireMethod;
    std::string totalAcquireDevice;
};
