// Axes: axis elements and their sizes, putting them into stored texts,
// reading them back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "NOXAccessor/tests/XmlGeneratorOutline.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"

namespace {

using testing::ElementsAre;
using xmlgen_test::EmptyRoot;
using xmlgen_test::Outline;
using xmlgen_test::RootChildren;
using xmlgen_test::Serialised;

// Leaves end position, step, parameter name and base position at the defaults of CAxisData, so a
// test sets just what it checks. The axis belongs to no generator until it is passed to SetAxis.
CAxisData Axis(const std::string& name, int32_t maxSize, double start = 0.0)
{
    CAxisData axis;
    axis.axisName = name;
    axis.maxSize = maxSize;
    axis.startPosition = start;
    return axis;
}

// Runs the axis builder on a fresh empty root and returns each child of that root as one outline
// string. The element name picks the form: "commonimage:axis" for image information,
// "commonparam:axis" for acquisition.
std::vector<std::string> Axes(const CNOXXmlGenerator& generator, const std::string& elementName)
{
    // The parser owns the document, so it has to stay in scope until RootChildren has turned the
    // nodes into strings.
    const XmlGeneratorParser parser = EmptyRoot();
    generator.AddNodeAxis(parser->getDocument(), parser->getDocument()->getDocumentElement(), elementName);
    return RootChildren(*parser);
}

// Width and height are the inputs for the point scan sizes: CalcAxisInfoMaxSize multiplies them.
// They must be set before a size is calculated or an acquisition axis is built.
void SetImageSize(CNOXXmlGenerator& generator, int32_t width, int32_t height)
{
    CImageInfoData info;
    info.width = width;
    info.height = height;
    generator.SetImageInfo(NOX_XML_IMAGE_MAIN, info);
}

CRoiData Scan(const std::string& type)
{
    CRoiData roi;
    roi.type = type;
    return roi;
}

// The axes are set as ZSTACK, LAMBDA, TIMELAPSE but come out sorted by name. Both element forms
// are built from the same three axes, so the two expectations show where the forms differ.
TEST(XmlGeneratorAxisBuild, ElementsInNameOrderWithTheirKindsExtras)
{
    CNOXXmlGenerator generator;
    CAxisData z = Axis("ZSTACK", 5, 1.5);
    // The parameter name and base position reach the acquisition form alone. The image form of the
    // same axis below ends after maxSize.
    z.paramName = "focus";
    z.basePosition = 2.25;
    generator.SetAxis("ZSTACK", z);
    generator.SetAxis("LAMBDA", Axis("LAMBDA", 3));
    generator.SetAxis("TIMELAPSE", Axis("TIMELAPSE", 100));

    // What an axis with untouched positions writes. The zeros are written out, not left off, and
    // whole numbers have no decimal point.
    const char* values = "commonparam:startPosition=0 commonparam:endPosition=0 commonparam:step=0";
    // In the image form the focus axis differs from the others just by its xsi:type attribute;
    // LAMBDA and TIMELAPSE carry no attributes.
    EXPECT_THAT(Axes(generator, "commonimage:axis"),
                ElementsAre(std::string("commonimage:axis{commonparam:axis=LAMBDA ") + values +
                                " commonparam:maxSize=3}",
                            std::string("commonimage:axis{commonparam:axis=TIMELAPSE ") + values +
                                " commonparam:maxSize=100}",
                            "commonimage:axis[xsi:type=commonparam:ZAxisParam]{commonparam:axis=ZSTACK "
                            "commonparam:startPosition=1.5 commonparam:endPosition=0 commonparam:step=0 "
                            "commonparam:maxSize=5}"));
    // The acquisition form puts enable=true on all three axes and adds paramEnable, the type,
    // paramName and basePosition for ZSTACK. With no imaging region set, the sizes stay as stored:
    // 3, 100 and 5.
    EXPECT_THAT(Axes(generator, "commonparam:axis"),
                ElementsAre(std::string("commonparam:axis[enable=true]{commonparam:axis=LAMBDA ") + values +
                                " commonparam:maxSize=3}",
                            std::string("commonparam:axis[enable=true]{commonparam:axis=TIMELAPSE ") + values +
                                " commonparam:maxSize=100}",
                            "commonparam:axis[enable=true paramEnable=true xsi:type=commonparam:ZAxisParam]{"
                            "commonparam:axis=ZSTACK commonparam:startPosition=1.5 commonparam:endPosition=0 "
                            "commonparam:step=0 commonparam:maxSize=5 commonparam:paramName=focus "
                            "commonparam:basePosition=2.25}"));
    // A generator without axes adds no element at all, not an empty one.
    EXPECT_THAT(Axes(CNOXXmlGenerator(), "commonparam:axis"), ElementsAre());
}

// Covers how scan type, image size and the set of axes decide the size. A point scan gives width
// times height for whichever axis is asked: 512 * 2 = 1024. A line scan 1 pixel high gives 1,
// except that a focus axis accompanied by another axis keeps its stored 30.
TEST(XmlGeneratorAxisBuild, SizesOfLineAndPointScans)
{
    const struct {
        const char* what;
        const char* scan;  // "" for the background ROI only
        int32_t width, height;
        std::vector<std::string> axes;
        // True asks for the image information size, which is the stored one even for line and
        // point scans; false asks for the acquisition size.
        bool imageInfo;
        std::vector<int32_t> sizes;  // in name order
    } cases[] = {
        {"line, time only", "LINE", 512, 1, {"TIMELAPSE"}, false, {1}},
        {"line, time and focus", "LINE", 512, 1, {"TIMELAPSE", "ZSTACK"}, false, {1, 30}},
        {"line, focus only", "LINE", 512, 1, {"ZSTACK"}, false, {1}},
        {"line, wavelength", "LINE", 512, 1, {"LAMBDA", "TIMELAPSE", "ZSTACK"}, false, {1, 1, 30}},
        {"line, image information", "LINE", 512, 1, {"LAMBDA", "TIMELAPSE"}, true, {10, 20}},
        {"point, one line", "POINT", 512, 1, {"TIMELAPSE"}, false, {512}},
        {"point", "POINT", 512, 2, {"LAMBDA", "ZSTACK"}, false, {1024, 1024}},
        {"point, image information", "POINT", 512, 2, {"LAMBDA", "ZSTACK"}, true, {10, 30}},
        {"point, clamped", "POINT", 65536, 65536, {"TIMELAPSE"}, false, {2147483647}},
        {"background only", "", 512, 1, {"TIMELAPSE", "ZSTACK"}, false, {20, 30}},
        {"other scan", "CLIP", 512, 1, {"TIMELAPSE"}, false, {20}},
    };
    // Three different values, so a size that comes back unchanged shows which axis it was stored
    // for. For the clamped case, 65536 * 65536 = 4294967296 exceeds int32_t and is cut to
    // 2147483647.
    const std::map<std::string, int32_t> stored = {{"LAMBDA", 10}, {"TIMELAPSE", 20}, {"ZSTACK", 30}};
    for (const auto& c : cases) {
        // A new generator per case, because axes and regions left from an earlier case would
        // change the result: ZSTACK alone on a line scan gives 1, but 30 next to TIMELAPSE.
        CNOXXmlGenerator generator;
        SetImageSize(generator, c.width, c.height);
        if (*c.scan) generator.SetImagingRoi(0, Scan(c.scan));
        // The whole set of axes has to be in place before the first size is asked for, since the
        // focus size depends on which other axes exist. That is why setting and calculating are
        // two loops.
        for (const std::string& name : c.axes) generator.SetAxis(name, Axis(name, stored.at(name)));
        std::vector<int32_t> sizes;
        for (const std::string& name : c.axes) {
            sizes.push_back(generator.CalcAxisInfoMaxSize(c.imageInfo, name, stored.at(name)));
        }
        EXPECT_EQ(sizes, c.sizes) << c.what;
    }
}

// The scan type comes from the region with the lowest key whose type is not the background one.
// Order of insertion plays no part.
TEST(XmlGeneratorAxisBuild, FirstNonBackgroundRegionDecidesTheScan)
{
    CNOXXmlGenerator generator;
    // A new generator already holds the background region under key -1, and that entry is returned
    // while there is no other.
    EXPECT_EQ(generator.GetImagingRoi()->first, -1);
    // Key -5 sorts before all the others here, yet it is passed over: the type text marks a
    // background region, not its key.
    generator.SetImagingRoi(-5, Scan("BackgroundROI"));
    generator.SetImagingRoi(4, Scan("LINE"));
    generator.SetImagingRoi(2, Scan("POINT"));
    EXPECT_EQ(generator.GetImagingRoi()->first, 2);
    SetImageSize(generator, 8, 4);
    // Region 2 is a point scan, so the size is 8 * 4 = 32. Had the line region 4 or the background
    // been picked, 32 would not come out. The axis need not be set yet, as its stored size is
    // passed in.
    EXPECT_EQ(generator.CalcAxisInfoMaxSize(false, "TIMELAPSE", 9), 32);
    generator.SetAxis("TIMELAPSE", Axis("TIMELAPSE", 9));
    // The same stored axis is written with two sizes: the acquisition form takes the calculated
    // 32, the image form the stored 9.
    EXPECT_THAT(Axes(generator, "commonparam:axis").front(), testing::HasSubstr("commonparam:maxSize=32"));
    EXPECT_THAT(Axes(generator, "commonimage:axis").front(), testing::HasSubstr("commonparam:maxSize=9"));
}

// An image-properties text with the anchors the axis edit looks for.
const char kImageProperties[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>"
    "<commonimage:imageProperties><commonimage:processing><commonimage:region/></commonimage:processing>"
    "<commonimage:imageInfo><commonimage:width>512</commonimage:width>"
    "<commonimage:axis><commonparam:axis>OLD</commonparam:axis></commonimage:axis><commonimage:axis/>"
    "<commonimage:region/></commonimage:imageInfo>"
    "<commonimage:acquisition><commonimage:imagingParam><commonparam:axis/><lsmparam:mainLaser/>"
    "<commonparam:zDriveUnitType/></commonimage:imagingParam></commonimage:acquisition>"
    "</commonimage:imageProperties>";

// The element children of the first parent element; an axis element as
// "name=<axis name>".
std::vector<std::string> ChildNames(const std::string& xml, const std::string& parent)
{
    // Parses the text anew, so the check sees what was really written to the string. The parser
    // must outlive the loop, and the parent has to occur at least once because front() is taken
    // unchecked.
    const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(xml);
    std::vector<std::string> names;
    for (const xercesc::DOMNode* child :
         vordal::xmlgen::ChildNodes(vordal::xmlgen::ElementsByName(parser->getDocument(), parent).front())) {
        // Skips text nodes, such as line breaks between elements, which would otherwise appear as
        // extra children.
        if (child->getNodeType() != xercesc::DOMNode::ELEMENT_NODE) continue;
        std::string name = vordal::xmlgen::NodeName(child);
        for (const xercesc::DOMNode* part : vordal::xmlgen::ChildNodes(child)) {
            // The axis name sits in a commonparam:axis child, also when the outer element has that
            // same name. An axis element without such a child keeps its plain name, so a leftover
            // empty one would show up in the result.
            if (vordal::xmlgen::NodeName(part) == "commonparam:axis") name += "=" + vordal::xmlgen::TextContent(part);
        }
        names.push_back(name);
    }
    return names;
}

// CreateAxis adds the named axis to the generator, removes the axis elements of the chosen
// container, writes all axes of the generator before an anchor element and stores the new text in
// the string passed in.
TEST(XmlGeneratorAxisEdit, AxesGoBeforeTheAnchorUnderTheirContainer)
{
    CNOXXmlGenerator generator;
    // Set beforehand to show that an edit for ZSTACK also writes the axes the generator already
    // had.
    generator.SetAxis("TIMELAPSE", Axis("TIMELAPSE", 4));
    std::string xml = kImageProperties;
    generator.CreateAxis(true, "ZSTACK", xml);
    // OLD and the empty axis element are gone, and the two axes stand in name order directly
    // before the region.
    EXPECT_THAT(ChildNames(xml, "commonimage:imageInfo"),
                ElementsAre("commonimage:width", "commonimage:axis=TIMELAPSE", "commonimage:axis=ZSTACK",
                            "commonimage:region"));
    // This region comes first in the document but lies under another parent, so it must not be
    // taken as the anchor.
    EXPECT_THAT(ChildNames(xml, "commonimage:processing"), ElementsAre("commonimage:region"));
    // An axis created by name gets a single blank as its parameter name, not an empty string.
    EXPECT_EQ(generator.GetAxis("ZSTACK").paramName, " ");
    // The input constant has no line breaks, so a CR LF pair proves that the text was serialised
    // again with that line ending.
    EXPECT_NE(xml.find("\r\n"), std::string::npos);

    // An acquisition focus axis added by name writes its one-blank name.
    generator.CreateAxis(false, "ZSTACK", xml);
    // With both anchors present, the axes go before zDriveUnitType, not before mainLaser. The
    // empty commonparam:axis was replaced.
    EXPECT_THAT(ChildNames(xml, "commonimage:imagingParam"),
                ElementsAre("lsmparam:mainLaser", "commonparam:axis=TIMELAPSE", "commonparam:axis=ZSTACK",
                            "commonparam:zDriveUnitType"));
    // The image form writes no paramName, so the first one found belongs to the acquisition focus
    // axis of the second edit.
    const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(xml);
    EXPECT_EQ(Outline(vordal::xmlgen::ElementsByName(parser->getDocument(), "commonparam:paramName").front()),
              "commonparam:paramName= ");
}

// Without the preferred anchor, image information falls back to the width element and acquisition
// to the main laser. The anchor has to be in the container itself: regions or widths elsewhere do
// not count.
TEST(XmlGeneratorAxisEdit, FallbackAnchorsAndAssertions)
{
    const struct {
        const char* what;
        bool imageInfo;
        std::string xml;
        std::vector<std::string> children;  // of the container; empty: assertion
    } cases[] = {
        {"no region under the image information", true,
         "<p><commonimage:processing><commonimage:region/></commonimage:processing><commonimage:imageInfo>"
         "<commonimage:height/><commonimage:width/></commonimage:imageInfo></p>",
         {"commonimage:height", "commonimage:axis=LAMBDA", "commonimage:width"}},
        {"no region at all", true, "<commonimage:imageInfo><commonimage:width/></commonimage:imageInfo>",
         {"commonimage:axis=LAMBDA", "commonimage:width"}},
        {"main laser only", false,
         "<commonimage:imagingParam><lsmparam:mainLaser/></commonimage:imagingParam>",
         {"commonparam:axis=LAMBDA", "lsmparam:mainLaser"}},
        {"no anchors", true, "<commonimage:imageInfo/>", {}},
        {"regions elsewhere, no width", true, "<p><x><commonimage:region/></x><commonimage:imageInfo/></p>", {}},
        {"widths elsewhere", true, "<p><x><commonimage:width/></x><commonimage:imageInfo/></p>", {}},
    };
    for (const auto& c : cases) {
        CNOXXmlGenerator generator;
        std::string xml = c.xml;
        if (c.children.empty()) {
            // The assertion throws a string literal, so it has to be caught as const char*, not as
            // std::exception.
            EXPECT_THROW(generator.CreateAxis(c.imageInfo, "LAMBDA", xml), const char*) << c.what;
            // A failed edit leaves no trace: the text is unchanged, and the axis is not kept in
            // the generator either. An implementation that adds the axis before finding the anchor
            // must undo that.
            EXPECT_EQ(xml, c.xml) << c.what;
            EXPECT_TRUE(generator.GetAxisMap().empty()) << c.what;
            continue;
        }
        generator.CreateAxis(c.imageInfo, "LAMBDA", xml);
        EXPECT_EQ(ChildNames(xml, c.imageInfo ? "commonimage:imageInfo" : "commonimage:imagingParam"), c.children)
            << c.what;
    }
}

// Checks the static steps of the edit one by one on a parsed document: finding the container,
// clearing old axes, and matching an anchor to its parent.
TEST(XmlGeneratorAxisEdit, NodeHelpers)
{
    const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(std::string(kImageProperties));
    xercesc::DOMDocument* document = parser->getDocument();
    xercesc::DOMElement* info = CNOXXmlGenerator::SearchInsertAxis(document, true);
    EXPECT_EQ(vordal::xmlgen::NodeName(info), "commonimage:imageInfo");
    EXPECT_EQ(vordal::xmlgen::NodeName(CNOXXmlGenerator::SearchInsertAxis(document, false)),
              "commonimage:imagingParam");

    // Neighbours are the hard case: a loop that takes the next sibling from a node it has just
    // removed would miss the second one.
    CNOXXmlGenerator::DeleteNode(document, info, "commonimage:axis");  // two adjacent ones
    EXPECT_THAT(RootChildren(*parser), testing::Contains("commonimage:imageInfo{commonimage:width=512 "
                                                         "commonimage:region}"));

    // The list is in document order, so index 0 is the region under processing and index 1 the one
    // under imageInfo. GetParentNodeIndex returns the first index whose parent has the given name,
    // or -1.
    const xercesc::DOMNodeList* regions = document->getElementsByTagName(C2X("commonimage:region"));
    EXPECT_EQ(CNOXXmlGenerator::GetParentNodeIndex(regions, "commonimage:imageInfo"), 1);
    EXPECT_EQ(CNOXXmlGenerator::GetParentNodeIndex(regions, "commonimage:processing"), 0);
    EXPECT_EQ(CNOXXmlGenerator::GetParentNodeIndex(regions, "commonimage:acquisition"), -1);

    // A document without the container ends in the same const char* assertion, not in a null
    // result.
    const XmlGeneratorParser bare = EmptyRoot();
    EXPECT_THROW(CNOXXmlGenerator::SearchInsertAxis(bare->getDocument(), true), const char*);
}

TEST(XmlGeneratorAxisRead, ImageInformationAxes)
{
    // Mixes odd inputs: a decimal comma, digits followed by letters, a number without digits, an
    // unknown child, a bare commonparam:axis, and a second imageInfo with an empty axis. The last
    // three add nothing to the result.
    const std::string xml =
        "<a><commonimage:imageInfo>"
        "<commonimage:axis><commonparam:axis>ZSTACK</commonparam:axis><commonparam:startPosition>1,5"
        "</commonparam:startPosition><commonparam:endPosition>3</commonparam:endPosition><commonparam:step>0.5"
        "</commonparam:step><commonparam:maxSize>12abc</commonparam:maxSize><commonparam:paramName>f"
        "</commonparam:paramName><commonparam:basePosition>-2</commonparam:basePosition><x/></commonimage:axis>"
        "<commonimage:axis><commonparam:axis>TIMELAPSE</commonparam:axis><commonparam:maxSize>abc"
        "</commonparam:maxSize></commonimage:axis><commonparam:axis/></commonimage:imageInfo>"
        "<commonimage:imageInfo><commonimage:axis/></commonimage:imageInfo></a>";
    CNOXXmlGenerator generator;
    generator.ReadAxes(xml.data(), static_cast<int32_t>(xml.size()));
    // Read axes keep document order, unlike built ones, which are sorted by name.
    EXPECT_THAT(generator.GetAxisList(), ElementsAre("ZSTACK", "TIMELAPSE"));
    const auto data = generator.GetAxisData();
    ASSERT_EQ(data.size(), 2u);
    // "1,5" reads as 1.5. Below, "12abc" gives 12 from its leading digits and "abc" gives 0,
    // neither of them an error.
    EXPECT_EQ(data[0].startPosition, 1.5);
    EXPECT_EQ(data[0].endPosition, 3.0);
    EXPECT_EQ(data[0].step, 0.5);
    EXPECT_EQ(data[0].maxSize, 12);
    EXPECT_EQ(data[0].paramName, "f");
    EXPECT_EQ(data[0].basePosition, -2.0);
    EXPECT_EQ(data[1].maxSize, 0);
    // Reading fills separate lists and leaves the map used for building alone, so read axes are
    // not written back by themselves. This reader also records no presence keys.
    EXPECT_TRUE(generator.GetAxisMap().empty());
    EXPECT_TRUE(generator.GetPropertyKeyPresenceList().Entries().empty());

    // A second read appends instead of replacing: 2 + 2 = 4 entries. Reading the same text twice
    // therefore doubles the axes.
    generator.ReadAxes(xml.data(), static_cast<int32_t>(xml.size()));
    EXPECT_THAT(generator.GetAxisList(), ElementsAre("ZSTACK", "TIMELAPSE", "ZSTACK", "TIMELAPSE"));
    EXPECT_EQ(generator.GetAxisData().size(), 4u);
}

// One pass over the imaging parameters collects both the axes and the zoom. The zoom stands
// between two axes here to show that the reader handles children in any such order.
TEST(XmlGeneratorAxisRead, AcquisitionAxesAndOpticalZoom)
{
    const std::string xml =
        "<commonimage:acquisition><commonimage:imagingParam>"
        "<commonparam:axis><commonparam:axis>ZSTACK</commonparam:axis><commonparam:startPosition>1"
        "</commonparam:startPosition><commonparam:endPosition>2</commonparam:endPosition><commonparam:step>0.5"
        "</commonparam:step><commonparam:maxSize>3</commonparam:maxSize><commonparam:paramName>f"
        "</commonparam:paramName></commonparam:axis>"
        "<lsmparam:area><lsmparam:zoom>2,5</lsmparam:zoom></lsmparam:area>"
        "<commonparam:axis><commonparam:axis>LAMBDA</commonparam:axis></commonparam:axis>"
        "</commonimage:imagingParam></commonimage:acquisition>";
    CNOXXmlGenerator generator;
    generator.ReadAcquisitionAxes(xml.data(), static_cast<int32_t>(xml.size()));
    EXPECT_THAT(generator.GetAcqAxisList(), ElementsAre("ZSTACK", "LAMBDA"));
    const auto data = generator.GetAcqAxisData();
    ASSERT_EQ(data.size(), 2u);
    EXPECT_EQ(data[0].step, 0.5);
    EXPECT_EQ(data[0].maxSize, 3);
    // The text does hold a parameter name, "f", but the acquisition reader does not take it over,
    // unlike ReadAxes.
    EXPECT_EQ(data[0].paramName, "");
    EXPECT_EQ(generator.GetImagingAreaData().zoom, 2.5);
    // Keys are recorded as values are met, in document order, and repeats are kept. LAMBDA has
    // just a name, so it adds a second axisName key and nothing else.
    EXPECT_THAT(generator.GetPropertyKeyPresenceList().Entries(),
                ElementsAre("AcquisitionAxes_axisName", "AcquisitionAxisInfo_start", "AcquisitionAxisInfo_end",
                            "AcquisitionAxisInfo_step", "AcquisitionAxisInfo_maxSize", "OpticalZoom_zoom",
                            "AcquisitionAxes_axisName"));
    // The lookup takes the two halves separately and as wide strings; together they match the
    // entry "OpticalZoom_zoom".
    EXPECT_TRUE(generator.isPropertyKeyPresent(L"OpticalZoom", L"zoom"));
}

}  // namespace
