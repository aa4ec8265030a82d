#pragma once
// A stack's regions of interest as plain values, for the region tests.
#include <string>
#include <utility>
#include <vector>

#include "CommonImageAccess/VectorGraphicsImage.h"
#include "ZygRoiFixtures.h"
#include "ZygStackSupport.h"

namespace vordal::zygtest {

struct RegionValues {
    uint32_t id;
    std::wstring name;
    std::wstring shape;
    std::wstring shapeType;
    double rotation;
    std::vector<std::pair<double, double>> points;
};

inline std::vector<RegionValues> RegionsOf(CZygMultiDimImage& stack)
{
    std::vector<RegionValues> regions;
    for (CVectorGraphicsImage* image : stack.VectorGraphicsImages()) {
        RegionValues values{image->ID(), image->Name(), image->Shape(), image->ShapeType(), image->Rotation(), {}};
        for (const CVectorGraphicsPoint* point : image->Points()) {
            values.points.emplace_back(point->X(), point->Y());
        }
        regions.push_back(std::move(values));
    }
    return regions;
}

// The regions of the container's first stack; an internal assertion is
// reported as `failed` with no regions.
struct ReadRoisResult {
    std::vector<RegionValues> regions;
    bool failed = false;
    // The list the stack kept after the read.
    size_t keptAfterwards = 0;
};

inline ReadRoisResult ReadRois(const Bytes& container)
{
    StackSet set(container);
    ReadRoisResult result;
    if (set.stacks.empty()) {
        ADD_FAILURE() << "no stack";
        return result;
    }
    try {
        result.regions = RegionsOf(set[0]);
    } catch (const char*) {
        result.failed = true;
    }
    if (result.failed) {
        // Nothing of the failed read stays behind; the getter reads again.
        try {
            result.keptAfterwards = set[0].VectorGraphicsImages().size();
        } catch (const char*) {
        }
    }
    return result;
}

// Points less 0.5 on both axes, as a region holds them.
inline std::vector<std::pair<double, double>> Reduced(const std::vector<std::pair<double, double>>& points)
{
    std::vector<std::pair<double, double>> reduced;
    for (const auto& [x, y] : points) {
        reduced.emplace_back(x - 0.5, y - 0.5);
    }
    return reduced;
}

}  // namespace vordal::zygtest
