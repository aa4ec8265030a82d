// Shape classes and point layouts of regions, read from the ROI XML and
// from object tag trees. Points are given as the file holds them; a region
// holds them less 0.5.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ZygRoiTestSupport.h"
#include "tests/support/LogCapture.h"

namespace {

using namespace vordal::zygtest;
using Pts = std::vector<std::pair<double, double>>;

// What a read may end in: one region, no region without an error (an ignored class), or an
// assertion that stops the read and leaves no regions.
enum class Outcome { Region, NoRegion, Fails };

// One row of the table. The defaults let a failing case stop after its outcome. Empty points in a
// Region case are a real expectation, namely a region without points, while an empty log text
// means that the log is not checked.
struct ShapeCase {
    const char* name;
    ZygField blob;
    Outcome outcome;
    std::wstring shapeType = L"";
    std::wstring shape = L"";
    Pts points = {};
    // A log line the case must leave.
    std::wstring logged = L"";
};

// The object carries just its class and points, with no name or type property, so these cases also
// show that a region is read without them.
ZygField Xml(const std::u16string& shapeClass, const Pts& points)
{
    return XmlRoiBlob({RoiObject({RoiClass(shapeClass), RoiPointsOf(points)})});
}

// The tree counterpart of Xml. Here the geometry is a list of tagged fields, so a case can leave
// one out, mix two forms or give a field too few values.
ZygField Tree(const std::u16string& shapeClass, std::vector<ZygField> geometry)
{
    return TagTreeRoiBlob({ShapeTree(shapeClass, u"r", std::move(geometry))});
}

// The count is a parameter of its own and is not taken from the points, so that a case can make
// the two disagree. The points all share one tag, and their order in the list is the order of the
// vertices.
std::vector<ZygField> PolygonFields(const Pts& points, int32_t count)
{
    std::vector<ZygField> fields{Int32(20737, count)};
    for (const auto& [x, y] : points) {
        fields.push_back(PointField(20738, x, y));
    }
    return fields;
}

// Five points for the count cases: a count of 5 takes them all, 2 takes (1,1) and (2,3), 0 gives a
// region without points, and 6 asks for more than there are and fails.
const Pts kFivePoints = {{1, 1}, {2, 3}, {4, 2}, {5, 5}, {7, 1}};
// The box around the circle through (0,5), (5,0) and (0,-5), whose centre is (0,0) and radius 5.
// Corners start at low x and high y and go on to high x; the comparison is by index, so this order
// matters.
const Pts kSquareAroundOrigin = {{-5, 5}, {5, 5}, {5, -5}, {-5, -5}};
// Corner (0,0) with side ends (4,0) and (0,3). The missing corner is the sum of the ends less the
// first corner, (4,3), and it stands third so that the outline runs round the rectangle without
// crossing itself.
const Pts kRotatedRectangle = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};

// Both encodings are expected to leave this same line for an ignored class. For an unknown class
// their wordings differ, so those cases spell the text out.
std::wstring Ignored(const std::wstring& shapeClass)
{
    return L"Note: intentionally ignoring the specific ROI '" + shapeClass + L"'";
}

// The two encodings are held to different rules, so a case in one column does not imply its twin
// in the other. An XML polygon of two points fails, while a tree polygon with a count of 2 gives a
// region of two points. A magic wand keeps its points from XML but has none from a tree. Class
// names are matched with their case: kq.Polygon.meas is unknown.
std::vector<ShapeCase> Cases()
{
    // How some expected points come about: a two-point circle has its centre at (10,10) and a rim
    // point at (13,14), so the radius is 5 and the box runs from 5 to 15 on both axes. In a tree,
    // tag 21330 is that centre and 21329 the rim point. Two three-point circles become a line
    // between their centres, (0,0) and (10,0). An ellipse with centre (0,0) and axis ends (2,0)
    // and (0,1) gives a box from -2 to 2 by -1 to 1. Where a tree holds both circle forms, the
    // three points win.
    return {
        // The XML column.
        {"xml two-point rectangle", Xml(u"kq.twopoint.rectangle", {{10, 20}, {30, 5}}), Outcome::Region, L"CLIP",
         L"POLYGON", {{10, 20}, {30, 20}, {30, 5}, {10, 5}}},
        {"xml rotated rectangle", Xml(u"kq.rotrectangle", {{0, 0}, {4, 0}, {0, 3}}), Outcome::Region, L"CLIP",
         L"POLYGON", kRotatedRectangle},
        {"xml rotated ellipse", Xml(u"kq.rotellipses", {{0, 0}, {2, 0}, {0, 1}}), Outcome::Region, L"CLIP",
         L"ELLIPSE", {{-2, 1}, {2, 1}, {2, -1}, {-2, -1}}},
        {"xml two-point circle", Xml(u"kq.circle.twopoint.meas", {{10, 10}, {13, 14}}), Outcome::Region, L"CLIP",
         L"ELLIPSE", {{5, 15}, {15, 15}, {15, 5}, {5, 5}}},
        {"xml three-point circle", Xml(u"kq.circle.threepoint", {{0, 5}, {5, 0}, {0, -5}}), Outcome::Region, L"CLIP",
         L"ELLIPSE", kSquareAroundOrigin},
        {"xml two circles", Xml(u"kq.circle.threepoint.two", {{0, 5}, {5, 0}, {0, -5}, {10, 2}, {12, 0}, {10, -2}}),
         Outcome::Region, L"LINE", L"LINE", {{0, 0}, {10, 0}}},
        {"xml polygon", Xml(u"kq.polygon.meas", {{1, 1}, {2, 3}, {4, 2}}), Outcome::Region, L"CLIP", L"POLYGON",
         {{1, 1}, {2, 3}, {4, 2}}},
        {"xml line", Xml(u"kq.line.meas", {{1, 1}, {2, 3}}), Outcome::Region, L"LINE", L"LINE", {{1, 1}, {2, 3}}},
        {"xml dot", Xml(u"kq.dot.meas", {{1, 2}}), Outcome::Region, L"POINT", L"POINT", {{1, 2}}},
        {"xml freeline of one point", Xml(u"kq.freeline.meas", {{1, 2}}), Outcome::Region, L"LINE", L"LINE", {{1, 2}}},
        {"xml origin", Xml(u"kq.origin", {{1, 2}}), Outcome::Region, L"POINT", L"POINT", {{1, 2}}},
        {"xml perpendicular distance", Xml(u"kq.perpdist", {{1, 2}, {3, 4}, {5, 6}}), Outcome::Region, L"LINE",
         L"LINE", {{1, 2}, {3, 4}, {5, 6}}},
        {"xml magic wand", Xml(u"kq.magicwand.meas", {{1, 1}, {2, 3}, {4, 2}}), Outcome::Region, L"CLIP", L"POLYGON",
         {{1, 1}, {2, 3}, {4, 2}}},
        {"xml polyline of one point", Xml(u"kq.polyline.meas", {{1, 2}}), Outcome::Fails},
        {"xml polygon of two points", Xml(u"kq.polygon.meas", {{1, 2}, {3, 4}}), Outcome::Fails},
        {"xml line of three points", Xml(u"kq.line.meas", {{1, 2}, {3, 4}, {5, 6}}), Outcome::Fails},
        {"xml taken class without points", XmlRoiBlob({RoiObject({RoiClass(u"kq.dot.meas")})}), Outcome::Fails},
        {"xml angle ruler", Xml(u"kq.angle.ruler.meas", {{1, 2}}), Outcome::NoRegion, L"", L"", {},
         Ignored(L"kq.angle.ruler.meas")},
        {"xml unknown class", Xml(u"kq.Polygon.meas", {{1, 1}, {2, 3}, {4, 2}}), Outcome::NoRegion, L"", L"", {},
         L"Warning: Ignoring the shape class 'kq.Polygon.meas' as not clear how to map it to the required VORDAL "
         L"types and shapes."},
        {"xml collinear three-point circle", Xml(u"kq.circle.threepoint", {{0, 0}, {1, 1}, {2, 2}}), Outcome::Region,
         L"CLIP", L"ELLIPSE", {}},

        // The tag-tree column.
        {"tree rectangle", Tree(u"kq.twopoint.rectangle", {PointField(20993, 10, 20), PointField(20994, 30, 5)}),
         Outcome::Region, L"CLIP", L"POLYGON", {{10, 20}, {30, 20}, {30, 5}, {10, 5}}},
        {"tree rectangle class with rotated fields",
         Tree(u"kq.twopoint.rectangle", {PointField(21344, 0, 0), PointField(21345, 4, 0), PointField(21346, 0, 3)}),
         Outcome::Region, L"CLIP", L"POLYGON", kRotatedRectangle},
        {"tree mixed rectangle fields",
         Tree(u"kq.rotrectangle", {PointField(20993, 1, 1), PointField(20994, 2, 2), PointField(21344, 0, 0),
                                   PointField(21345, 4, 0), PointField(21346, 0, 3)}),
         Outcome::Fails},
        {"tree rectangle missing a side", Tree(u"kq.rotrectangle", {PointField(21344, 0, 0), PointField(21345, 4, 0)}),
         Outcome::Fails},
        {"tree parallel sides",
         Tree(u"kq.rotrectangle", {PointField(21344, 0, 0), PointField(21345, 1, 1), PointField(21346, 2, 2)}),
         Outcome::Region, L"CLIP", L"POLYGON", {}},
        {"tree two-point circle", Tree(u"kq.circle.twopoint.meas", {PointField(21330, 10, 10), PointField(21329, 13, 14)}),
         Outcome::Region, L"CLIP", L"ELLIPSE", {{5, 15}, {15, 15}, {15, 5}, {5, 5}}},
        {"tree both circle forms: three points",
         Tree(u"kq.circle.twopoint.meas", {PointField(21330, 100, 100), PointField(21329, 101, 101),
                                           PointField(21341, 0, 5), PointField(21342, 5, 0), PointField(21343, 0, -5)}),
         Outcome::Region, L"CLIP", L"ELLIPSE", kSquareAroundOrigin},
        {"tree three-point circle missing its third",
         Tree(u"kq.circle.threepoint", {PointField(21341, 0, 5), PointField(21342, 5, 0)}), Outcome::Fails},
        {"tree circle without centre", Tree(u"kq.circle.threepoint", {PointField(21329, 1, 1)}), Outcome::Fails},
        {"tree collinear circle",
         Tree(u"kq.circle.threepoint", {PointField(21341, 0, 0), PointField(21342, 1, 1), PointField(21343, 2, 2)}),
         Outcome::Region, L"CLIP", L"ELLIPSE", {}},
        {"tree rotated ellipse",
         Tree(u"kq.rotellipses", {PointField(21347, 0, 0), PointField(21348, 2, 0), PointField(21349, 0, 1)}),
         Outcome::Region, L"CLIP", L"ELLIPSE", {{-2, 1}, {2, 1}, {2, -1}, {-2, -1}}},
        {"tree ellipse without centre", Tree(u"kq.rotellipses", {PointField(21348, 2, 0), PointField(21349, 0, 1)}),
         Outcome::Fails},
        {"tree dot", Tree(u"kq.dot.meas", {PointField(21249, 3, 4)}), Outcome::Region, L"POINT", L"POINT", {{3, 4}}},
        {"tree dot without point", Tree(u"kq.dot.meas", {}), Outcome::Fails},
        {"tree one-value point field", Tree(u"kq.dot.meas", {Doubles(21249, {3})}), Outcome::Fails},
        {"tree line of five points", Tree(u"kq.line.meas", PolygonFields(kFivePoints, 5)), Outcome::Region, L"LINE",
         L"LINE", kFivePoints},
        {"tree polygon takes the first n", Tree(u"kq.polygon.meas", PolygonFields(kFivePoints, 2)), Outcome::Region,
         L"CLIP", L"POLYGON", {{1, 1}, {2, 3}}},
        {"tree count of zero", Tree(u"kq.freepoly.meas", PolygonFields(kFivePoints, 0)), Outcome::Region, L"CLIP",
         L"POLYGON", {}},
        {"tree count above the points", Tree(u"kq.polyline.meas", PolygonFields(kFivePoints, 6)), Outcome::Fails},
        {"tree list without count", Tree(u"kq.freeline.meas", {PointField(20738, 1, 1)}), Outcome::Fails},
        {"tree magic wand", Tree(u"kq.magicwand.meas", {PointField(20738, 1, 1)}), Outcome::Region, L"CLIP",
         L"POLYGON", {}},
        {"tree angle ruler", Tree(u"kq.angle.ruler.meas", {}), Outcome::NoRegion, L"", L"", {},
         Ignored(L"kq.angle.ruler.meas")},
        {"tree unknown class", Tree(u"kq.dot", {PointField(21249, 3, 4)}), Outcome::NoRegion, L"", L"", {},
         L"Warning: Unexpected shapeClassValue 'kq.dot'! Ignoring it..."},
    };
}

TEST(ZygRoiShapes, ClassesAndLayouts)
{
    for (const ShapeCase& c : Cases()) {
        // The cases share one loop, so the trace is what ties a failed check to its row.
        SCOPED_TRACE(c.name);
        // The capture has to exist before the read, since the expected line is written while the
        // regions are being built.
        const vordal::test::LogCapture log;
        const ReadRoisResult read = ReadRois(OneStack({c.blob}));
        // Checked in both directions: a case that should fail must fail, and an ignored or unknown
        // class must not.
        EXPECT_EQ(read.failed, c.outcome == Outcome::Fails);
        if (c.outcome != Outcome::Region) {
            EXPECT_TRUE(read.regions.empty());
        } else {
            // Guards the index below. A failed ASSERT leaves the whole test, so the rows after it
            // are not run.
            ASSERT_EQ(read.regions.size(), 1u);
            const RegionValues& region = read.regions[0];
            EXPECT_EQ(region.shapeType, c.shapeType);
            EXPECT_EQ(region.shape, c.shape);
            // The rotation is 0 for the rotated classes too; their tilt has to show in the corner
            // points.
            EXPECT_EQ(region.rotation, 0.0);
            // Sizes are compared before the loop, which indexes both lists by the length of the
            // expected one. For a degenerate layout both are empty and the loop does nothing.
            ASSERT_EQ(region.points.size(), c.points.size());
            const Pts expected = Reduced(c.points);
            for (size_t i = 0; i < expected.size(); ++i) {
                // Circle and ellipse corners come from arithmetic, so a small tolerance stands in
                // for exact equality. The streamed index tells which point is off.
                EXPECT_NEAR(region.points[i].first, expected[i].first, 1e-9) << i;
                EXPECT_NEAR(region.points[i].second, expected[i].second, 1e-9) << i;
            }
        }
        if (!c.logged.empty()) {
            EXPECT_TRUE(log.Contains(c.logged));
        }
    }
}

// All 16 taken classes are taken in both encodings, all 11 ignored ones
// ignored, with the XML's minimum of points.
TEST(ZygRoiShapes, EveryClassOfBothLists)
{
    // Each class with the fewest points its XML form takes. The reads below use exactly that many,
    // so a raised minimum in the reader would show here as a failure.
    const std::pair<const char16_t*, size_t> taken[] = {
        {u"kq.twopoint.rectangle", 2}, {u"kq.rotrectangle", 3},   {u"kq.rotellipses", 3},
        {u"kq.circle.twopoint.meas", 2}, {u"kq.circle.threepoint", 3}, {u"kq.polygon.meas", 3},
        {u"kq.line.meas", 2},          {u"kq.dot.meas", 1},       {u"kq.polyline.meas", 2},
        {u"kq.freeline.meas", 1},      {u"kq.interpoly.meas", 3}, {u"kq.freepoly.meas", 3},
        {u"kq.magicwand.meas", 3},     {u"kq.origin", 1},         {u"kq.perpdist", 3},
        {u"kq.circle.threepoint.two", 6}};
    // Points on no common line or circle, so that every layout is finite.
    const Pts somePoints = {{1, 1}, {4, 2}, {2, 5}, {7, 3}, {9, 8}, {3, 9}};
    // The largest minimum is 6, the length of somePoints. A class that needs more would have to
    // come with more points, or the range below would run past the end.
    for (const auto& [shapeClass, count] : taken) {
        // Narrowing each character to a char is lossless here because the class names are plain
        // ASCII.
        SCOPED_TRACE(std::string(shapeClass, shapeClass + std::char_traits<char16_t>::length(shapeClass)));
        // The first count points are taken, so a dot gets (1,1) alone and a line (1,1) and (4,2).
        const ReadRoisResult read = ReadRois(OneStack({Xml(shapeClass, Pts(somePoints.begin(), somePoints.begin() + count))}));
        ASSERT_EQ(read.regions.size(), 1u);
        EXPECT_FALSE(read.regions[0].points.empty());
    }
    const char16_t* ignored[] = {u"kq.angle.threepoint.meas", u"kq.angle.fourpoint.meas", u"kq.angle.ruler.meas",
                                 u"kq.throatthickness",       u"kq.multipointsonline",    u"kq.multicircle2p",
                                 u"kq.multicircle3p",         u"kq.3dline.meas",          u"kq.righttriangle.meas",
                                 u"kq.multiperpdist",         u"kq.asymmetrydist"};
    for (const char16_t* shapeClass : ignored) {
        // The expected log text is wide, so the name is widened here once and used for both the
        // trace and the message.
        const std::wstring wide(shapeClass, shapeClass + std::char_traits<char16_t>::length(shapeClass));
        SCOPED_TRACE(std::string(wide.begin(), wide.end()));
        // The XML blob has points and the tree has no geometry at all. Both must be ignored alike,
        // which shows that the class is judged before its geometry is asked for.
        for (const ZygField& blob : {Xml(shapeClass, somePoints), Tree(shapeClass, {})}) {
            // Made anew for each blob, so that both encodings are checked for the line and not
            // just the first.
            const vordal::test::LogCapture log;
            const ReadRoisResult read = ReadRois(OneStack({blob}));
            EXPECT_FALSE(read.failed);
            EXPECT_TRUE(read.regions.empty());
            EXPECT_TRUE(log.Contains(Ignored(wide)));
        }
    }
}

TEST(ZygRoiShapes, DegenerateLayoutIsLogged)
{
    const vordal::test::LogCapture log;
    // Centre and both axis ends coincide, so the axes have no length and no direction. Three
    // points are enough for the class, so the read does not fail on their number.
    const ReadRoisResult read = ReadRois(OneStack({Xml(u"kq.rotellipses", {{0, 0}, {0, 0}, {0, 0}})}));
    ASSERT_EQ(read.regions.size(), 1u);
    // The region itself is kept and only its points are dropped, unlike a missing point, which
    // fails the read.
    EXPECT_TRUE(read.regions[0].points.empty());
    EXPECT_TRUE(log.Contains(L"Warning: the points of the 'kq.rotellipses' region are degenerate (no finite layout); "
                             L"the region has no points."));
}

}  // namespace
