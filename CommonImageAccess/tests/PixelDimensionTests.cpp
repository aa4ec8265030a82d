/*
 * Checks the arithmetic that turns real-world positions into pixels and back along one axis, with
 * the pixel gap and the zoomout factor as the scale. Positions are measured from the display
 * window, the smallest first point of the images in the FakeDoc, so some tests add a second image
 * to move that origin. A first point comes from the image position and a negative crop, and the
 * last point and the shared pixel grid build on it. Positions before the origin or too large for a
 * pixel number throw a const char*. The final test covers unit conversion by itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "CommonImageAccess/Coordinate/Coordinate.h"
#include "CommonImageAccess/Coordinate/PixelRect.h"
#include "CommonImageAccess/Dimension/PixelDimension.h"
#include "CommonImageAccess/VordaUnits.h"
#include "FakeFormat.h"
#include "tests/support/LogCapture.h"

using namespace fakefmt;

namespace {

const std::wstring kMicrometres = L"10^-6m^1";

// An image at (x, y) whose X and Y are pixel dimensions of 100 pixels.
ImageSpec PlacedImage(double x, double y, double gap, std::optional<std::wstring> units = kMicrometres)
{
    ImageSpec spec = PlainImage();
    spec.dimensions = {PixelDim(X, 100, gap, units), PixelDim(Y, 100, gap, units)};
    spec.position = {{X, x}, {Y, y}};
    return spec;
}

CPixelDimension& PixelAxisOf(FakeDoc& doc, uint32_t image, DimensionType::E type)
{
    return dynamic_cast<CPixelDimension&>(*doc.Image(image).Dimensions().at(type));
}

TEST(PixelDimension, PositionsInPixelsFromTheOrigin)
{
    FakeDoc doc({PlacedImage(1000, 1000, 0.5)});
    CPixelDimension& x = PixelAxisOf(doc, 0, X);
    ASSERT_EQ(x.RealWorldCoordOfDisplayWindow(), 1000);
    // One pixel at factor 4 spans 0.5 x 4 = 2 units; the distance from 1000 is divided by that and
    // then rounded.
    const struct {
        double position;
        uint32_t pixel;
    } cases[] = {
        {1010, 5},   // 10 / (0.5 * 4)
        {1011, 6},   // 5.5 rounds up
        {999.2, 0},  // -0.4 pixels lies within half a pixel
        {1000, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(x.CoordInPixels(c.position, 4), c.pixel) << c.position;
    }
    EXPECT_THROW(x.CoordInPixels(998, 4), const char*);  // a whole pixel before
    EXPECT_THROW(x.CoordInPixels(1000 + 0.5 * 4294967295.0, 1), const char*);
    EXPECT_THROW(x.CoordInPixels(std::nan(""), 1), const char*);
    EXPECT_EQ(x.CoordInRealWorldUnits(5, 4), 1010);
}

TEST(PixelDimension, DistancesBothWays)
{
    FakeDoc doc({PlacedImage(0, 0, 0.5)});
    CPixelDimension& x = PixelAxisOf(doc, 0, X);
    EXPECT_EQ(x.PixelDistance(3.0, 2), 3u);
    EXPECT_EQ(x.PixelDistance(0, 2), 0u);
    EXPECT_EQ(x.RealWorldDistance(3, 2), 3.0);
    EXPECT_THROW(x.PixelDistance(-1, 1), const char*);
    EXPECT_THROW(x.PixelDistance(std::nan(""), 1), const char*);
    // 2^32 - 1 pixels and more do not fit the result beside the not-known value.
    EXPECT_EQ(x.PixelDistance(0.5 * 4294967294.0, 1), 4294967294u);
    EXPECT_THROW(x.PixelDistance(0.5 * 4294967295.0, 1), const char*);
    EXPECT_THROW(x.PixelDistance(0.5 * 1e12, 1), const char*);
    EXPECT_THROW(x.PixelDistance(3.0, 0), const char*);
    EXPECT_THROW(x.PixelDistance(3.0, -1), const char*);
}

TEST(PixelDimension, ZeroOrNegativeGapIsRefused)
{
    FakeDoc doc({PlacedImage(0, 0, 0), PlacedImage(0, 0, -0.5)});
    CPixelDimension& flat = PixelAxisOf(doc, 0, X);
    EXPECT_THROW(flat.CoordInPixels(0, 1), const char*);
    // A gap of 0 would make these two products silently collapse to 0 and to the origin, so
    // multiplication needs the check as much as division.
    EXPECT_THROW(flat.RealWorldDistance(1, 1), const char*);
    EXPECT_THROW(flat.CoordInRealWorldUnits(1, 1), const char*);
    EXPECT_THROW(PixelAxisOf(doc, 1, X).PixelDistance(1, 1), const char*);
}

TEST(PixelDimension, DisplayWindowIsTheSmallestFirstPointOfAllImages)
{
    FakeDoc doc({PlacedImage(500, 70, 0.5), PlacedImage(200, 90, 0.5)});
    // The minimum is taken for each axis on its own: X comes from the second image and Y from the
    // first, so no image need lie at the window's corner.
    for (uint32_t image : {0u, 1u}) {
        EXPECT_EQ(PixelAxisOf(doc, image, X).RealWorldCoordOfDisplayWindow(), 200) << image;
        EXPECT_EQ(PixelAxisOf(doc, image, Y).RealWorldCoordOfDisplayWindow(), 70) << image;
    }
    // The first image lies 300 / 0.5 pixels right of the origin.
    EXPECT_EQ(PixelAxisOf(doc, 0, X).CoordInPixelsGivenIdx(100, 1), 700u);
    EXPECT_EQ(PixelAxisOf(doc, 1, X).CoordInPixelsGivenIdx(100, 1), 100u);
    // An index that wrapped below 0 lands left of the image's first pixel.
    EXPECT_EQ(PixelAxisOf(doc, 0, X).CoordInPixelsGivenIdx(0u - 256u, 1), 600u - 256u);
}

TEST(PixelDimension, ImagesShareOnePixelGrid)
{
    ImageSpec right = PlacedImage(1000, 300, 0.5);
    right.pixelWidth = 100;
    right.pixelHeight = std::nan("");
    FakeDoc doc({right, PlacedImage(200, 100, 0.5)});
    FakeImage& image = doc.Image(0);
    EXPECT_EQ(image.ZoomoutFactor(), 1.0);
    // An unknown height does not stop the rectangle from being built; it surfaces when Height() is
    // read, while RealWorldHeight() passes the NaN on.
    const CPixelRect rect = image.PixelRect();
    EXPECT_EQ(rect.X(), 1600u);  // (1000 - 200) / 0.5
    EXPECT_EQ(rect.Y(), 400u);
    EXPECT_EQ(rect.Width(), 100u);
    EXPECT_THROW(rect.Height(), const char*);  // not known
    EXPECT_EQ(image.RealWorldWidth(), 50.0);
    EXPECT_TRUE(std::isnan(image.RealWorldHeight()));
    EXPECT_EQ(image.calls["Coords_init"], 1);
    EXPECT_EQ(doc.Image(1).PixelX(), 0u);
}

// Only a negative crop shifts the first point: -8 x 0.25 gives 1000 - 2 = 998. Positive, zero and
// unknown crops leave it at the image position. Without a usable unit the gap is ignored and the
// crop counts as 8 whole units, giving 992.
TEST(PixelDimension, NegativeCropMovesTheFirstPointBack)
{
    const struct {
        int32_t crop;
        std::optional<std::wstring> units;
        double first;
    } cases[] = {
        {-8, kMicrometres, 998},  // 8 pixels of 0.25 micrometres
        {8, kMicrometres, 1000},
        {0, kMicrometres, 1000},
        {kUnknownCrop, kMicrometres, 1000},
        {-8, std::nullopt, 992},  // pixels taken as units
        {-8, L"PIXEL", 992},
    };
    for (const auto& c : cases) {
        ImageSpec spec = PlacedImage(1000, 1000, 0.25, c.units);
        spec.leftCrop = c.crop;
        spec.topCrop = c.crop;
        FakeDoc doc({spec});
        EXPECT_EQ(PixelAxisOf(doc, 0, X).FirstPoint(), c.first) << c.crop;
        EXPECT_EQ(PixelAxisOf(doc, 0, Y).FirstPoint(), c.first) << c.crop;
    }
}

TEST(PixelDimension, NamesAndAnAxisOtherThanXOrY)
{
    ImageSpec spec = PlacedImage(0, 0, 1);
    spec.dimensions.push_back(PixelDim(Z, 4, 1, kMicrometres));
    FakeDoc doc({spec});
    EXPECT_STREQ(PixelAxisOf(doc, 0, X).Name(), L"X (slide length) Dimension");
    EXPECT_STREQ(PixelAxisOf(doc, 0, Y).Name(), L"Y (slide breadth) Dimension");
    CPixelDimension& z = PixelAxisOf(doc, 0, Z);
    EXPECT_STREQ(z.Name(), L"Unknown/unexpected Dimension");
    vordal::test::LogCapture log;
    // The window position of another axis is NaN and is not remembered, so each call logs the line
    // again; FirstPoint is stricter and throws.
    EXPECT_TRUE(std::isnan(z.RealWorldCoordOfDisplayWindow()));
    EXPECT_TRUE(std::isnan(z.RealWorldCoordOfDisplayWindow()));
    EXPECT_EQ(log.Count(L"CIA currently fully supports only X and Y as pixel dims"), 2u);
    // A first point exists only on X and Y.
    EXPECT_THROW(z.FirstPoint(), const char*);
}

TEST(PixelDimension, ImageWithoutPositionHasNoFirstPoint)
{
    ImageSpec spec = PlacedImage(0, 0, 1);
    spec.position.clear();
    FakeDoc doc({spec});
    EXPECT_THROW(PixelAxisOf(doc, 0, X).FirstPoint(), const char*);
}

TEST(PixelDimension, LastPointWaitsForTheCoordinates)
{
    FakeDoc doc({PlacedImage(1000, 1000, 0.5)});
    FakeImage& image = doc.Image(0);
    CPixelDimension& x = PixelAxisOf(doc, 0, X);
    EXPECT_TRUE(x.DbgIsCallingLastPointAllowed());
    // While the image builds its coordinates and before the first point.
    image.DbgCoordsInitIsInProgress = true;
    EXPECT_FALSE(x.DbgIsCallingLastPointAllowed());
    image.DbgCoordsInitIsInProgress = false;
    // Calling FirstPoint changes what the check below does: with a known first point, a build
    // still in progress becomes an assertion instead of a plain false.
    EXPECT_EQ(x.FirstPoint(), 1000);
    // 100 pixels have 99 gaps between the first and the last: 1000 + 49.5 = 1049.5, which is why
    // 1050 is refused below.
    EXPECT_EQ(x.LastPoint(), 1000 + 99 * 0.5);
    // Once the first point is known, nothing may still build the coordinates.
    image.DbgCoordsInitIsInProgress = true;
    EXPECT_THROW(x.DbgIsCallingLastPointAllowed(), const char*);
    image.DbgCoordsInitIsInProgress = false;
    // A value past the last point is refused.
    EXPECT_THROW(CCoordinate(x, 1050, nullptr), const char*);
}

// The power of ten in the unit is rescaled to 10^-6: 0.25 at 10^-3 becomes 250, and 1500 at 10^-9
// becomes 1.5.
TEST(VordaUnits, XyLengthsInMicrometres)
{
    const struct {
        std::wstring units;
        double value;
        double micrometres;
    } cases[] = {
        {L"10^-6m^1", 12.5, 12.5},
        {L"10^-3m^1", 0.25, 250},
        {L"10^-9m^1", 1500, 1.5},
        {L"10^0m^1", 2, 2000000},
        {L"", 0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(ConvertToVordaXyDimUnits(c.value, c.units), c.micrometres);
    }
    EXPECT_TRUE(std::isnan(ConvertToVordaXyDimUnits(std::nan(""), L"")));
    // A unit of time, the exponent 6 and an exponent that is no number are refused instead of
    // being scaled by a guess.
    for (const std::wstring units : {L"", L"10^-6s^1", L"10^6m^1", L"10^-xm^1"}) {
        EXPECT_THROW(ConvertToVordaXyDimUnits(5, units), const char*);
    }
}

}  // namespace
