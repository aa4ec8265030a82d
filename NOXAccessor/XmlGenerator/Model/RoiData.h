#pragma once
// Points and regions of interest.
#include <cstdint>
#include <string>
#include <vector>

struct CPointData {
    CPointData() = default;
    CPointData(int32_t px, int32_t py) : x(px), y(py) {}

    // Inclusive and component-wise, so no strict order: equal points
    // satisfy both. The corner search of a region relies on this.
    bool operator>(const CPointData& other) const { return x >= other.x && y >= other.y; }
    bool operator<(const CPointData& other) const { return x <= other.x && y <= other.y; }

    int32_t x = 0;
    int32_t y = 0;
};

// The type of the imaging region that stands for the whole image.
inline constexpr char kBackgroundRoiType[] = "BackgroundROI";

struct CRoiData {
    // "CLIP", "LINE", "POINT", "CLV_GYRANDO", "CAV_GYRANDO", "MULTI_POINT",
    // "MAPPING" or "BackgroundROI".
    std::string type;
    std::string objectId;
    int32_t transmissivity = 0;
    std::string name;
    std::string shape;  // "POLYGON", "ELLIPSE", "LINE" or "POINT"
    double rotation = 0.0;
    std::vector<CPointData> points;
    double xpan = 0.0;
    double ypan = 0.0;
    double zoom = 0.0;
    double zPosition = 0.0;
};
