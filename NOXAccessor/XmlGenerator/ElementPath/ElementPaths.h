#pragma once
// Path tables shared by the element-path reads and edits.
#include <cstdint>

namespace vordal::xmlgen {

// A channel's product data, with the channel id checked at level 3.
#define VORDAL_CHANNEL_PRODUCT_PATH(...)                                                              \
    {                                                                                                \
        "commonimage:acquisition", "commonimage:phase", "commonphase:group", "commonphase:channel", \
            "root:productData", __VA_ARGS__                                                          \
    }
constexpr uint8_t kChannelProductLevels = 6;
constexpr uint8_t kChannelProductIdLevel = 3;

// A camera channel's exposure settings, with the channel id checked at level 2.
#define VORDAL_CAMERA_EXPOSURE_PATH(...)                                                                   \
    {                                                                                                     \
        "commonimage:acquisition", "commonimage:imagingParam", "cameraparam:channelParam", \
            "cameraparam:exposure", __VA_ARGS__                                                          \
    }
constexpr uint8_t kCameraExposureIdLevel = 2;

inline constexpr const char* kZoomMagnificationPath[] = {"commonimage:acquisition", "commonimage:imagingParam",
                                                         "root:productData", "trmCameraparam:zoomMagnification"};
constexpr uint8_t kZoomMagnificationLevels = 4;

}  // namespace vordal::xmlgen
