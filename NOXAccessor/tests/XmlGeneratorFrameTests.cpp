// Frames: frame keys and axis positions, the frame-properties document, and
// the edits and searches of stored frame-properties texts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "NOXAccessor/XmlGenerator/Core/GeneratorText.h"
#include "NOXAccessor/tests/XmlGeneratorOutline.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using xmlgen_test::Outline;
using xmlgen_test::RootChildren;

// The argument order matters when reading the case tables: Axis(0, 10, 0, 5) is a range from 0 to
// 10 with no step and a maximum size of 5, from which a time step can still be derived.
CAxisData Axis(double start, double end, double step, int32_t maxSize)
{
    CAxisData axis;
    axis.startPosition = start;
    axis.endPosition = end;
    axis.step = step;
    axis.maxSize = maxSize;
    return axis;
}

// Serves both levels of the channel model: the tests use it for the element planes inside a
// channel and, with an empty colour type, for the channel that holds them.
CChannelData Plane(const std::string& colorType, int32_t depth, int32_t bitCount)
{
    CChannelData plane;
    plane.colorType = colorType;
    plane.depth = depth;
    plane.bitCount = bitCount;
    return plane;
}

// A first channel "C1" of depth 2 and bit count 12 with these element channels.
CChannelMap ChannelsWithPlanes(const CChannelMap& planes)
{
    // The sizes are chosen so that a result shows its source. Depth 2 and bit count 12 can come
    // only from C1 itself, while the 9 and 9 of C2 would show up if a later channel were used by
    // mistake.
    CChannelData channel = Plane("", 2, 12);
    *channel.elementChannels = planes;
    return {{"C1", channel}, {"C2", Plane("", 9, 9)}};
}

// One plane for each of blue, green and red, so a frame definition built from it has depth 1+1+1 =
// 3 and bit count 8+8+8 = 24. The keys B, G and R become the channelId values in the written
// documents.
const CChannelMap kRgb = ChannelsWithPlanes(
    {{"B", Plane("BLUE", 1, 8)}, {"G", Plane("GREEN", 1, 8)}, {"R", Plane("RED", 1, 8)}});

// Parses the text again and outlines the children of its root, so expectations compare structure
// instead of raw markup. The strings returned do not depend on the parser, which ends with this
// call.
std::vector<std::string> Children(const std::string& xml)
{
    // The parser owns the DOM tree, so it has to stay in a named variable until RootChildren has
    // read the nodes.
    const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(xml);
    return RootChildren(*parser);
}

// A stored frame-properties text written by the generator for that frame.
std::string FrameText(CNOXXmlGenerator& generator, const std::string& key)
{
    // Starts from the generator's own empty frame-properties text, so the root and its namespaces
    // are the ones real output has, and AddNodeFrameProperties only fills it in.
    const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(generator.CreateFRAME_PROPERTIES());
    // GetFrameData also works for a key that was not set before. The image-definition test relies
    // on this when it writes "z1_0" without storing a frame first.
    generator.AddNodeFrameProperties(parser->getDocument(), key, "", generator.GetFrameData(key));
    std::string xml;
    CNOXXmlGenerator::GetXML(*parser, xml);
    return xml;
}

// The digits after l, z and t give the indices, and an axis letter that is absent gives 1, so
// "t7_0_1" yields 1, 1, 7. Leading zeros are accepted ("l007_0" is 7), and in "lz2_0" the l
// without digits gives 0. "REF_LSM0" has no axis part and yields 1 for all three.
TEST(XmlGeneratorFrameKey, IndicesFromTheKey)
{
    const struct {
        const wchar_t* key;
        int32_t lambda, z, t;
    } cases[] = {
        {L"l3z2t5_0_1", 3, 2, 5}, {L"t7_0_1", 1, 1, 7},  {L"REF_LSM0", 1, 1, 1},
        {L"z2t15_0_1", 1, 2, 15}, {L"l007_0", 7, 1, 1}, {L"lz2_0", 0, 2, 1},
    };
    for (const auto& c : cases) {
        // Starting from -1, a value found in no case, proves that the call writes all three
        // outputs, including those for axes the key does not name.
        int32_t lambda = -1;
        int32_t z = -1;
        int32_t t = -1;
        EXPECT_EQ(CNOXXmlGenerator::GetAxisFromFrameIndex(c.key, lambda, z, t), 1);
        EXPECT_EQ(lambda, c.lambda);
        EXPECT_EQ(z, c.z);
        EXPECT_EQ(t, c.t);
    }
    // Three ways to break the form: no underscore after the indices, t placed before z, and a lone
    // t with no digits in front of the underscore. The refusal is a thrown string literal, so
    // callers must catch const char* and not std::exception.
    for (const wchar_t* refused : {L"z2t5", L"t5z2_0", L"t_"}) {
        int32_t lambda = 0;
        int32_t z = 0;
        int32_t t = 0;
        EXPECT_THROW(CNOXXmlGenerator::GetAxisFromFrameIndex(refused, lambda, z, t), const char*);
    }
}

// Checks how a position is computed from the axis record and the index in the key, and which
// fallback applies when the record gives no usable step. Time and the other axes differ in both
// respects.
TEST(XmlGeneratorFrameKey, AxisPositions)
{
    // For time at t3, two intervals have passed: without a step the interval is (10-0)/5 = 2,
    // giving 2*2*1000 = 4000, and a step of 0.5 gives 1000. An empty range or a zero size leaves
    // the bare count 2. For z4, three steps of 2 go down from 100 to 94 when the end lies below
    // the start, and otherwise up to 106. Lambda at l3 is 400+2*10 = 420. With a step of 0 or -1,
    // these two axes return the index itself, 4 and 3.
    const struct {
        const char* axis;
        CAxisData record;
        const char* key;
        double position;
    } cases[] = {
        {"TIMELAPSE", Axis(0, 10, 0, 5), "t3_0", 4000},
        {"TIMELAPSE", Axis(0, 10, 0.5, 5), "t3_0", 1000},
        {"TIMELAPSE", Axis(3, 3, 0.5, 5), "t3_0", 2},
        {"TIMELAPSE", Axis(0, 10, 0, 0), "t3_0", 2},
        {"ZSTACK", Axis(100, 90, 2, 0), "z4_0", 94},
        {"ZSTACK", Axis(100, 110, 2, 0), "z4_0", 106},
        {"ZSTACK", Axis(100, 90, 0, 0), "z4_0", 4},
        {"LAMBDA", Axis(400, 700, 10, 30), "l3_0", 420},
        {"LAMBDA", Axis(400, 700, -1, 30), "l3_0", 3},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(CNOXXmlGenerator::GetFrameAxisPosition(c.axis, c.record, c.key), c.position)
            << c.axis << " " << c.key;
    }
    // An axis name outside the three known ones is refused with a thrown string literal and does
    // not yield a default position.
    EXPECT_THROW(CNOXXmlGenerator::GetFrameAxisPosition("OTHER", CAxisData(), "_0"), const char*);
}

// A frame counts as RGB when the first channel has one red, one green and one blue plane; depth
// and bit count are then sums over the planes. In the other cases the channel's own 2 and 12 are
// used, even with three planes, if a colour is repeated and another is missing.
TEST(XmlGeneratorFrameDefinition, ColourOrGreyFromTheFirstChannel)
{
    const CChannelMap twoPlanes = ChannelsWithPlanes({{"G", Plane("GREEN", 1, 8)}, {"R", Plane("RED", 1, 8)}});
    const CChannelMap twoRed = ChannelsWithPlanes(
        {{"B", Plane("RED", 1, 8)}, {"G", Plane("GREEN", 1, 8)}, {"R", Plane("RED", 1, 8)}});
    const struct {
        const char* what;
        CChannelMap channels;
        std::string colorType;
        int32_t depth, bitCount;
    } cases[] = {
        {"RGB", kRgb, "RGB", 3, 24},
        {"two planes", twoPlanes, "GlayScale", 2, 12},
        {"two red", twoRed, "GlayScale", 2, 12},
        {"no planes", ChannelsWithPlanes({}), "GlayScale", 2, 12},
    };
    for (const auto& c : cases) {
        std::string colorType;
        int32_t depth = 0;
        int32_t bitCount = 0;
        EXPECT_TRUE(CNOXXmlGenerator::GetFramePropertiesImageDefinition(c.channels, colorType, depth, bitCount));
        EXPECT_EQ(colorType, c.colorType) << c.what;
        EXPECT_EQ(depth, c.depth) << c.what;
        EXPECT_EQ(bitCount, c.bitCount) << c.what;
    }
    // With no channels the function returns false and must leave its outputs alone. The preset
    // values make any write visible.
    std::string colorType = "kept";
    int32_t depth = 5;
    int32_t bitCount = 6;
    EXPECT_FALSE(CNOXXmlGenerator::GetFramePropertiesImageDefinition({}, colorType, depth, bitCount));
    EXPECT_EQ(colorType, "kept");
    EXPECT_EQ(depth, 5);
    EXPECT_EQ(bitCount, 6);
}

// Checks the complete child order of a frame document: general data, image definition, one
// definition per plane, axis values, then the stimulation region. That makes 1+1+3+2+1 = 8
// children.
TEST(XmlGeneratorFrameBuild, DocumentOfAFrame)
{
    CNOXXmlGenerator generator;
    *generator.GetChannel(NOX_XML_IMAGE_MAIN) = kRgb;
    CImageInfoData info;
    info.width = 512;
    info.height = 256;
    generator.SetImageInfo(NOX_XML_IMAGE_MAIN, info);
    // The axes are set with ZSTACK first, yet the document lists TIMELAPSE first, so the order of
    // output does not follow the order of these calls.
    generator.SetAxis("ZSTACK", Axis(100, 90, 2, 0));
    generator.SetAxis("TIMELAPSE", Axis(0, 10, 0, 5));
    CRoiData roi;
    roi.type = "POINT";
    roi.shape = "POINT";
    roi.points = {{3, 4}};
    // GetFrameData returns a reference into the generator, so this assignment changes the stored
    // frame. The map key 2 becomes the id attribute of the written ROI.
    generator.GetFrameData("z4t3_0").stimulationRois[2] = roi;

    // The frame has no creation time, so the generator takes the current one. The clock must be
    // fixed before FrameText runs and stay in scope until it has finished.
    const vordal::xmlgen::ScopedFixedClock clock(1614643205);
    const std::string xml = FrameText(generator, "z4t3_0");
    EXPECT_THAT(xml, HasSubstr("<lsmframe:frameProperties "));
    EXPECT_THAT(xml, HasSubstr("id=\"z4t3_0\""));
    const auto children = Children(xml);
    ASSERT_EQ(children.size(), 8u);
    EXPECT_EQ(children[0], "commonframe:general{base:name=z4t3_0 base:creationDateTime=2021-03-02T00:00:05+00:00}");
    EXPECT_EQ(children[1], "commonframe:imageDefinition{base:colorType=RGB base:width=512 base:height=256 "
                           "base:depth=3 base:bitCounts=24}");
    EXPECT_EQ(children[2], "commonframe:channelImageDefinition[channelId=B]{commonframe:bitCounts=8}");
    EXPECT_EQ(children[4], "commonframe:channelImageDefinition[channelId=R]{commonframe:bitCounts=8}");
    // No positions are stored in the frame, so both are computed from the key "z4t3_0": t3 gives
    // 2*2*1000 = 4000 and z4 gives 100-3*2 = 94.
    EXPECT_EQ(children[5], "commonframe:axisValue{commonframe:axisType=TIMELAPSE commonframe:position=4000}");
    EXPECT_EQ(children[6], "commonframe:axisValue{commonframe:axisType=ZSTACK commonframe:position=94}");
    EXPECT_THAT(children[7], testing::StartsWith("commonframe:stimulationRegion{roi:ROI[id=2 "));
    EXPECT_THAT(xmlgen_test::ElementChildren(xml, "commonframe:stimulationRegion"),
                ElementsAre(testing::StartsWith("roi:ROI=")));
}

// Positions stored in the frame replace the computed set as a whole. ZSTACK is written as 1.5, not
// as the 100 its axis record would give, and TIMELAPSE is left out although its axis is set.
// Without channels, the colour type, depth and bit count are missing, but width and height are
// still written as 0 and the stimulation region stays as an empty element.
TEST(XmlGeneratorFrameBuild, StoredPositionsAndNoChannels)
{
    CNOXXmlGenerator generator;
    generator.SetAxis("ZSTACK", Axis(100, 90, 2, 0));
    generator.SetAxis("TIMELAPSE", Axis(0, 10, 0, 5));
    CFrameData frame;
    frame.axisPositions["ZSTACK"] = 1.5;
    // A stored creation time is written as it stands, which is why this test needs no fixed clock.
    frame.creationDateTime = "2020-01-01T00:00:00+00:00";
    generator.SetFrameData("t1_0", frame);
    EXPECT_THAT(Children(FrameText(generator, "t1_0")),
                ElementsAre("commonframe:general{base:name=t1_0 base:creationDateTime=2020-01-01T00:00:00+00:00}",
                            "commonframe:imageDefinition{base:width=0 base:height=0}",
                            "commonframe:axisValue{commonframe:axisType=ZSTACK commonframe:position=1.5}",
                            "commonframe:stimulationRegion"));
}

// Covers replacing the image and plane definitions inside an existing text, including what is
// kept, what is removed and where the new elements are inserted.
TEST(XmlGeneratorFrameEdit, ImageDefinitionRewrittenFromTheChannels)
{
    CNOXXmlGenerator writer;
    // Setting an axis, even one with all values zero, puts an axisValue into the stored text. The
    // edit below needs it as the place to insert before.
    writer.SetAxis("ZSTACK", Axis(0, 0, 0, 0));
    CImageInfoData info;
    info.width = 100;
    info.height = 50;
    writer.SetImageInfo(NOX_XML_IMAGE_MAIN, info);
    *writer.GetChannel(NOX_XML_IMAGE_MAIN) = ChannelsWithPlanes({{"OLD", Plane("X", 1, 4)}});
    const std::string stored = FrameText(writer, "z1_0");

    CNOXXmlGenerator editor;
    std::string unchanged = stored;
    // An editor without channels has nothing to write, so the text stays identical, even though a
    // new width and height are passed.
    editor.EditFramePropertiesImageDefinition(1, 2, unchanged);
    EXPECT_EQ(unchanged, stored);

    *editor.GetChannel(NOX_XML_IMAGE_MAIN) = kRgb;
    std::string xml = stored;
    // A size of -1 means keep: the width remains 100 while the height changes from 50 to 600. The
    // single OLD definition gives way to three new ones, so the count goes from 5 children to 7,
    // and the axis value moves to index 5.
    editor.EditFramePropertiesImageDefinition(-1, 600, xml);
    const auto children = Children(xml);
    ASSERT_EQ(children.size(), 7u);
    EXPECT_EQ(children[1], "commonframe:imageDefinition{base:colorType=RGB base:width=100 base:height=600 "
                           "base:depth=3 base:bitCounts=24}");
    EXPECT_EQ(children[2], "commonframe:channelImageDefinition[channelId=B]{commonframe:bitCounts=8}");
    EXPECT_EQ(children[4], "commonframe:channelImageDefinition[channelId=R]{commonframe:bitCounts=8}");
    EXPECT_THAT(children[5], testing::StartsWith("commonframe:axisValue"));

    // Without axis values the new elements go before the stimulation region;
    // with neither, to the end of the root.
    for (const auto& c : {std::make_pair(std::string("<lsmframe:frameProperties><a/><commonframe:stimulationRegion/>"
                                                     "</lsmframe:frameProperties>"),
                                         std::vector<std::string>{"a", "commonframe:channelImageDefinition[channelId=B]",
                                                                  "commonframe:channelImageDefinition[channelId=G]",
                                                                  "commonframe:channelImageDefinition[channelId=R]",
                                                                  "commonframe:stimulationRegion"}),
                          std::make_pair(std::string("<lsmframe:frameProperties><commonframe:channelImageDefinition/>"
                                                     "<a/></lsmframe:frameProperties>"),
                                         std::vector<std::string>{"a", "commonframe:channelImageDefinition[channelId=B]",
                                                                  "commonframe:channelImageDefinition[channelId=G]",
                                                                  "commonframe:channelImageDefinition[channelId=R]"}),
                          std::make_pair(std::string("<commonframe:axisValue><a/></commonframe:axisValue>"),
                                         std::vector<std::string>{"a", "commonframe:channelImageDefinition[channelId=B]",
                                                                  "commonframe:channelImageDefinition[channelId=G]",
                                                                  "commonframe:channelImageDefinition[channelId=R]"})}) {
        std::string text = c.first;
        // None of these texts has an imageDefinition, and none is added; the plane definitions are
        // written all the same. In the third text the root itself is named axisValue, which must
        // not be taken for an insertion point, so the elements are appended inside it.
        editor.EditFramePropertiesImageDefinition(-1, -1, text);
        std::vector<std::string> names;
        // Cuts the content off each outline so that just name and attributes are compared. A child
        // without a brace is kept whole, because find then returns npos.
        for (const std::string& child : Children(text)) names.push_back(child.substr(0, child.find('{')));
        EXPECT_EQ(names, c.second) << c.first;
    }
}

// A position is rewritten when the frame stores one for that axis and the position element follows
// its axisType. TIMELAPSE has them the other way round and keeps 2 despite the stored 7; LAMBDA
// has no stored position and keeps 3.
TEST(XmlGeneratorFrameEdit, AxisPositionsFromTheFrameData)
{
    CNOXXmlGenerator generator;
    const std::string stored =
        "<lsmframe:frameProperties>"
        "<commonframe:axisValue><commonframe:axisType>ZSTACK</commonframe:axisType>"
        "<commonframe:position>1</commonframe:position></commonframe:axisValue>"
        "<commonframe:axisValue><commonframe:position>2</commonframe:position>"
        "<commonframe:axisType>TIMELAPSE</commonframe:axisType></commonframe:axisValue>"
        "<commonframe:axisValue><commonframe:axisType>LAMBDA</commonframe:axisType>"
        "<commonframe:position>3</commonframe:position></commonframe:axisValue>"
        "</lsmframe:frameProperties>";
    std::string xml = stored;
    // The generator holds no positions for this frame yet, so the edit must return the text
    // unchanged, byte for byte.
    generator.EditAxisPosition("z1_0", xml);
    EXPECT_EQ(xml, stored);

    // The reference points at the generator's own frame, so the positions set through it are what
    // the next EditAxisPosition call reads.
    CFrameData& frame = generator.GetFrameData("z1_0");
    frame.axisPositions["ZSTACK"] = 2.5;
    frame.axisPositions["TIMELAPSE"] = 7;
    generator.EditAxisPosition("z1_0", xml);
    EXPECT_THAT(Children(xml),
                ElementsAre("commonframe:axisValue{commonframe:axisType=ZSTACK commonframe:position=2.5}",
                            "commonframe:axisValue{commonframe:position=2 commonframe:axisType=TIMELAPSE}",
                            "commonframe:axisValue{commonframe:axisType=LAMBDA commonframe:position=3}"));

    const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(xml);
    const struct {
        const char* axis;
        const char* expected;
    } reads[] = {{"ZSTACK", "2.5"}, {"TIMELAPSE", "2"}, {"LAMBDA", "3"}, {"OTHER", "kept"}};
    // Reading does not depend on element order: TIMELAPSE is found although its position comes
    // before its type. An axis that is not in the text leaves the output untouched.
    for (const auto& r : reads) {
        std::string out = "kept";
        CNOXXmlGenerator::ReadAxisPosition(*parser, r.axis, out);
        EXPECT_EQ(out, r.expected) << r.axis;
    }
}

// The search requires channelId and xsi:type to match on the same element. The first three entries
// have just one of the two or neither, and the fourth, the only one with a child, is the expected
// hit.
TEST(XmlGeneratorFrameEdit, AdditionalDataSearchAndWrite)
{
    const std::string stored = "<lsmframe:frameProperties>"
                               "<commonframe:additionalData xsi:type=\"T\"/>"
                               "<commonframe:additionalData channelId=\"C\"/>"
                               "<commonframe:additionalData/>"
                               "<commonframe:additionalData xsi:type=\"T\" channelId=\"C\"><x/></commonframe:additionalData>"
                               "</lsmframe:frameProperties>";
    const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(stored);
    xercesc::DOMDocument* document = parser->getDocument();
    // The element belongs to the parser's document and is valid only as long as the parser lives.
    const xercesc::DOMElement* found = CNOXXmlGenerator::SearchFrameAdditionalData(document, "C", "T");
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->hasChildNodes());
    EXPECT_EQ(CNOXXmlGenerator::SearchFrameAdditionalData(document, "C", "U"), nullptr);

    CFrameAdditionalData entry;
    entry.channelId = "C";
    entry.typeName = "T";
    // Numbers are written in their shortest form, so 1.0 appears as 1. The scales keep their order
    // and get one element apiece.
    entry.scales = {2.75, -0.5, 1.0};
    CNOXXmlGenerator::AddNodeAdditionalData(document, entry);
    EXPECT_EQ(RootChildren(*parser).back(), "commonframe:additionalData[channelId=C xsi:type=T]{commonframe:scales=2.75 "
                                            "commonframe:scales=-0.5 commonframe:scales=1}");

    // A camera frame has its own root; the entry goes there.
    const XmlGeneratorParser camera =
        CNOXXmlGenerator::GenerateXmlParser("<cameraframe:frameProperties><a/></cameraframe:frameProperties>");
    CNOXXmlGenerator::AddNodeAdditionalData(camera->getDocument(), entry);
    EXPECT_THAT(RootChildren(*camera), ElementsAre("a", testing::StartsWith("commonframe:additionalData")));
}

// Finds, edits and adds ROIs inside the stimulation region. The roi:ROI directly under the root
// has no id and lies outside the region, so it must not be returned.
TEST(XmlGeneratorFrameEdit, StimulationRegionsSearchAddAndEdit)
{
    CNOXXmlGenerator generator;
    CRoiData roi;
    roi.type = "POINT";
    roi.shape = "POINT";
    roi.points = {{1, 2}};
    roi.objectId = "obj";
    roi.name = "nm";
    const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(
        "<lsmframe:frameProperties><roi:ROI/><commonframe:stimulationRegion><roi:ROI id=\"1\" name=\"old\"/>"
        "</commonframe:stimulationRegion></lsmframe:frameProperties>");
    xercesc::DOMDocument* document = parser->getDocument();
    xercesc::DOMElement* first = CNOXXmlGenerator::SearchStimulationRoi(document, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CNOXXmlGenerator::SearchStimulationRoi(document, 5), nullptr);

    const std::pair<const int32_t, CRoiData> entry(5, roi);
    // The edit works in place on the element already found. It replaces the name but keeps id 1,
    // although the entry's key is 5, and it adds neither the object id nor the points. Because the
    // id stays, the later search for 5 can only find the added ROI.
    EditNodeStimulationRoi(document, first, entry);
    EXPECT_EQ(Outline(first), "roi:ROI[id=1 name=nm]");

    CNOXXmlGenerator::AddNodeStimulationRoi(document, entry);
    ASSERT_NE(CNOXXmlGenerator::SearchStimulationRoi(document, 5), nullptr);
    EXPECT_THAT(Outline(CNOXXmlGenerator::SearchStimulationRoi(document, 5)),
                HasSubstr("xsi:type=roi:LSMStimulationROI"));

    // Adding needs an existing stimulationRegion as parent. It is not created on demand; a
    // document without one is refused with a thrown string literal.
    const XmlGeneratorParser bare = CNOXXmlGenerator::GenerateXmlParser("<lsmframe:frameProperties/>");
    EXPECT_THROW(CNOXXmlGenerator::AddNodeStimulationRoi(bare->getDocument(), entry), const char*);
}

}  // namespace
