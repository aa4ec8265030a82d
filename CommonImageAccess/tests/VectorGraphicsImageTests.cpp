/*
 * Checks the region geometry helpers and the ownership rules of CVectorGraphicsImage against
 * values worked out by hand. Points returned by a helper go into a unique_ptr, and corner lists go
 * through ExpectCorners, which deletes their entries. The points allocated for the
 * enclosing-square helpers are not deleted by the tests themselves.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "CommonImageAccess/VectorGraphicsImage.h"

namespace {

using Point = CVectorGraphicsPoint;

struct Xy {
    double x;
    double y;
};

void ExpectPoint(const Point* p, Xy expected)
{
    // A fatal failure leaves only this helper, before the null pointer is used; the calling test
    // carries on.
    ASSERT_NE(p, nullptr);
    EXPECT_NEAR(p->X(), expected.x, 1e-12);
    EXPECT_NEAR(p->Y(), expected.y, 1e-12);
}

// Frees each corner after comparing it, so the pointers left in the list must not be used again.
// The sizes are checked first because the loop indexes corners by the expected count.
void ExpectCorners(std::vector<Point*>& corners, const std::vector<Xy>& expected)
{
    ASSERT_EQ(corners.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        ExpectPoint(corners[i], expected[i]);
        delete corners[i];
    }
}

TEST(RegionGeometry, FourthCornerOfARectangle)
{
    // Each expected corner equals p1 + p3 - p2. In the last row, which is tilted against the axes,
    // that is (0 + 1 - 2, 0 + 3 - 2) = (-1, 1).
    const struct {
        Xy p1, p2, p3, p4;
    } cases[] = {
        {{0, 0}, {4, 0}, {4, 3}, {0, 3}},
        {{0, 0}, {0, 3}, {4, 3}, {4, 0}},
        {{0, 0}, {2, 2}, {1, 3}, {-1, 1}},
    };
    for (const auto& c : cases) {
        const Point p1(c.p1.x, c.p1.y), p2(c.p2.x, c.p2.y), p3(c.p3.x, c.p3.y);
        const std::unique_ptr<Point> p4(Calc4thCoordOf3PtRect(p1, p2, p3));
        ExpectPoint(p4.get(), c.p4);
        ExpectPoint(&p1, c.p1);
    }
}

TEST(RegionGeometry, SegmentEndFromItsMidpoint)
{
    // The end is twice the midpoint minus the start: (2*3 - 1, 2*2 - 1) = (5, 3).
    const std::unique_ptr<Point> p2(CalcP2FromP1AndMidpoint(Point(1, 1), Point(3, 2)));
    ExpectPoint(p2.get(), {5, 3});
}

TEST(RegionGeometry, CentreOfTheCircleThroughThreePoints)
{
    // Vertical and horizontal chords have their own rows because a slope, or the slope of the
    // perpendicular, does not exist for them.
    const struct {
        Xy p1, p2, p3, centre;
    } cases[] = {
        {{0, 0}, {0, 2}, {2, 2}, {1, 1}},    // P1P2 vertical
        {{0, 0}, {0, 4}, {2, 6}, {4, 2}},    // P1P2 vertical
        {{1, 0}, {0, 1}, {-1, 0}, {0, 0}},   // general
        {{0, 0}, {2, 0}, {2, 2}, {1, 1}},    // P1P2 horizontal, P2P3 vertical
        {{0, 0}, {2, 0}, {3, 1}, {1, 2}},    // P1P2 horizontal
        {{4, 0}, {0, 4}, {-4, 0}, {0, 0}},   // general
    };
    for (const auto& c : cases) {
        const std::unique_ptr<Point> centre(
            GetCenterOfCircleFor3ptCircle(Point(c.p1.x, c.p1.y), Point(c.p2.x, c.p2.y), Point(c.p3.x, c.p3.y)));
        ExpectPoint(centre.get(), c.centre);
    }
}

TEST(RegionGeometry, EnclosingSquares)
{
    std::vector<Point*> corners;
    // The first point is the centre and the second lies on the circle: the offset (3, 4) gives
    // radius 5, so the corners are 10 - 5 and 10 + 5 on each axis.
    GetEnclosingRectCoordsFor2ptCircle(new Point(10, 10), new Point(13, 14), corners);
    ExpectCorners(corners, {{5, 15}, {15, 15}, {15, 5}, {5, 5}});

    std::vector<Point*> square;
    GetEnclosingRectCoordsFor3ptCircle(new Point(0, 0), new Point(0, 2), new Point(2, 2), square);
    // The centre is (1, 1), and its distance to (0, 0) is the square root of 2.
    const double r = std::sqrt(2.0);
    ExpectCorners(square, {{1 - r, 1 + r}, {1 + r, 1 + r}, {1 + r, 1 - r}, {1 - r, 1 - r}});
}

TEST(RegionGeometry, NonEmptyListAssertsAndTheGivenPointsAreStillFreed)
{
    // This point lives on the stack, so the list holding it must not go to ExpectCorners, which
    // would delete it.
    Point existing(0, 0);
    std::vector<Point*> list = {&existing};
    EXPECT_THROW(GetEnclosingRectCoordsFor2ptCircle(new Point(1, 1), new Point(2, 2), list), const char*);
    EXPECT_THROW(GetEnclosingRectCoordsFor3ptCircle(new Point(0, 0), new Point(0, 2), new Point(2, 2), list),
                 const char*);
    EXPECT_EQ(list.size(), 1u);
}

struct CountedPoint : Point {
    CountedPoint(double x, double y, int& deletions) : Point(x, y), deletions_(deletions) {}
    // Counts through a reference, so the counter has to outlive the point.
    ~CountedPoint() override { ++deletions_; }
    int& deletions_;
};

TEST(VectorGraphicsImage, OwnsItsPointsAndCopiesItsTexts)
{
    int deletions = 0;
    std::wstring name = L"ROI 1";
    {
        CVectorGraphicsImage region(3, name, L"RectangleROI", L"Rectangle", 12.5,
                                    {new CountedPoint(1, 2, deletions), new CountedPoint(3, 4, deletions)});
        // Changing the source after construction shows that the region does not refer to the
        // caller's string.
        name = L"changed";
        EXPECT_EQ(region.ID(), 3u);
        EXPECT_STREQ(region.Name(), L"ROI 1");
        EXPECT_STREQ(region.Shape(), L"RectangleROI");
        EXPECT_STREQ(region.ShapeType(), L"Rectangle");
        EXPECT_EQ(region.Rotation(), 12.5);
        ASSERT_EQ(region.Points().size(), 2u);
        EXPECT_EQ(region.Points()[1]->X(), 3);
    }
    // Read after the inner scope has closed, when the region's destructor has run; 2 means that
    // each point was deleted once.
    EXPECT_EQ(deletions, 2);
}

}  // namespace
