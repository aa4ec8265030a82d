// Regions of interest: type and shape mappings, point geometry, region
// elements and reading them back, multipoint order numbers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "NOXAccessor/tests/XmlGeneratorOutline.h"

namespace {

using testing::ElementsAre;
using xmlgen_test::EmptyRoot;
using xmlgen_test::Outline;
using xmlgen_test::RootChildren;

using Points = std::vector<CPointData>;

// Checks how regions of interest become XML elements and are read back, from the type and shape
// mappings and the point geometry up to whole regions. Roi makes the input record, with no points
// and no rotation unless given; Written builds one element and returns its outline; ReadBack goes
// the other way from text to record. PointsText turns point lists into text for comparisons and
// messages. Multipoint regions take their order number from a counter shared by all generators, so
// a test that expects a certain number resets it first.
CRoiData Roi(const std::string& type, const std::string& shape, Points points = {}, double rotation = 0.0)
{
    CRoiData roi;
    roi.type = type;
    roi.shape = shape;
    roi.points = std::move(points);
    roi.rotation = rotation;
    return roi;
}

// The outline of one region element built from the ROI.
std::string Written(const CRoiData& roi, const std::string& xsiType = "roi:AnalysisROI", int32_t id = 1)
{
    // The document is needed only to create nodes. The element is not attached to the root, and
    // its outline is taken while the parser, which owns the document, is alive.
    const XmlGeneratorParser parser = EmptyRoot();
    // Has the form of a map entry, id and region, which is what AddNodeRoi takes.
    const std::pair<const int32_t, CRoiData> entry(id, roi);
    return Outline(CNOXXmlGenerator::AddNodeRoi(parser->getDocument(), "roi:ROI", xsiType, entry));
}

// For example {1,2} and {3,4} give "(1,2)(3,4)"; an empty list gives an empty string.
std::string PointsText(const Points& points)
{
    std::string out;
    for (const CPointData& p : points) out += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return out;
}

TEST(XmlGeneratorRoiMapping, WriteMappingByTypeShapeAndPoints)
{
    const Points rect4 = {{0, 0}, {10, 0}, {10, 5}, {0, 5}};
    // One corner is moved from y 5 to y 6, which is enough to make it a polygon.
    const Points skew4 = {{0, 0}, {10, 0}, {10, 6}, {0, 5}};
    const Points two = {{1, 1}, {4, 4}};
    const Points three = {{0, 0}, {1, 1}, {2, 0}};
    // A CLIP polygon is a rectangle if its points pass as one: two opposite corners, or four
    // corners of an upright box. A LINE with exactly two points is a Line, and with any other
    // number a Free Line, even with none. CLIP with LINE keeps its type and has no shape text.
    // Pairs that are not known, and types in another letter case, give two empty texts.
    const struct {
        const char* type;
        const char* shape;
        Points points;
        const char* roiType;
        const char* shapeText;
    } cases[] = {
        {"CLIP", "POLYGON", two, "RectangleROI", "Rectangle"},
        {"CLIP", "POLYGON", rect4, "RectangleROI", "Rectangle"},
        {"CLIP", "POLYGON", skew4, "PolygonROI", "Polygon"},
        {"CLIP", "POLYGON", three, "PolygonROI", "Polygon"},
        {"CLIP", "ELLIPSE", two, "EllipseROI", "Ellipse"},
        {"CLIP", "LINE", two, "CLIP", ""},
        {"LINE", "LINE", two, "LineROI", "Line"},
        {"LINE", "LINE", three, "FreeLineROI", "Free Line"},
        {"LINE", "LINE", {}, "FreeLineROI", "Free Line"},
        {"POINT", "POINT", {}, "PointROI", "Point"},
        {"CLV_GYRANDO", "ELLIPSE", two, "CLVGyrandoROI", "Ellipse"},
        {"CAV_GYRANDO", "ELLIPSE", two, "CAVGyrandoROI", "Ellipse"},
        {"MULTI_POINT", "POINT", two, "MultiPointROI", "MultiPoint"},
        {"MAPPING", "POLYGON", two, "MappingROI", "Rectangle"},
        {"BackgroundROI", "", {}, "BackgroundROI", "Rectangle"},
        {"BackgroundROI", "ELLIPSE", {}, "BackgroundROI", "Rectangle"},
        {"POINT", "LINE", {}, "", ""},
        {"clip", "POLYGON", two, "", ""},
        {"", "", {}, "", ""},
    };
    for (const auto& c : cases) {
        // Both start empty, so an empty expectation holds whether the call clears its outputs or
        // leaves them alone.
        std::string roiType;
        std::string shape;
        CNOXXmlGenerator::ConvertRoiTypeAndShape(Roi(c.type, c.shape, c.points), roiType, shape);
        EXPECT_EQ(roiType, c.roiType) << c.type << "/" << c.shape << " " << PointsText(c.points);
        EXPECT_EQ(shape, c.shapeText) << c.type << "/" << c.shape << " " << PointsText(c.points);
    }
}

TEST(XmlGeneratorRoiMapping, ReadMappingOfTypeAndShapeTexts)
{
    // Several texts fold into one type: rectangles, ellipses and polygons are all CLIP, and only
    // the shape tells them apart afterwards. The match is case-sensitive, and an unknown text
    // stays as it is.
    const struct {
        const char* text;
        const char* type;
    } types[] = {
        {"RectangleROI", "CLIP"},  {"EllipseROI", "CLIP"},          {"PolygonROI", "CLIP"},
        {"FreeRegionROI", "CLIP"}, {"LineROI", "LINE"},             {"FreeLineROI", "LINE"},
        {"PolylineROI", "LINE"},   {"PointROI", "POINT"},           {"CLVGyrandoROI", "CLV_GYRANDO"},
        {"CAVGyrandoROI", "CAV_GYRANDO"}, {"MultiPointROI", "MULTI_POINT"}, {"MappingROI", "MAPPING"},
        {"BackgroundROI", "BackgroundROI"}, {"rectangleROI", "rectangleROI"}, {"", ""},
    };
    for (const auto& c : types) {
        // The shape is left empty to check the type alone; the second loop does the reverse.
        CRoiData roi = Roi(c.text, "");
        CNOXXmlGenerator::ConvertRoiTypeAndShape(roi);
        EXPECT_EQ(roi.type, c.type) << c.text;
    }
    // Free lines are accepted with and without the space, though the writer uses "Free Line".
    // Rectangle and Polygon both become POLYGON, so the difference has to be found again from the
    // points.
    const struct {
        const char* text;
        const char* shape;
    } shapes[] = {
        {"FreeRegion", "POLYGON"}, {"Polygon", "POLYGON"}, {"Rectangle", "POLYGON"}, {"Ellipse", "ELLIPSE"},
        {"Line", "LINE"},          {"FreeLine", "LINE"},   {"Free Line", "LINE"},    {"Polyline", "LINE"},
        {"Point", "POINT"},        {"MultiPoint", "POINT"}, {"Cube", "Cube"},         {"", ""},
    };
    for (const auto& c : shapes) {
        CRoiData roi = Roi("", c.text);
        CNOXXmlGenerator::ConvertRoiTypeAndShape(roi);
        EXPECT_EQ(roi.shape, c.shape) << c.text;
    }
}

// Equal points are both greater and less than each other, so these operators are not a strict
// ordering and do not suit std::sort or an ordered set.
TEST(XmlGeneratorRoiGeometry, ComparisonsAreInclusiveAndComponentWise)
{
    EXPECT_TRUE(CPointData(3, 3) > CPointData(3, 3));
    EXPECT_TRUE(CPointData(3, 3) < CPointData(3, 3));
    EXPECT_TRUE(CPointData(4, 3) > CPointData(3, 3));
    // With x larger and y smaller neither comparison holds, so a failed ">" does not imply "<".
    EXPECT_FALSE(CPointData(4, 2) > CPointData(3, 3));
    EXPECT_FALSE(CPointData(4, 2) < CPointData(3, 3));
}

TEST(XmlGeneratorRoiGeometry, CornersAndBoundingRectangle)
{
    // The smallest corner is third and the largest first, so the results cannot come from fixed
    // positions in the list.
    const Points shuffled = {{10, 5}, {0, 5}, {0, 0}, {10, 0}};
    EXPECT_EQ(PointsText({CNOXXmlGenerator::GetMin(shuffled)}), "(0,0)");
    EXPECT_EQ(PointsText({CNOXXmlGenerator::GetMax(shuffled)}), "(10,5)");

    // Both end points count as covered, so x from 0 to 10 is 11 wide and a single point is 1 by 1.
    const struct {
        Points points;
        int64_t x, y;
        // The full int32 range needs 64 bits: 2147483647 + 2147483648 + 1 is 2 to the power of 32.
        uint64_t width, height;
    } cases[] = {
        {{{7, 9}}, 7, 9, 1, 1},
        {{{0, 0}, {10, 0}, {10, 5}, {0, 5}}, 0, 0, 11, 6},
        {{{0, 5}, {5, 0}}, 0, 0, 6, 6},  // the bounding box, never a negative height
        {{{-3, -4}, {2, 1}}, -3, -4, 6, 6},
        {{{INT32_MIN, 0}, {INT32_MAX, 0}}, INT32_MIN, 0, 1ull << 32, 1},
    };
    for (const auto& c : cases) {
        const CMN_RECT rect = CNOXXmlGenerator::ToRect(c.points);
        EXPECT_EQ(static_cast<int64_t>(rect.x), c.x) << PointsText(c.points);
        EXPECT_EQ(static_cast<int64_t>(rect.y), c.y) << PointsText(c.points);
        EXPECT_EQ(rect.width, c.width) << PointsText(c.points);
        EXPECT_EQ(rect.height, c.height) << PointsText(c.points);
    }
    // An empty list has no corner to return and throws, so callers have to check for points first.
    EXPECT_THROW(CNOXXmlGenerator::ToRect({}), const char*);
    EXPECT_THROW(CNOXXmlGenerator::GetMin({}), const char*);
    EXPECT_THROW(CNOXXmlGenerator::GetMax({}), const char*);
}

TEST(XmlGeneratorRoiGeometry, RectangleTests)
{
    // Four points may come in any order, as long as they are the four different corners of an
    // upright box. Two points count if they differ in both x and y: (1,1) and (4,4) pass, while
    // (1,1) and (1,4) share x and fail. Three points never form a rectangle here.
    const struct {
        Points points;
        bool rect;
    } cases[] = {
        {{{0, 0}, {10, 0}, {10, 5}, {0, 5}}, true},   // first edge horizontal
        {{{0, 0}, {0, 5}, {10, 5}, {10, 0}}, true},   // first edge vertical
        {{{0, 0}, {10, 5}, {10, 0}, {0, 5}}, true},   // diagonals first
        {{{0, 0}, {10, 0}, {10, 6}, {0, 5}}, false},
        {{{0, 0}, {0, 0}, {10, 5}, {0, 5}}, false},   // p0 = p1
        {{{1, 1}, {4, 4}}, true},
        {{{1, 1}, {1, 4}}, false},
        {{{1, 1}, {4, 4}, {1, 4}}, false},
        {{{INT32_MIN, 0}, {INT32_MAX, 0}, {INT32_MAX, 1}, {INT32_MIN, 1}}, true},
    };
    for (const auto& c : cases) EXPECT_EQ(CNOXXmlGenerator::IsRect(c.points), c.rect) << PointsText(c.points);
    // A single point leaves nothing to compare and throws instead of returning a result.
    EXPECT_THROW(CNOXXmlGenerator::IsEqualX({{0, 0}}), const char*);
    EXPECT_THROW(CNOXXmlGenerator::IsEqualY({{0, 0}}), const char*);
}

// A new generator already holds a background region with id -1, so an element is written although
// no region was set. It has no regionInfo.
TEST(XmlGeneratorRoiBuild, BackgroundRegionOfAFreshArea)
{
    CNOXXmlGenerator lsm;
    const XmlGeneratorParser parser = EmptyRoot();
    lsm.AddNodeRegion(parser->getDocument(), parser->getDocument()->getDocumentElement());
    EXPECT_THAT(RootChildren(*parser),
                ElementsAre("commonimage:region[id=-1 name= xsi:type=roi:LSMImagingROI]{roi:roiType=BackgroundROI "
                            "roi:transmissivity=0}"));

    CNOXXmlGenerator camera;
    // The device decides the xsi:type, and also that the transmissivity element, present for LSM,
    // is left out for a camera.
    camera.SetDeviceType(NOXW_DEVICE_CAMERA);
    const XmlGeneratorParser cameraParser = EmptyRoot();
    camera.AddNodeRegion(cameraParser->getDocument(), cameraParser->getDocument()->getDocumentElement());
    EXPECT_THAT(RootChildren(*cameraParser),
                ElementsAre("commonimage:region[id=-1 name= xsi:type=roi:CameraImagingROI]{roi:roiType=BackgroundROI}"));
}

// The higher id is set first, so the order in the output comes from the ids and not from the
// calls. The background sorts to the front with its id of -1.
TEST(XmlGeneratorRoiBuild, RegionsInIdOrderAfterTheBackground)
{
    CNOXXmlGenerator generator;
    generator.SetImagingRoi(3, Roi("POINT", "POINT", {{1, 2}}));
    generator.SetImagingRoi(0, Roi("POINT", "POINT", {{5, 6}}));
    const XmlGeneratorParser parser = EmptyRoot();
    generator.AddNodeRegion(parser->getDocument(), parser->getDocument()->getDocumentElement());
    const auto regions = RootChildren(*parser);
    // Stops the test here if the count is wrong, because the lines below index the vector.
    ASSERT_EQ(regions.size(), 3u);
    EXPECT_THAT(regions[0], testing::HasSubstr("id=-1"));
    EXPECT_THAT(regions[1], testing::HasSubstr("id=0"));
    EXPECT_THAT(regions[2], testing::HasSubstr("id=3"));
}

TEST(XmlGeneratorRoiBuild, RegionElementsByKind)
{
    // Name and objectId are written even when empty. Every outline below starts with this text,
    // since Written uses the id 1 and the analysis type by default.
    const std::string head = "roi:ROI[id=1 name= objectId= xsi:type=roi:AnalysisROI]";
    // Boxes are written as x, y, width and height with both ends counted, so corners 0 and 10 give
    // width 11. Polygons and free lines write one coordinates element for each point, and a line
    // puts both its points in one. Rotation loses its fraction: 12.9 becomes 12 and -0.5 becomes
    // 0.
    const struct {
        // Some point counts give a shape without coordinates: a free line of one point, a gyrando
        // of one point, and a MAPPING region of four points, although CLIP accepts the same four
        // as a rectangle.
        CRoiData roi;
        // Attributes stand in name order, so height and width come before x and y.
        std::string outline;
    } cases[] = {
        {Roi("CLIP", "POLYGON", {{0, 0}, {10, 0}, {10, 5}, {0, 5}}),
         head + "{marker:regionInfo[xsi:type=marker:rectangleRegion]{marker:shape=Rectangle marker:rotation=0 "
                "marker:coordinates[height=6 width=11 x=0 y=0]} marker:coordinateSystem=XY "
                "roi:roiType=RectangleROI}"},
        {Roi("CLIP", "POLYGON", {{0, 0}, {10, 5}, {10, 0}, {0, 5}}),
         head + "{marker:regionInfo[xsi:type=marker:rectangleRegion]{marker:shape=Rectangle marker:rotation=0 "
                "marker:coordinates[height=6 width=11 x=0 y=0]} marker:coordinateSystem=XY "
                "roi:roiType=RectangleROI}"},
        {Roi("CLIP", "POLYGON", {{0, 0}, {10, 0}, {10, 6}, {0, 5}}),
         head + "{marker:regionInfo[xsi:type=marker:polygonRegion]{marker:shape=Polygon marker:rotation=0 "
                "marker:coordinates[x=0 y=0] marker:coordinates[x=10 y=0] marker:coordinates[x=10 y=6] "
                "marker:coordinates[x=0 y=5]} marker:coordinateSystem=XY roi:roiType=PolygonROI}"},
        {Roi("LINE", "LINE", {{1, 2}, {3, 4}}),
         head + "{marker:regionInfo[xsi:type=marker:lineRegion]{marker:shape=Line "
                "marker:coordinates[x1=1 x2=3 y1=2 y2=4]} marker:coordinateSystem=XY roi:roiType=LineROI}"},
        {Roi("LINE", "LINE", {{1, 2}, {3, 4}, {5, 6}}),
         head + "{marker:regionInfo[xsi:type=marker:freeLineRegion]{marker:shape=Free Line marker:rotation=0 "
                "marker:coordinates[x=1 y=2] marker:coordinates[x=3 y=4] marker:coordinates[x=5 y=6]} "
                "marker:coordinateSystem=XY roi:roiType=FreeLineROI}"},
        {Roi("LINE", "LINE", {{1, 2}}),
         head + "{marker:regionInfo[xsi:type=marker:freeLineRegion]{marker:shape=Free Line marker:rotation=0} "
                "marker:coordinateSystem=XY roi:roiType=FreeLineROI}"},
        {Roi("CLIP", "POLYGON", {{0, 0}, {1, 1}}, 12.9),
         head + "{marker:regionInfo[xsi:type=marker:rectangleRegion]{marker:shape=Rectangle marker:rotation=12 "
                "marker:coordinates[height=2 width=2 x=0 y=0]} marker:coordinateSystem=XY "
                "roi:roiType=RectangleROI}"},
        {Roi("CLIP", "ELLIPSE", {{0, 0}, {1, 1}}, -0.5),
         head + "{marker:regionInfo[xsi:type=marker:ellipseRegion]{marker:shape=Ellipse marker:rotation=0 "
                "marker:coordinates[height=2 width=2 x=0 y=0]} marker:coordinateSystem=XY roi:roiType=EllipseROI}"},
        {Roi("POINT", "POINT", {{7, 8}}),
         head + "{marker:regionInfo[xsi:type=marker:pointRegion]{marker:shape=Point marker:coordinates[x=7 y=8]} "
                "marker:coordinateSystem=XY roi:roiType=PointROI}"},
        {Roi("CLIP", "LINE", {{1, 1}}),
         head + "{marker:regionInfo marker:coordinateSystem=XY roi:roiType=CLIP}"},
        {CRoiData(), head + "{marker:regionInfo marker:coordinateSystem=XY}"},
        {Roi("CLV_GYRANDO", "ELLIPSE", {{2, 3}, {6, 4}}),
         head + "{marker:regionInfo[xsi:type=marker:ellipseRegion]{marker:shape=Ellipse "
                "marker:coordinates[height=2 width=5 x=2 y=3]} marker:coordinateSystem=XY roi:roiType=CLVGyrandoROI}"},
        {Roi("CAV_GYRANDO", "ELLIPSE", {{2, 3}}),
         head + "{marker:regionInfo[xsi:type=marker:ellipseRegion]{marker:shape=Ellipse} marker:coordinateSystem=XY "
                "roi:roiType=CAVGyrandoROI}"},
        {Roi("MAPPING", "POLYGON", {{2, 3}, {6, 4}}, 3.0),
         head + "{marker:regionInfo[xsi:type=marker:rectangleRegion]{marker:shape=Rectangle marker:rotation=3 "
                "marker:coordinates[height=2 width=5 x=2 y=3]} marker:coordinateSystem=XY roi:roiType=MappingROI}"},
        {Roi("MAPPING", "POLYGON", {{0, 0}, {10, 0}, {10, 5}, {0, 5}}),
         head + "{marker:regionInfo[xsi:type=marker:rectangleRegion]{marker:shape=Rectangle marker:rotation=0} "
                "marker:coordinateSystem=XY roi:roiType=MappingROI}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Written(c.roi), c.outline) << c.roi.type << "/" << c.roi.shape << " " << PointsText(c.roi.points);
    }
}

TEST(XmlGeneratorRoiBuild, MultipointOrderNumbersAndTransmissivity)
{
    // The counter keeps running across tests in the same process, so the exact numbers below need
    // a fresh start.
    CNOXXmlGenerator::ResetOrderFactorForTesting();
    CRoiData two = Roi("MULTI_POINT", "POINT", {{1, 1}, {2, 2}});
    two.xpan = 1.5;
    two.transmissivity = 40;
    // With two points the region has a shape but no coordinates; the single point further down is
    // written with them.
    EXPECT_EQ(Written(two, "roi:LSMStimulationROI", 4),
              "roi:ROI[id=4 name= objectId= xsi:type=roi:LSMStimulationROI]{marker:regionInfo[xsi:type="
              "marker:pointRegion]{marker:shape=MultiPoint} marker:coordinateSystem=XY roi:roiType=MultiPointROI "
              "roi:property[xsi:type=roi:MultipointProperty]{roi:orderFactor=1 roi:xpan=1.5 roi:ypan=0 roi:zoom=0 "
              "roi:zPosition=0} roi:transmissivity=40}");
    // The same region written again gets the next number.
    EXPECT_THAT(Written(two), testing::HasSubstr("roi:orderFactor=2"));
    // This write takes an order number as well, which is one reason for the reset that follows.
    EXPECT_THAT(Written(Roi("MULTI_POINT", "POINT", {{3, 4}})), testing::HasSubstr("marker:coordinates[x=3 y=4]"));

    CNOXXmlGenerator::ResetOrderFactorForTesting();
    EXPECT_THAT(Written(two), testing::HasSubstr("roi:orderFactor=1"));
}

// The counter is shared between threads, and no two regions may get the same number. The start
// value does not matter, so there is no reset.
TEST(XmlGeneratorRoiBuild, OrderNumbersAreDistinctAcrossThreads)
{
    constexpr int kPerThread = 50;
    std::vector<std::string> first;
    std::vector<std::string> second;
    // Each thread fills its own vector and each call of Written has its own parser, so the order
    // counter is what the threads share.
    const auto write = [](std::vector<std::string>& out) {
        // The regions are equal in everything but the order number, so two equal outlines would
        // mean that a number was given out twice.
        for (int i = 0; i < kPerThread; ++i) out.push_back(Written(Roi("MULTI_POINT", "POINT")));
    };
    // std::thread copies its arguments; std::ref makes the results land in the vectors declared
    // here.
    std::thread a(write, std::ref(first));
    std::thread b(write, std::ref(second));
    // Both threads have to be finished before their vectors are read.
    a.join();
    b.join();
    std::set<std::string> all(first.begin(), first.end());
    all.insert(second.begin(), second.end());
    // A set drops duplicates, so fewer than 100 entries would reveal a repeated number.
    EXPECT_EQ(all.size(), 2u * kPerThread);
}

// The first element of the text, read back as a region.
CRoiData ReadBack(const std::string& element)
{
    // The root element itself is the region. The record is returned by value and stays usable
    // after the parser is gone.
    CNOXXmlGenerator generator;
    const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(element);
    xercesc::DOMDocument* document = parser->getDocument();
    return generator.ReadNodeRoi(document, document->getDocumentElement());
}

TEST(XmlGeneratorRoiRead, CoordinatesOfRectanglesPointsAndLines)
{
    // The attributes present decide the kind. Width or height gives four corners, clockwise from
    // the top left: x 3 with width 11 ends at 3 + 11 - 1 = 13. A size that is 0 or missing
    // collapses to the start value, not to one below it. Neither of them gives one point, with 0
    // for a missing coordinate, and x1 to y2 give two points. A right edge beyond the int32 range
    // stops at 2147483647.
    const struct {
        const char* coordinates;
        const char* points;
    } cases[] = {
        {R"(x="3" y="4" width="11" height="6")", "(3,4)(13,4)(13,9)(3,9)"},
        {R"(x="3" y="4" width="0" height="0")", "(3,4)(3,4)(3,4)(3,4)"},
        {R"(x="3" y="4" height="2")", "(3,4)(3,4)(3,5)(3,5)"},
        {R"(x="3" y="4")", "(3,4)"},
        {R"(y="4")", "(0,4)"},
        {R"()", "(0,0)"},
        {R"(x1="1" y1="2" x2="30" y2="40")", "(1,2)(30,40)"},
        {R"(x="2147483647" y="0" width="10" height="1")", "(2147483647,0)(2147483647,0)(2147483647,0)(2147483647,0)"},
    };
    for (const auto& c : cases) {
        const CRoiData roi = ReadBack(std::string("<roi:ROI><marker:regionInfo><marker:coordinates ") +
                                      c.coordinates + "/></marker:regionInfo></roi:ROI>");
        EXPECT_EQ(PointsText(roi.points), c.points) << c.coordinates;
    }
}

TEST(XmlGeneratorRoiRead, ElementsBackIntoTheModel)
{
    // Holds every part of a region at once, with a fractional rotation and a decimal comma in xpan
    // as the unusual values.
    const CRoiData roi = ReadBack(
        R"(<roi:ROI xsi:type="roi:AnalysisROI" id="5" name="cell" objectId="o7">)"
        R"(<marker:regionInfo xsi:type="marker:rectangleRegion"><marker:shape>Rectangle</marker:shape>)"
        R"(<marker:rotation>12.9</marker:rotation><marker:coordinates x="0" y="0" width="11" height="6"/>)"
        R"(</marker:regionInfo><marker:coordinateSystem>XY</marker:coordinateSystem>)"
        R"(<roi:roiType>RectangleROI</roi:roiType><roi:property><roi:orderFactor>9</roi:orderFactor>)"
        R"(<roi:xpan>1,5</roi:xpan><roi:ypan>2.5</roi:ypan><roi:zoom>3</roi:zoom><roi:zPosition>-4</roi:zPosition>)"
        R"(</roi:property><roi:transmissivity>40</roi:transmissivity></roi:ROI>)");
    EXPECT_EQ(roi.name, "cell");
    EXPECT_EQ(roi.objectId, "o7");
    // RectangleROI and Rectangle come back as the model's own CLIP and POLYGON.
    EXPECT_EQ(roi.type, "CLIP");
    EXPECT_EQ(roi.shape, "POLYGON");
    // The fraction is cut off on reading as well, not only on writing.
    EXPECT_EQ(roi.rotation, 12.0);
    // The inverse of the writer's count: 0 + 11 - 1 = 10 and 0 + 6 - 1 = 5.
    EXPECT_EQ(PointsText(roi.points), "(0,0)(10,0)(10,5)(0,5)");
    EXPECT_EQ(roi.transmissivity, 40);
    // A comma is accepted as the decimal separator, as in "1,5".
    EXPECT_EQ(roi.xpan, 1.5);
    EXPECT_EQ(roi.ypan, 2.5);
    EXPECT_EQ(roi.zoom, 3.0);
    EXPECT_EQ(roi.zPosition, -4.0);
}

TEST(XmlGeneratorRoiRead, WrittenRegionsReadBackAsTheSameKind)
{
    // Multipoint regions are not among the cases: each write takes the next order number, so the
    // two outlines compared at the end would differ.
    const CRoiData cases[] = {
        Roi("CLIP", "POLYGON", {{0, 0}, {10, 0}, {10, 5}, {0, 5}}),
        Roi("LINE", "LINE", {{1, 2}, {30, 40}}),
        Roi("LINE", "LINE", {{1, 2}, {3, 4}, {5, 6}}),
        Roi("POINT", "POINT", {{7, 8}}),
    };
    for (const CRoiData& roi : cases) {
        const XmlGeneratorParser parser = EmptyRoot();
        xercesc::DOMDocument* document = parser->getDocument();
        const std::pair<const int32_t, CRoiData> entry(2, roi);
        xercesc::DOMElement* element = CNOXXmlGenerator::AddNodeRoi(document, "roi:ROI", "roi:AnalysisROI", entry);
        // AddNodeRoi returns the element without placing it, so it is attached to the root before
        // it is read.
        document->getDocumentElement()->appendChild(element);
        // A new generator is enough, as reading a region needs nothing that was stored earlier.
        const CRoiData back = CNOXXmlGenerator().ReadNodeRoi(document, element);
        EXPECT_EQ(back.type, roi.type) << PointsText(roi.points);
        EXPECT_EQ(back.shape, roi.shape) << PointsText(roi.points);
        EXPECT_EQ(PointsText(back.points), PointsText(roi.points));
        // Writing both once more also compares what the checks above leave out, such as rotation
        // and names.
        EXPECT_EQ(Written(back), Written(roi));
    }
}

// Unlike the channel maps, which gain a record when a builder looks up an unknown id, these
// getters return a default region and leave the map alone.
TEST(XmlGeneratorRoiModel, CopyGettersOfUnknownIdsAddNothing)
{
    CNOXXmlGenerator generator;
    EXPECT_EQ(generator.GetAnalysisRoi(8).type, "");
    EXPECT_TRUE(generator.GetAnalysisRoiMap().empty());
    EXPECT_EQ(generator.GetImagingRoi(8).type, "");
    // The one entry is the background region with id -1, not the id 8 just asked for.
    EXPECT_EQ(generator.GetImagingRoiMap().size(), 1u);
    EXPECT_EQ(generator.GetImagingRoi(-1).type, "BackgroundROI");
    generator.SetAnalysisRoi(8, Roi("POINT", "POINT", {{1, 1}}));
    EXPECT_EQ(generator.GetAnalysisRoi(8).type, "POINT");
}

}  // namespace
