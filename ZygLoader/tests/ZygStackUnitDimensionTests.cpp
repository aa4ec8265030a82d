// The Z, T and L dimensions of a stack: starts and steps of the dimension
// channels against the coordinates of the frames, the frame count against
// the point counts, and the finished dimensions.
#include <cerrno>
#include <cmath>

#include "ZygDimensionCases.h"
#include "ZygStackSupport.h"
#include "tests/support/LogCapture.h"

using namespace vordal::zygtest;

namespace {

constexpr DimensionType::E X = DimensionType::DimensionType_X;
constexpr DimensionType::E Y = DimensionType::DimensionType_Y;
constexpr DimensionType::E Z = DimensionType::DimensionType_Z;
constexpr DimensionType::E T = DimensionType::DimensionType_T;
constexpr DimensionType::E L = DimensionType::DimensionType_L;

// Runs one case: opens its container, builds the dimensions and compares the result with the
// outcome, errno, log lines and axes the case names. The tile data file goes into the folder of
// stack 1 before the build, so that the build finds it there.
void Check(const UnitDimensionCase& c)
{
    SCOPED_TRACE(c.name);
    StackSet set(ContainerOf(c));
    if (c.store == Store::TileData) {
        vordal::test::WriteFile(MakeStackFolder(set.file, 1) / "frame_t_0.kuv", TileDataFileBytes());
    }
    // Capturing starts after the open, which keeps the lines of the open out of the counts below.
    const vordal::test::LogCapture log;
    // A successful call need not reset errno, so an older value could otherwise be taken for one
    // set by the build.
    errno = 0;
    if (c.outcome == Outcome::Assertion) {
        // The case ends with the throw; its error and logged lines are not compared.
        EXPECT_THROW(BuiltDimensions{set[0]}, const char*);
        return;
    }
    BuiltDimensions dims(set[0]);
    EXPECT_EQ(errno, c.error);
    for (const auto& [line, times] : c.logged) {
        EXPECT_EQ(log.Count(line), times) << std::string(line.begin(), line.end());
    }
    if (c.outcome == Outcome::Fails) {
        EXPECT_FALSE(dims.built);
        // A failed build hands over no partial set: the map has to be empty, not just short of the
        // faulty axis.
        EXPECT_TRUE(dims.map.empty());
        return;
    }
    ASSERT_TRUE(dims.built);
    // X and Y belong to a built map whatever the case, hence the 2. A case with Z and T axes must
    // give 4 entries, and an axis the case does not list fails here.
    EXPECT_EQ(dims.map.size(), 2 + c.axes.size());
    EXPECT_EQ(dims.map.count(X) + dims.map.count(Y), 2u);
    for (const Axis& axis : c.axes) {
        SCOPED_TRACE(DimensionTypeToString(axis.type));
        CDimension& dim = dims[axis.type];
        // This check is fatal because it decides which accessors are compared: first point and gap
        // for even spacing, the list of points otherwise.
        ASSERT_EQ(dim.HasEvenlySpacedPoints(), axis.even);
        EXPECT_EQ(dim.NumOfPoints(), axis.count);
        if (axis.even) {
            EXPECT_DOUBLE_EQ(dim.FirstPoint(), axis.first);
            EXPECT_DOUBLE_EQ(dim.GapBetweenPoints(), axis.gap);
        } else {
            EXPECT_EQ(dim.Points(), axis.points);
        }
    }
}

}  // namespace

TEST(ZygStackUnitDimensions, StartsStepsAndFrameCoordinates)
{
    for (const UnitDimensionCase& c : UnitDimensionCases()) {
        Check(c);
    }
}

// Products that wrap in 32 bits onto the frame count must not match it:
// 641 x 6700417 = 2^32 + 1 against one frame, and 65536 x 65537 = 2^32 +
// 65536 against 65536 frames.
TEST(ZygStackUnitDimensions, ProductsDoNotWrap)
{
    // At full width the product is 4294967297, which is not 1, so the build fails with errno still
    // 0 and one log line.
    Check({"641 x 6700417, one frame", {ZDim({}), CDim()}, {641, 6700417}, PlainFrames(Store::Tiff, 1), Store::Tiff,
           Outcome::Fails, 0, {}, {{kKuvMissing, 1}}});
    const std::vector<ZygField> bareFrames(65536, Frame(FrameStore::TiffDirectory));
    Check({"65536 x 65537, 65536 frames", {ZDim({}), CDim()}, {65536, 65537}, bareFrames, Store::Tiff,
           Outcome::Fails, 0, {}, {{kKuvMissing, 1}}});
}

TEST(ZygStackUnitDimensions, NamesAndUnits)
{
    // Three dimensions of 2 points need 2 x 2 x 2 = 8 frames, the number added below. The T value
    // is stored with the unit 10^0s^1, while the dimension is expected to report 10^-3s^1.
    std::vector<ZygField> children = {ZDim({ZStart(0), ZStep(1)}), TDim({ValueUnit(2016, 1, u"10^0s^1")}),
                                      LDim({ValueUnit(2039, 400, u"10^-9m^1"), ValueUnit(2040, 10, u"10^-9m^1")}),
                                      PointsPerDim({2, 2, 2}), Props({})};
    StackSet set(OneStack(Join(children, PlainFrames(Store::Tiff, 8))));
    BuiltDimensions dims(set[0]);
    ASSERT_TRUE(dims.built);
    const struct {
        DimensionType::E type;
        const wchar_t* name;
        const wchar_t* units;
    } expected[] = {
        {Z, L"Z Dimension (Height from base of slide)", L"10^-6m^1"},
        {T, L"Time Dimension", L"10^-3s^1"},
        {L, L"Lambda (Wavelength) Dimension", L"10^-9m^1"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(DimensionTypeToString(e.type));
        EXPECT_STREQ(dims[e.type].Name(), e.name);
        EXPECT_STREQ(dims[e.type].NativeUnits(), e.units);
        EXPECT_STREQ(dims[e.type].Units(), e.units);
        EXPECT_FALSE(dims[e.type].IsEachPointAPixel());
    }
}
