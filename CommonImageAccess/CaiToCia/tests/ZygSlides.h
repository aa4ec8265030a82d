#pragma once
// Zyg containers of stacks over Z for the entry-point tests.
#include <gtest/gtest.h>

#include <vector>

#include "ZygFiles.h"
#include "ZygLoader/tests/ZygDimensionCases.h"

namespace ciatest {

// A stack of Z planes (two by default) of width x height pixels. Its frames
// are the container's TIFF directories 0 and 1, or lie in its tile-data file;
// props are the fields of its properties node.
inline ZygField ZStack(uint32_t id, bool tileData, uint32_t width, uint32_t height, uint32_t planes = 2,
                       std::vector<ZygField> props = {})
{
    const ZygField boundary = Boundary({0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)});
    std::vector<ZygField> children;
    // One frame field per plane; the first holds the boundary.
    if (tileData) {
        children.push_back(Frame(FrameStore::TileFile, 0, {FrameProps({})}, {boundary}));
    } else {
        children.push_back(Frame(FrameStore::TiffDirectory, 0, {FrameProps({}), PixelFrameProps({boundary})}));
    }
    for (uint32_t plane = 1; plane < planes; ++plane) {
        children.push_back(Frame(FrameStore::TiffDirectory, plane, {FrameProps({})}));
    }
    children.push_back(Props(std::move(props)));
    children.push_back(ZDim({ZStart(0), ZStep(1)}));
    children.push_back(PointsPerDim({planes}));
    return Stack(id, children);
}

// The origin, pixel size and unit a stack needs once its container holds
// more than one stack: without an origin its coordinates fail.
inline std::vector<ZygField> PlacedStack(double x = 0, double y = 0)
{
    return {Doubles(2018, {x, y}), Doubles(2019, {1, 1}), Text(2020, u"10^-6m^1")};
}

// A readable container (slide.zyg): one stack (ID 1) of 32 x 16 pixels
// whose two planes are directories 0 and 1 of the container.
struct TwoPlaneSlide : Slide {
    static constexpr uint32_t kWidth = 32;
    static constexpr uint32_t kHeight = 16;
    TwoPlaneSlide() : Slide(ShownStackContainer({ZStack(1, false, kWidth, kHeight)}))
    {
        EXPECT_TRUE(AppendTiffDirectories(file, {{kWidth, kHeight, 16}, {kWidth, kHeight, 16}}));
    }
};

}  // namespace ciatest
