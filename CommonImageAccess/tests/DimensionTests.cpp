/*
 * Checks single axes: the conversion between index and coordinate, the detection of even spacing,
 * the units, and the retry of failed lookups. OneImage puts the axes under test into a one-image
 * document, and dim() fetches one of them, building the set on first use. Two kinds of failure are
 * told apart: a broken precondition throws a const char*, while a value that is not known comes
 * back as kUnknown, nullptr or NaN. Tests of the second kind also read the image's call counters
 * to see whether the format was asked again.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <string>
#include <vector>

#include "CommonImageAccess/Dimension/Dimension.h"
#include "FakeFormat.h"
#include "tests/support/LogCapture.h"

using namespace fakefmt;

namespace {

// A document of one image: plain X and Y plus the given extra dimensions.
struct OneImage {
    // The lambda builds the finished ImageSpec inside the initializer, because FakeDoc takes its
    // specs on construction. It moves the elements out of extra, which is not used again.
    explicit OneImage(std::vector<DimensionSpec> extra)
        : doc({[&] {
              ImageSpec spec = PlainImage();
              for (DimensionSpec& d : extra) {
                  spec.dimensions.push_back(std::move(d));
              }
              return spec;
          }()})
    {
    }
    FakeImage& image() { return doc.Image(0); }
    CDimension& dim(DimensionType::E type) { return *image().Dimensions().at(type); }
    FakeDoc doc;
};

TEST(DimensionType, TextsAndMandatoryAxes)
{
    const std::pair<uint32_t, std::string> texts[] = {
        {0, "X"}, {1, "Y"}, {2, "Z"}, {3, "T"}, {4, "L"}, {5, "C"}, {6, "P"},
        {7, "dummy dimension (used for file formats having dummy dim metadata)"},
    };
    for (const auto& [value, text] : texts) {
        EXPECT_EQ(DimensionTypeToString(static_cast<DimensionType::E>(value)), text);
    }
    // 7 is the dummy type and the last one with a text; NumOfDimTypes is 7 because it counts X to
    // P and leaves the dummy out.
    EXPECT_THROW(DimensionTypeToString(static_cast<DimensionType::E>(8)), const char*);
    EXPECT_EQ(DimensionType::NumOfDimTypes, 7u);
    EXPECT_EQ(GetMandatoryDimensions(), (std::vector<DimensionType::E>{X, Y, C, P}));
    for (uint32_t value = 0; value <= 8; ++value) {
        const auto type = static_cast<DimensionType::E>(value);
        EXPECT_EQ(IsMandatoryDimension(type), type == X || type == Y || type == C || type == P) << value;
    }
}

TEST(Dimension, EvenListIsSwitchedToFirstPointAndGap)
{
    OneImage one({ListAxis(Z, {0, 2, 4, 6})});
    CDimension& z = one.dim(Z);
    EXPECT_TRUE(z.HasEvenlySpacedPoints());
    EXPECT_EQ(z.GapBetweenPoints(), 2);
    EXPECT_EQ(z.FirstPoint(), 0);
    EXPECT_EQ(z.NumOfPoints(), 4u);
    EXPECT_EQ(z.Value(3), 6);
    EXPECT_EQ(z.Idx(5), 3u);  // 2.5 rounds half up
    // 6.5 / 2 = 3.25 would round to the valid index 3, so the range has to be tested on the value
    // and not on the rounded index.
    EXPECT_EQ(z.Idx(6.5), kUnknown);
    EXPECT_EQ(z.LastPoint(), 6);
    // The switch stored first point and gap; the format was not asked for them.
    EXPECT_EQ(one.image().calls["FirstPoint_init"], 0);
    EXPECT_EQ(one.image().calls["GapBetweenPoints_init"], 0);
}

TEST(Dimension, SpacingDecisionOnRoundedDifferences)
{
    struct Case {
        std::vector<double> points;
        bool even;
        double gap;
    };
    // Two points have one difference and are therefore even, a single point has none and is not,
    // and {0, 1, 3} has the differences 1 and 2. A falling list keeps the sign of its gap.
    const Case cases[] = {
        {{0, 0.1, 0.2}, true, 0.1},
        {{5, 5.25}, true, 0.25},
        {{4, 2, 0}, true, -2},
        {{0, 1, 3}, false, 0},
        {{7}, false, 0},
    };
    for (const Case& c : cases) {
        OneImage one({ListAxis(Z, c.points)});
        CDimension& z = one.dim(Z);
        EXPECT_EQ(z.HasEvenlySpacedPoints(), c.even) << c.points.size();
        // Deciding that a list is uneven is an answer and not a failure, so errno must be 0 in
        // both cases.
        EXPECT_EQ(errno, 0);
        if (c.even) {
            EXPECT_DOUBLE_EQ(z.GapBetweenPoints(), c.gap);
        } else {
            EXPECT_THROW(z.GapBetweenPoints(), const char*);
        }
    }
}

TEST(Dimension, UnevenListIsWalked)
{
    OneImage one({ListAxis(Z, {0, 1, 3})});
    CDimension& z = one.dim(Z);
    EXPECT_EQ(z.LastPoint(), 3);
    // An uneven list is not rounded to the nearest point: 2.9 lies closer to 3, but the result is
    // the last point not above it, which is 1 at index 1.
    EXPECT_EQ(z.Idx(2.9), 1u);
    EXPECT_EQ(z.Idx(3), 2u);
    EXPECT_EQ(z.Idx(-0.1), kUnknown);
    EXPECT_EQ(z.Value(2), 3);
    EXPECT_EQ(z.NumOfPoints(), 3u);
    EXPECT_THROW(z.GapBetweenPoints(), const char*);  // no gap on an uneven list
}

TEST(Dimension, SinglePoint)
{
    OneImage one({ListAxis(Z, {7})});
    CDimension& z = one.dim(Z);
    EXPECT_EQ(z.FirstPoint(), 7);
    EXPECT_EQ(z.LastPoint(), 7);
    EXPECT_EQ(z.Idx(7), 0u);
    // One point has no gap to round with, so only the exact value 7 has an index.
    EXPECT_EQ(z.Idx(7.5), kUnknown);
    EXPECT_EQ(z.Idx(6.5), kUnknown);
}

TEST(Dimension, DescendingList)
{
    OneImage one({ListAxis(Z, {4, 2, 0})});
    CDimension& z = one.dim(Z);
    EXPECT_EQ(z.LastPoint(), 0);
    EXPECT_EQ(z.Idx(3), 1u);  // -1 / -2 = 0.5 rounds to 1
    // The range of a falling axis runs from 4 down to 0: 5 lies before its first point and -1
    // beyond its last.
    EXPECT_EQ(z.Idx(5), kUnknown);
    EXPECT_EQ(z.Idx(-1), kUnknown);
    // IsValidCoordinate() asserts on a falling axis, even for the value 3 that Idx() has just
    // accepted.
    EXPECT_THROW(z.IsValidCoordinate(3), const char*);
}

TEST(Dimension, ListsThatAreNotMonotonicOrEmptyAssert)
{
    // Z turns back after 2 and T repeats a value; the points must strictly rise or strictly fall.
    OneImage one({ListAxis(Z, {0, 2, 1}), ListAxis(T, {1, 1}, L"10^-3s^1")});
    EXPECT_THROW(one.dim(Z).Points(), const char*);
    EXPECT_THROW(one.dim(T).Points(), const char*);
}

TEST(Dimension, ValuePastTheLastPoint)
{
    OneImage one({EvenAxis(Z, 10, 0.5, 5, L"10^-6m^1")});
    // The five points are 10, 10.5, 11, 11.5 and 12, so index 4 is the last one and 7 asserts
    // instead of extrapolating to 13.5.
    EXPECT_THROW(one.dim(Z).Value(7), const char*);
    CDimension& x = one.dim(X);
    EXPECT_EQ(x.NumOfPoints(), 100u);
    EXPECT_EQ(x.Value(107), 107);  // pixel axes accept any index
    EXPECT_EQ(one.dim(Z).Value(4), 12);
    EXPECT_TRUE(one.dim(Z).IsValidCoordIdx(4));
    EXPECT_FALSE(one.dim(Z).IsValidCoordIdx(5));
}

TEST(Dimension, IdxOfValuesOutsideTheRangeOf32Bits)
{
    // A count of kUnknown itself would read as not known, so this is one less.
    OneImage one({EvenAxis(Z, 0, 1e-12, kUnknown - 1, L"10^-6m^1")});
    CDimension& z = one.dim(Z);
    EXPECT_EQ(z.Idx(1e-3), 1000000000u);
    // The quotient is 2^32, one more than 32 bits can hold. Converting it or NaN to an unsigned
    // integer would be undefined behaviour, so both must be caught before the cast.
    EXPECT_EQ(z.Idx(4294967296.0e-12), kUnknown);
    EXPECT_EQ(z.Idx(std::nan("")), kUnknown);
}

TEST(Dimension, UnitsFromTheNativeUnits)
{
    OneImage one({EvenAxis(Z, 0, 1, 2, L"mm"), EvenAxis(T, 0, 1, 2, L"10^-3s^1"), EvenAxis(L, 0, 1, 2, L"10^-9m^1")});
    // Units() does not simply repeat the native text: Z was given mm and still reports 10^-6m^1.
    EXPECT_STREQ(one.dim(Z).Units(), L"10^-6m^1");
    EXPECT_STREQ(one.dim(T).Units(), L"10^-3s^1");
    EXPECT_STREQ(one.dim(L).Units(), L"10^-9m^1");
    EXPECT_STREQ(one.dim(C).Units(), L"(This dimension does not have units)");
    EXPECT_STREQ(one.dim(P).Units(), L"(This dimension does not have units)");
}

TEST(Dimension, InvalidTimeUnitIsNotKnownAndAskedAgain)
{
    OneImage one({EvenAxis(T, 0, 1, 2, L"10^3s^1")});
    EXPECT_EQ(one.dim(T).Units(), nullptr);
    EXPECT_EQ(one.dim(T).Units(), nullptr);
    // The nullptr is not stored, so the second call reads the native units again.
    EXPECT_EQ(one.image().calls["NativeUnits"], 2);
}

TEST(Dimension, PixelUnitsMustAgreeOverAllImages)
{
    ImageSpec micrometres = PlainImage();
    micrometres.dimensions[0].nativeUnits = L"10^-6m^1";
    {
        FakeDoc doc({PlainImage(), PlainImage()});
        // PIXEL is not a real unit; when each image has only that, the answer is nullptr and
        // nothing asserts.
        EXPECT_EQ(doc.Image(1).Dimensions().at(X)->Units(), nullptr);
    }
    {
        FakeDoc doc({PlainImage(), micrometres});
        EXPECT_STREQ(doc.Image(1).Dimensions().at(X)->Units(), L"10^-6m^1");
        // Image 0 still says PIXEL while image 1 has a real unit for the same axis, and that
        // contradiction asserts.
        EXPECT_THROW(doc.Image(0).Dimensions().at(X)->Units(), const char*);
    }
}

TEST(Dimension, BoolGettersClearErrnoAndRetryFailures)
{
    DimensionSpec z = EvenAxis(Z, 0, 1, 3, L"10^-6m^1");
    z.failing = {"IsEachPointAPixel_init", "HasEvenlySpacedPoints_init"};
    OneImage one({z});
    // The cast holds because the image makes a FakeDimension for each axis that does not ask for
    // pixelDimension, and EvenAxis() does not.
    auto& dim = static_cast<FakeDimension&>(one.dim(Z));
    // A stale errno is planted so that the checks below prove the getter overwrote it.
    errno = EIO;
    EXPECT_FALSE(dim.IsEachPointAPixel());
    EXPECT_EQ(errno, ENODATA);
    EXPECT_FALSE(dim.HasEvenlySpacedPoints());
    EXPECT_EQ(errno, ENODATA);
    dim.spec.failing.clear();
    errno = EIO;
    EXPECT_FALSE(dim.IsEachPointAPixel());
    EXPECT_EQ(errno, 0);
    EXPECT_TRUE(dim.HasEvenlySpacedPoints());
    EXPECT_EQ(one.image().calls["IsEachPointAPixel_init"], 2);
    errno = EIO;
    // This answer comes from the stored value, as the counter stays at 2, and even then errno has
    // to be cleared.
    EXPECT_TRUE(dim.HasEvenlySpacedPoints());
    EXPECT_EQ(errno, 0);
    EXPECT_EQ(one.image().calls["HasEvenlySpacedPoints_init"], 2);
}

TEST(Dimension, FailedCountIsNotKnownAndAskedAgain)
{
    DimensionSpec z = EvenAxis(Z, 0, 1, 3, L"10^-6m^1");
    z.failing = {"NumOfPoints_init"};
    OneImage one({z});
    auto& dim = static_cast<FakeDimension&>(one.dim(Z));
    EXPECT_EQ(dim.NumOfPoints(), kUnknown);
    EXPECT_TRUE(std::isnan(dim.LastPoint()));
    dim.spec.failing.clear();
    EXPECT_EQ(dim.NumOfPoints(), 3u);
    EXPECT_EQ(dim.LastPoint(), 2);
    EXPECT_EQ(dim.NumOfPoints(), 3u);
    // NumOfPoints() and LastPoint() each asked once and failed, the third request succeeded, and
    // the later reads used the stored count.
    EXPECT_EQ(one.image().calls["NumOfPoints_init"], 3);
}

}  // namespace
