/*
 * Converts between real-world positions on an X or Y axis and pixel positions at a given zoom, in
 * both directions. Lengths need only the gap between points; positions also need the display
 * window's origin, which is taken from the first points of the same axis in all images of the
 * document. Each first point comes from its image's coordinates and level-0 crop, so a position
 * request on one image can reach into the coordinates of the others.
 */
#include "CommonImageAccess/Dimension/PixelDimension.h"

#include <cmath>
#include <cwchar>
#include <limits>

#include "CommonImageAccess/Coordinate/Coordinate.h"
#include "CommonImageAccess/Document/ImgDoc.h"
#include "CommonImageAccess/Image/MultiDimImage.h"
#include "CommonImageAccess/VordaUnits.h"
#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/PluginHelpers.h"

namespace {

// Marks the origin as not known. It has to be tested with std::isnan, because NaN compares unequal
// even to itself.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Pixel positions and lengths stay below the not-known value.
constexpr double kFirstPixelPast32Bits = 4294967295.0;
// A position this far before the origin still counts as pixel 0.
constexpr double kHalfPixel = 0.5;

}  // namespace

CPixelDimension::CPixelDimension(DimensionType::E type, CMultiDimImage& parent)
    : CDimension(type, parent), _RealWorldCoordOfDisplayWindow(kNaN)
{
}

const wchar_t* CPixelDimension::Name()
{
    switch (Type()) {
    case DimensionType::DimensionType_X:
        return L"X (slide length) Dimension";
    case DimensionType::DimensionType_Y:
        return L"Y (slide breadth) Dimension";
    default:
        return L"Unknown/unexpected Dimension";
    }
}

bool CPixelDimension::IsEachPointAPixel_init(bool& out)
{
    out = true;
    return true;
}

// The callers divide by the gap or scale with it, so 0 is refused here; a negative gap passes.
double CPixelDimension::PixelGap()
{
    const double gap = GapBetweenPoints();
    VORDAL_ASSERT(gap != 0 && IsEachPointAPixel());
    return gap;
}

// With origin 100, gap 0.25 and factor 4, one pixel covers 1 unit, so coordinate 108 gives pixel
// 8.
uint32_t CPixelDimension::CoordInPixels(double coordInRealWorldUnits, double zoomoutFactor)
{
    const double gap = PixelGap();
    double pixels = (coordInRealWorldUnits - RealWorldCoordOfDisplayWindow()) / (gap * zoomoutFactor);
    // Shifts a value between -0.5 and 0 up by half a pixel, so that the rounding works on a
    // non-negative number: -0.3 becomes 0.2 and ends as pixel 0.
    if (pixels < 0) {
        VORDAL_ASSERT(pixels > -kHalfPixel);
        pixels += kHalfPixel;
    }
    // Also catches an origin that is not known: pixels is then NaN, which skips the branch above
    // and fails this comparison.
    VORDAL_ASSERT(pixels < kFirstPixelPast32Bits);
    return static_cast<uint32_t>(myRound(pixels));
}

// If the first point is pixel 10, a tile starting two pixels before it has index 4294967294, and
// the sum wraps round to 8.
uint32_t CPixelDimension::CoordInPixelsGivenIdx(uint32_t idx, double zoomoutFactor)
{
    // Added modulo 2^32 on purpose: a tile left of (or above) its frame has an
    // index that wrapped below 0, and the sum brings it back to its place.
    return idx + CoordInPixels(FirstPoint(), zoomoutFactor);
}

// A length does not depend on the origin, so this works while the origin is not known. With gap
// 0.25 and factor 4, a distance of 10 is 10 pixels.
uint32_t CPixelDimension::PixelDistance(double realWorldDistance, double zoomoutFactor)
{
    const double gap = GapBetweenPoints();
    VORDAL_ASSERT(gap > 0 && IsEachPointAPixel() && realWorldDistance >= 0);
    const double pixels = myRound(realWorldDistance / (gap * zoomoutFactor));
    VORDAL_ASSERT(pixels >= 0 && pixels < kFirstPixelPast32Bits);
    return static_cast<uint32_t>(pixels);
}

// Reverses CoordInPixels apart from its rounding: origin 100, gap 0.25, factor 4 and pixel 8 give
// 100 + 0.25 * 32 = 108. The multiplication is done in double, so it cannot wrap at 32 bits. An
// origin that is not known makes the result NaN.
double CPixelDimension::CoordInRealWorldUnits(uint32_t coordInPixels, double zoomoutFactor)
{
    const double gap = PixelGap();
    return RealWorldCoordOfDisplayWindow() + gap * (coordInPixels * zoomoutFactor);
}

double CPixelDimension::RealWorldDistance(uint32_t distanceInPixels, double zoomoutFactor)
{
    return PixelGap() * (distanceInPixels * zoomoutFactor);
}

// Once the origin is a number it is kept, so images added to the document afterwards would not
// move it.
double CPixelDimension::RealWorldCoordOfDisplayWindow()
{
    if (std::isnan(_RealWorldCoordOfDisplayWindow) &&
        !RealWorldCoordOfDisplayWindow_init(_RealWorldCoordOfDisplayWindow)) {
        _RealWorldCoordOfDisplayWindow = kNaN;
    }
    return _RealWorldCoordOfDisplayWindow;
}

bool CPixelDimension::RealWorldCoordOfDisplayWindow_init(double& out)
{
    VORDAL_ASSERT(IsEachPointAPixel());
    switch (Type()) {
    case DimensionType::DimensionType_X:
        out = RealWorldXCoordOfDisplayWindow(false);
        break;
    case DimensionType::DimensionType_Y:
        out = RealWorldXCoordOfDisplayWindow(true);
        break;
    default:
        VLOG("CIA currently fully supports only X and Y as pixel dims");
        return false;
    }
    return !std::isnan(out);
}

// Finds the smallest first point on the chosen axis, Y when the flag is true despite the method's
// name. Every image must have that axis with evenly spaced pixel points. The result stays NaN for
// a document without images.
double CPixelDimension::RealWorldXCoordOfDisplayWindow(bool findInsteadForY)
{
    const DimensionType::E axis = findInsteadForY ? DimensionType::DimensionType_Y : DimensionType::DimensionType_X;
    double origin = kNaN;
    const wchar_t* referenceUnits = nullptr;
    for (auto& entry : ParentMultiDimImg().ParentImgDoc().MultiDimImages()) {
        CDimensions& dimensions = entry.second->Dimensions();
        const auto it = dimensions.find(axis);
        VORDAL_ASSERT(it != dimensions.end());
        CDimension& dimension = *it->second;
        const bool evenlySpaced = dimension.HasEvenlySpacedPoints();
        VORDAL_ASSERT(evenlySpaced && dimension.IsEachPointAPixel());
        const double first = dimension.FirstPoint();
        const wchar_t* const units = dimension.Units();
        // The reference unit is that of the first image with a first point.
        if (std::isnan(origin)) {
            // A NaN first point is replaced by that of the next image, and a later NaN never wins
            // the comparison below: 12, NaN, 5 gives 5.
            origin = first;
            referenceUnits = units;
        } else if (first < origin) {
            origin = first;
        }
        // First points in different units cannot be compared, so a mismatch gives up the whole
        // search. A null unit on either side skips the check.
        if (referenceUnits != nullptr && units != nullptr && std::wcscmp(referenceUnits, units) != 0) {
            VLOG("UNEXPECTED! HOW TO HANDLE THIS?");
            return kNaN;
        }
    }
    return origin;
}

// Must be entered with DbgIsFirstPointBeingInitialized set, the flag
// DbgIsCallingLastPointAllowed() also looks at.
bool CPixelDimension::FirstPoint_init(double& out)
{
    VORDAL_ASSERT(DbgIsFirstPointBeingInitialized);
    VORDAL_ASSERT(Type() == DimensionType::DimensionType_X || Type() == DimensionType::DimensionType_Y);
    CMultiDimImage& image = ParentMultiDimImg();
    CCoords& coords = image.Coords();
    const auto it = coords.find(Type());
    VORDAL_ASSERT(it != coords.end() && it->second != nullptr);
    const double position = it->second->Value();
    const int32_t crop = Type() == DimensionType::DimensionType_X ? image.LeftCroppingOfLevel0TileMatrixInPixels()
                                                                    : image.TopCroppingOfLevel0TileMatrixInPixels();
    // Only a tile grid that starts before the image's position moves the
    // first point: back by |crop| pixel lengths, or by |crop| units when
    // the unit is not known.
    if (crop >= 0) {
        out = position;
        return true;
    }
    const wchar_t* const units = Units();
    // For position 50, crop -4 and a converted pixel length of 0.5, the first point is 50 - 2 =
    // 48; without a unit it is 46.
    const double pixelLength = units != nullptr ? ConvertToVordaXyDimUnits(GapBetweenPoints(), units) : 1.0;
    out = position + crop * pixelLength;
    return true;
}

bool CPixelDimension::DbgIsCallingLastPointAllowed()
{
    if (!CDimension::DbgIsCallingLastPointAllowed()) {
        return false;
    }
    if (!ParentMultiDimImg().DbgCoordsInitIsInProgress) {
        return true;
    }
    // The first point needs the coordinates being built; once it is known,
    // nothing may still be building them.
    VORDAL_ASSERT(DbgIsFirstPointBeingInitialized || DbgIsFirstPointInitNotYetCalled);
    return false;
}
