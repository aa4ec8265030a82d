// The X and Y dimensions of a stack: pixel size and its unit, and the
// stack's width and height in pixels from the first frame's boundary.
#include <cerrno>
#include <cmath>
#include <cstring>

#include "ZygDimensionCases.h"
#include "ZygStackSupport.h"
#include "tests/support/LogCapture.h"

using namespace vordal::zygtest;

namespace {

constexpr DimensionType::E X = DimensionType::DimensionType_X;
constexpr DimensionType::E Y = DimensionType::DimensionType_Y;

}  // namespace

TEST(ZygStackXy, PixelSizeAndItsUnit)
{
    // The build succeeds even for cases whose pixel size is faulty, because the size is looked up
    // when the gap is asked for. The log capture can therefore start after the build and still see
    // the lines of the lookup.
    for (const PixelSizeCase& c : PixelSizeCases()) {
        SCOPED_TRACE(c.name);
        StackSet set(ContainerOf(c));
        BuiltDimensions dims(set[0]);
        ASSERT_TRUE(dims.built);
        const vordal::test::LogCapture log;
        if (c.outcome == Outcome::Assertion) {
            EXPECT_THROW(dims[X].GapBetweenPoints(), const char*);
            continue;
        }
        // Both gaps are read before any comparison, so the log holds the lines of both lookups
        // when it is checked at the end.
        const double x = dims[X].GapBetweenPoints();
        const double y = dims[Y].GapBetweenPoints();
        // NaN is unequal to itself, so an expected NaN needs its own test in place of a
        // comparison.
        if (std::isnan(c.x)) {
            EXPECT_TRUE(std::isnan(x)) << x;
        } else {
            EXPECT_DOUBLE_EQ(x, c.x);
        }
        if (std::isnan(c.y)) {
            EXPECT_TRUE(std::isnan(y)) << y;
            // When Y alone fails, X keeps its value and the unit of Y is a null pointer.
            if (c.outcome == Outcome::Fails && !std::isnan(c.x)) {
                EXPECT_EQ(dims[Y].NativeUnits(), nullptr);
            }
        } else {
            EXPECT_DOUBLE_EQ(y, c.y);
        }
        for (const std::wstring& line : c.logged) {
            EXPECT_TRUE(log.Contains(line)) << std::string(line.begin(), line.end());
        }
    }
}

TEST(ZygStackXy, UnitTextsAsStored)
{
    // The two unit texts differ, which shows that X takes tag 2020 and Y takes tag 2064, each
    // returned unchanged.
    StackSet set(ShownStackContainer(
        {Stack(1, {Frame(FrameStore::TiffDirectory),
                   Props({Doubles(2019, {1, 1}), Text(2020, u"10^-6m^1"), Text(2064, u"10^-9m^1")})})}));
    BuiltDimensions dims(set[0]);
    ASSERT_TRUE(dims.built);
    EXPECT_STREQ(dims[X].NativeUnits(), L"10^-6m^1");
    EXPECT_STREQ(dims[Y].NativeUnits(), L"10^-9m^1");
    // This compares the two pointers, not the texts: a second call has to return the same string
    // in memory.
    EXPECT_EQ(dims[X].NativeUnits(), dims[X].NativeUnits());  // looked up once
    EXPECT_STREQ(dims[X].Name(), L"X (slide length) Dimension");
    EXPECT_STREQ(dims[Y].Name(), L"Y (slide breadth) Dimension");
    EXPECT_TRUE(dims[X].HasEvenlySpacedPoints());
    EXPECT_TRUE(dims[Y].IsEachPointAPixel());
    // An evenly spaced dimension lists no points; they follow from the first point and the gap.
    EXPECT_TRUE(dims[X].Points().empty());
}

TEST(ZygStackXy, SizeFromTheFirstFramesBoundary)
{
    for (const BoundaryCase& c : BoundaryCases()) {
        SCOPED_TRACE(c.name);
        StackSet set(ContainerOf(c));
        if (c.store == Store::TileData) {
            vordal::test::WriteFile(MakeStackFolder(set.file, 1) / "frame_t_0.kuv", TileDataFileBytes());
        }
        BuiltDimensions dims(set[0]);
        ASSERT_TRUE(dims.built);
        // The build passes here too: a bad boundary shows when the number of points is asked for.
        if (c.assertion) {
            EXPECT_THROW(dims[X].NumOfPoints(), const char*);
            continue;
        }
        EXPECT_EQ(dims[X].NumOfPoints(), c.width);
        EXPECT_EQ(dims[Y].NumOfPoints(), c.height);
        EXPECT_EQ(set[0].PixelWidthOrHeight(true), c.width);
        EXPECT_EQ(set[0].PixelWidthOrHeight(false), c.height);
    }
}

TEST(ZygStackXy, MissingTileDataFileIsRemote)
{
    // The frame has a valid 640 x 480 boundary, but no tile data file is written, and the size is
    // refused all the same.
    StackSet set(OneStack({Frame(FrameStore::TileFile, 0, {}, {Boundary({0, 0, 640, 480})}), Props({})}));
    errno = 0;
    // A plain try block is used because both the thrown text and errno are checked.
    try {
        set[0].PixelWidthOrHeight(true);
        FAIL() << "no throw";
    } catch (const char* text) {
        EXPECT_STREQ(text, "KUV file missing! TODO: try and read coarse data.");
        EXPECT_EQ(errno, EREMOTE);
    }
}

TEST(ZygStackXy, NoPropertiesVolumeFailsTheBuild)
{
    // One frame agrees with one point, which leaves the absent properties volume as the reason for
    // the failure.
    StackSet set(OneStack({Frame(FrameStore::TiffDirectory), DimOfMeaning(1), PointsPerDim({1})}));
    const vordal::test::LogCapture log;
    errno = 0;
    BuiltDimensions dims(set[0]);
    EXPECT_FALSE(dims.built);
    EXPECT_TRUE(dims.map.empty());
    // This failure is told by the return value and the log, while errno stays 0.
    EXPECT_EQ(errno, 0);
    EXPECT_TRUE(log.Contains(L"Missing mandatory tag 2001\\2005 (MultiDimImgProps)!!!"));
}
