#pragma once
// An X or Y axis whose points are the pixels of the full-resolution image:
// evenly spaced, the gap being the real-world length of one pixel. Pixel
// positions of every image, level, tile and area of a document are counted
// from one origin, the display window's: the smallest first point on this
// axis over all images of the document.
#include <cstdint>

#include "CommonImageAccess/Dimension/Dimension.h"

class CPixelDimension : public CDimension {
public:
    CPixelDimension(DimensionType::E type, CMultiDimImage& parent);

    const wchar_t* Name() override;
    // False while the parent image builds its coordinates and this first
    // point, which needs them, is still to come.
    bool DbgIsCallingLastPointAllowed() override;

    // zoomoutFactor: full-resolution pixels per pixel (1 = full resolution).
    // A position less than half a pixel before the origin is pixel 0; one
    // further before it, or past 32 bits, is an assertion.
    uint32_t CoordInPixels(double coordInRealWorldUnits, double zoomoutFactor);
    // The index is added as it is, not divided by the factor; a sum of
    // 0xFFFFFFFF or more is an assertion.
    uint32_t CoordInPixelsGivenIdx(uint32_t idx, double zoomoutFactor);
    // A length in pixels; 0xFFFFFFFF pixels or more is an assertion.
    uint32_t PixelDistance(double realWorldDistance, double zoomoutFactor);
    double CoordInRealWorldUnits(uint32_t coordInPixels, double zoomoutFactor);
    double RealWorldDistance(uint32_t distanceInPixels, double zoomoutFactor);
    // NaN when not known (asked again next time).
    double RealWorldCoordOfDisplayWindow();

protected:
    // The image's position on this axis, moved back by the level-0 tile
    // grid's crop when that grid starts before it.
    bool FirstPoint_init(double& out) override;
    bool IsEachPointAPixel_init(bool& out) override;

private:
    bool RealWorldCoordOfDisplayWindow_init(double& out);
    double RealWorldXCoordOfDisplayWindow(bool findInsteadForY);
    // The gap, which must be non-zero, on an axis whose points are pixels.
    double PixelGap();

    double _RealWorldCoordOfDisplayWindow;
};
