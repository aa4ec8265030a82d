// Section generation: the template of each section type filled by the
// builders of its subtrees; outlines of the fixed laser-scanning model's
// annotation, overlay, LUT and frame-properties texts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NOXAccessor/XmlGenerator/Core/GeneratorText.h"
#include "NOXAccessor/XmlGenerator/Templates/NamespaceTable.h"
#include "NOXAccessor/tests/XmlGeneratorFixedModels.h"
#include "NOXAccessor/tests/XmlGeneratorOutlineTable.h"
#include "NOXAccessor/tests/XmlGeneratorTestSupport.h"

namespace {

using namespace xmlgen_test;

// Runs one Generate call and hands back its text. The ids default to "", so a test names just the
// arguments its section uses; the order is frame, channel, reference part.
std::string Generated(CNOXXmlGenerator& generator, tagNOXL_SectionType type, const std::string& frameId = "",
                      const std::string& channelId = "", const std::string& referencePart = "")
{
    // The old content must be gone after the call: a Generate that appended, or returned early
    // without touching out, would hand "left over" to the test.
    std::string out = "left over";
    generator.Generate(type, frameId, channelId, referencePart, out);
    return out;
}

// "" when the root of text is named root, carries the attributes given
// (others are not looked at) and its element children match children.
std::string CompareSection(const std::string& text, const std::string& root, const OutlineAttributes& attributes,
                           std::vector<OutlineNode> children)
{
    // The parser owns the DOM document, so it has to stay in scope for as long as element and its
    // attributes are used.
    const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(text);
    xercesc::DOMElement* element = parser->getDocument()->getDocumentElement();
    OutlineNode expected = El(root, std::move(children));
    // Names are widened byte by byte, which is right for ASCII names only. getAttribute gives an
    // empty string for a missing attribute, so an expected value of "" passes both for an empty
    // attribute and for none.
    for (const auto& [name, value] : attributes) {
        const std::u16string key(name.begin(), name.end());
        if (vordal::xml::XmlChToUtf8(element->getAttribute(key.c_str())) != value) {
            return "/" + root + ": attribute " + name + " is \"" +
                   vordal::xml::XmlChToUtf8(element->getAttribute(key.c_str())) + "\"";
        }
    }
    // Only the children: the root's declarations belong to the template.
    OutlineNode bare = expected;
    // The root's actual attributes are copied into the expected outline, so the final comparison
    // cannot differ on them. Namespace declarations are attributes in the DOM too and come along
    // here. An attribute the caller did not list therefore goes unnoticed.
    const xercesc::DOMNamedNodeMap* actual = element->getAttributes();
    for (XMLSize_t i = 0; i < actual->getLength(); ++i) {
        bare.attributes.emplace_back(vordal::xmlgen::NodeName(actual->item(i)),
                                     vordal::xml::XmlChToUtf8(actual->item(i)->getNodeValue()));
    }
    // The text of the difference is returned rather than a bool, so that a caller's EXPECT_EQ
    // against "" prints what was different.
    return CompareOutline(element, bare);
}

// Builds the expected outline of one colour plane by pairing values with the element names by
// index. Pass at most seven values, since a longer list would read past the end of names; a
// shorter one gives a plane with fewer children.
OutlineNode LutPlane(const std::string& plane, const std::vector<std::string>& values)
{
    // The order is part of the expectation. With {"1.5", "2", "0.8", "4095", "99", "0", "1"},
    // intensity is 1.5, contrast 2, gamma 0.8, highlight 4095, highlightPercent 99, shadow 0 and
    // shadowPercent 1.
    const char* names[] = {"lut:intensity", "lut:contrast",  "lut:gamma",        "lut:highlight",
                           "lut:highlightPercent", "lut:shadow", "lut:shadowPercent"};
    std::vector<OutlineNode> children;
    for (size_t i = 0; i < values.size(); ++i) children.push_back(Leaf(names[i], values[i]));
    return El("lut:" + plane, children);
}

// One zero for each of the seven names in LutPlane; a name added there needs another entry here.
const std::vector<std::string> kZeroPlane = {"0", "0", "0", "0", "0", "0", "0"};

TEST(XmlGeneratorGeneration, EventListIsTheTemplateAsItStands)
{
    CNOXXmlGenerator generator;
    // The whole text is compared, not its outline. The blanks around the equals sign and before
    // "?>" count as well, so a section that was parsed and serialised again on its way out would
    // not match.
    const std::string expected = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\" ?>"
                                 "<event:eventList xmlns:event = \"" +
                                 vordal::xmlgen::NamespaceUri("event") + "\"/>";
    EXPECT_EQ(Generated(generator, NOXL_SECTION_EVENT_LIST), expected);
}

// Full ids and a reference part are passed, so the empty result cannot be put down to a missing
// argument. As Generated starts with "left over", it also shows that out is cleared for these
// types.
TEST(XmlGeneratorGeneration, TypesWithoutTemplateGiveTheEmptyText)
{
    CNOXXmlGenerator generator;
    for (const tagNOXL_SectionType type :
         {NOXL_SECTION_FRAME_LOCATION, NOXL_SECTION_FRAGMENT_LOCATION, NOXL_SECTION_REFERENCE_FRAME_LOCATION}) {
        EXPECT_EQ(Generated(generator, type, "z1_0", "CH1", "Channel"), "") << type;
    }
}

TEST(XmlGeneratorGeneration, FileInformationEndsWithTheComment)
{
    struct Case {
        const char* what;
        std::vector<std::string> parentIds;
        std::string comment;
        std::vector<OutlineNode> children;
    };
    // An empty id, family id or comment still gets its element, while parentId appears once per
    // parent id and so not at all for an empty list. The comment stays behind the parent ids
    // however many there are.
    const Case cases[] = {
        {"empty model", {}, "",
         {Leaf("fileinfo:version", "2.1.2.1"), Leaf("fileinfo:id", ""), Leaf("fileinfo:familyId", ""),
          Leaf("fileinfo:comment", "")}},
        {"ids and comment", {"p1", "p2"}, "first scan",
         {Leaf("fileinfo:version", "2.1.2.1"), Leaf("fileinfo:id", "F"), Leaf("fileinfo:familyId", "FAM"),
          Leaf("fileinfo:parentId", "p1"), Leaf("fileinfo:parentId", "p2"), Leaf("fileinfo:comment", "first scan")}},
    };
    for (const Case& c : cases) {
        CNOXXmlGenerator generator;
        // With no parent ids the row keeps the ids of a fresh generator, which is why its id and
        // familyId are expected empty. The initialiser is positional: id, family id, parent ids.
        if (!c.parentIds.empty()) generator.GetIdInfo() = CIdInfo{"F", "FAM", c.parentIds};
        generator.SetFileInfoComment(c.comment);
        EXPECT_EQ(CompareSection(Generated(generator, NOXL_SECTION_FILE_INFORMATION), "fileinfo:fileInfomation", {},
                                 c.children),
                  "")
            << c.what;
    }
}

TEST(XmlGeneratorGeneration, LutOfAnUnknownChannelIsInsertedAndWritten)
{
    // A new entry gives zero planes and neither lut:name nor lut:data; LutOfTheFixedModel shows
    // both elements for a filled channel.
    const std::vector<OutlineNode> defaults = {Leaf("lut:resolution", "0"),  Leaf("lut:linear", "false"),
                                               LutPlane("all", kZeroPlane),  LutPlane("red", kZeroPlane),
                                               LutPlane("green", kZeroPlane), LutPlane("blue", kZeroPlane),
                                               LutPlane("alpha", kZeroPlane)};
    // Pairs a section type with the accessor of the map it must fill, held as a pointer to member
    // function so that one loop body serves both LUT kinds.
    struct Case {
        tagNOXL_SectionType type;
        std::map<std::string, CLutData>& (CNOXXmlGenerator::*map)();
    };
    for (const Case c : {Case{NOXL_SECTION_LUT, &CNOXXmlGenerator::GetLut},
                         Case{NOXL_SECTION_REFERENCE_LUT, &CNOXXmlGenerator::GetReferencetLut}}) {
        CNOXXmlGenerator generator;
        const std::string text = Generated(generator, c.type, "", "X");
        // The id is expected empty although channel "X" was asked for: the key under which the
        // entry is stored does not become its id.
        EXPECT_EQ(CompareSection(text, "lut:LUT", {{"id", ""}, {"applicationVersion", "1.1.1.1"}}, defaults), "")
            << c.type;
        // count does not insert, so an entry found here was put in by Generate. Looking it up with
        // operator[] would create the entry and make the check worthless.
        EXPECT_EQ((generator.*c.map)().count("X"), 1u) << c.type;
    }
}

// The part "Channel" selects the channel element that fits the device. The other parts tried here
// select the image definition, whichever device is set.
TEST(XmlGeneratorGeneration, ReferencePartChoosesChannelOrImageDefinition)
{
    struct Case {
        tagNOXW_DeviceType device;
        const char* part;
        const char* root;
    };
    // The third row differs from the first only in the case of the "c", which pins the comparison
    // as case-sensitive: "channel" ends up at the image definition.
    const Case cases[] = {
        {NOXW_DEVICE_LSM, "Channel", "lsmimage:lsmChannel"},
        {NOXW_DEVICE_CAMERA, "Channel", "cameraimage:cameraChannel"},
        {NOXW_DEVICE_LSM, "channel", "base:imageDefinition"},
        {NOXW_DEVICE_CAMERA, "ImageDefinition", "base:imageDefinition"},
    };
    for (const Case& c : cases) {
        CNOXXmlGenerator generator;
        generator.SetDeviceType(c.device);
        // The channel supplies order, depth and bit count, the image info below supplies width and
        // height. The image definition joins both sources: 640 and 480 from the size, 2 and 12
        // from the channel.
        CChannelData channel;
        channel.order = 4;
        channel.depth = 2;
        channel.bitCount = 12;
        (*generator.GetChannel(NOX_XML_IMAGE_REFERENCE))["R1"] = channel;
        CImageInfoData size;
        size.width = 640;
        size.height = 480;
        generator.SetImageInfo(NOX_XML_IMAGE_REFERENCE, size);

        const XmlGeneratorParser parser =
            CNOXXmlGenerator::GenerateXmlParser(Generated(generator, NOXL_SECTION_REFERENCE_IMAGE_INFORMATION, "", "R1", c.part));
        const xercesc::DOMElement* root = parser->getDocument()->getDocumentElement();
        // An ASSERT and not an EXPECT, because the checks below depend on which root was made. A
        // mismatch ends the whole test, including the cases still to come.
        ASSERT_EQ(vordal::xmlgen::NodeName(root), c.root) << c.part;
        // The std::string is needed for a comparison of characters; two const char pointers would
        // be compared as addresses.
        if (std::string(c.root) == "base:imageDefinition") {
            EXPECT_THAT(ElementChildren(Serialised(*parser), c.root),
                        testing::ElementsAre("base:width=640", "base:height=480", "base:depth=2", "base:bitCounts=12"))
                << c.part;
        } else {
            EXPECT_EQ(vordal::xml::XmlChToUtf8(root->getAttribute(u"id")), "R1");
            EXPECT_EQ(vordal::xml::XmlChToUtf8(root->getAttribute(u"order")), "4");
            // The test never sets an enable value, so "true" is what a channel gets when nothing
            // was said about it.
            EXPECT_EQ(vordal::xml::XmlChToUtf8(root->getAttribute(u"enable")), "true");
        }
    }
}

// Covers the three sections whose template depends on the device: each must throw when the device
// number stands for no known device, and must leave the caller's text alone.
TEST(XmlGeneratorGeneration, UnknownDeviceEndsTheDeviceDependentSections)
{
    CNOXXmlGenerator generator;
    generator.SetDeviceTypeNumberForTesting(2);
    std::string out = "kept";
    // What is thrown is a plain const char*, not an exception object, so a handler for
    // std::exception would not catch it. EXPECT_THROW fails on any other type.
    EXPECT_THROW(generator.Generate(NOXL_SECTION_IMAGE_PROPERTIES, "", "", "", out), const char*);
    EXPECT_THROW(generator.Generate(NOXL_SECTION_FRAME_PROPERTIES, "z1_0", "", "", out), const char*);
    EXPECT_THROW(generator.Generate(NOXL_SECTION_REFERENCE_IMAGE_INFORMATION, "", "R", "Channel", out), const char*);
    // One check after three failed calls is enough, as a change by any of them would still show.
    // Generate may write to out only after the section was built.
    EXPECT_EQ(out, "kept");
    // The image definition does not depend on the device.
    EXPECT_THAT(Generated(generator, NOXL_SECTION_REFERENCE_IMAGE_INFORMATION, "", "R", "ImageDefinition"),
                testing::HasSubstr("<base:imageDefinition"));
}

// Compares a frame that has a record in the model with one that has none. Both are generated for
// channel "img" and share the image definition; date, axis position and stimulation region differ.
TEST(XmlGeneratorGeneration, FramePropertiesOfTheFixedModel)
{
    // Must outlive both Generate calls below. The second expects kFixedClockText as its creation
    // time, which the real clock would change from run to run.
    const vordal::xmlgen::ScopedFixedClock clock(kFixedClock);
    CNOXXmlGenerator generator;
    FillLsmModel(generator);
    const OutlineNode imageDefinition =
        El("commonframe:imageDefinition", {Leaf("base:colorType", "GlayScale"), Leaf("base:width", "512"),
                                           Leaf("base:height", "256"), Leaf("base:depth", "2"),
                                           Leaf("base:bitCounts", "12")});
    // Both frames lie on the ZSTACK axis and differ in the position alone, so that is the one
    // parameter.
    auto axisValue = [](const char* position) {
        return El("commonframe:axisValue",
                  {Leaf("commonframe:axisType", "ZSTACK"), Leaf("commonframe:position", position)});
    };

    // A frame of the model: its own date, positions and stimulation regions.
    EXPECT_EQ(CompareSection(
                  Generated(generator, NOXL_SECTION_FRAME_PROPERTIES, "z3_0", "img"), "lsmframe:frameProperties",
                  {{"id", "z3_0"}},
                  {El("commonframe:general", {Leaf("base:name", "z3_0"),
                                              Leaf("base:creationDateTime", "2020-01-02T03:04:05+00:00")}),
                   imageDefinition, axisValue("7.5"),
                   El("commonframe:stimulationRegion",
                      {El("roi:ROI", {{"xsi:type", "roi:LSMStimulationROI"}, {"id", "2"}, {"name", "s"}, {"objectId", "o2"}},
                          {El("marker:regionInfo", {{"xsi:type", "marker:ellipseRegion"}},
                              {Leaf("marker:shape", "Ellipse"), Leaf("marker:rotation", "0"),
                               Leaf("marker:coordinates", "", {{"x", "1"}, {"y", "1"}, {"width", "4"}, {"height", "3"}})}),
                           Leaf("marker:coordinateSystem", "XY"), Leaf("roi:roiType", "EllipseROI"),
                           Leaf("roi:transmissivity", "0")})})}),
              "");

    // A frame the model does not hold: the clock, the axis position from the
    // key, no stimulation region; the model keeps no record of it.
    EXPECT_EQ(CompareSection(Generated(generator, NOXL_SECTION_FRAME_PROPERTIES, "z2_0", "img"),
                             "lsmframe:frameProperties", {{"id", "z2_0"}},
                             {El("commonframe:general", {Leaf("base:name", "z2_0"),
                                                         Leaf("base:creationDateTime", kFixedClockText)}),
                              imageDefinition, axisValue("2.5"), Leaf("commonframe:stimulationRegion", "")}),
              "");
    // A text is rewritten by the axis-position edit only for a frame with a record.
    std::string bare = "<r/>";
    // The text stays as it was to the byte, without even being reformatted. As this comes after
    // z2_0 was generated, it also shows that generating a frame does not insert it, unlike a LUT,
    // which is added for an unknown channel.
    generator.EditAxisPosition("z2_0", bare);
    EXPECT_EQ(bare, "<r/>");
    generator.EditAxisPosition("z3_0", bare);
    // Checks only that the text has changed; what the edit writes is not looked at here.
    EXPECT_NE(bare, "<r/>");
}

TEST(XmlGeneratorGeneration, LutOfTheFixedModel)
{
    CNOXXmlGenerator generator;
    FillLsmModel(generator);
    // The id now has to be "CH1", as the filled entry carries one. In the red plane the single 1
    // is at the third place, which LutPlane maps to gamma. The name opens the section and the data
    // closes it.
    EXPECT_EQ(CompareSection(Generated(generator, NOXL_SECTION_LUT, "", "CH1"), "lut:LUT",
                             {{"applicationVersion", "1.1.1.1"}, {"platformVersion", "1.1.1.1"}, {"id", "CH1"}},
                             {Leaf("lut:name", "Red"), Leaf("lut:resolution", "4096"), Leaf("lut:linear", "true"),
                              LutPlane("all", {"1.5", "2", "0.8", "4095", "99", "0", "1"}),
                              LutPlane("red", {"0", "0", "1", "0", "0", "0", "0"}), LutPlane("green", kZeroPlane),
                              LutPlane("blue", kZeroPlane), LutPlane("alpha", kZeroPlane), Leaf("lut:data", "0 0 0")}),
              "");
}

// Text, arrow and scale go under annotations, the colour bar under auxiliaries. The bar's numbers
// are fractions of the image: 1953 ten-thousandths of 512 are about 100 pixels and 391
// ten-thousandths of 256 about 10, while x is 1 at the right edge.
TEST(XmlGeneratorGeneration, AnnotationsOfTheFixedModel)
{
    CNOXXmlGenerator generator;
    FillLsmModel(generator);
    // Builds the part the annotation kinds have in common: region, coordinate system and type, in
    // this order. The kind becomes the xsi:type, so "Text" gives "annotation:TextAnnotation".
    auto annotation = [](const char* kind, const char* name, const char* id, OutlineNode region, const char* type,
                         std::vector<OutlineNode> after) {
        std::vector<OutlineNode> children = {std::move(region), Leaf("marker:coordinateSystem", "XY"),
                                             Leaf("annotation:annotationType", type)};
        // Elements that belong to one kind, such as the text or the text position, come behind the
        // common three; arrow and colour bar pass none.
        children.insert(children.end(), after.begin(), after.end());
        return El("annotation:annotation",
                  {{"xsi:type", std::string("annotation:") + kind + "Annotation"}, {"name", name}, {"objectId", id}},
                  children);
    };
    // The caller gives the coordinates because their attribute names depend on the shape: x and y
    // for a point, two end points for a line, and a corner with width and height for a rectangle.
    auto region = [](const char* type, const char* shape, OutlineAttributes coordinates) {
        return El("marker:regionInfo", {{"xsi:type", type}},
                  {Leaf("marker:shape", shape), Leaf("marker:coordinates", "", std::move(coordinates))});
    };
    // Object ids in byte order: "10" before "7"; the colour bar in colour-bar
    // units of the 512 x 256 image: right edge, 1953 and 391 ten-thousandths.
    EXPECT_EQ(
        CompareSection(
            Generated(generator, NOXL_SECTION_IMAGE_ANNOTATION), "annotation:annotationStore", {},
            {El("annotation:annotations",
                {annotation("Text", "label", "10", region("marker:pointRegion", "Point", {{"x", "12"}, {"y", "34"}}),
                            "Text", {Leaf("annotation:text", "Cell")}),
                 annotation("Arrow", "", "7",
                            region("marker:lineRegion", "Line", {{"x1", "0"}, {"y1", "0"}, {"x2", "5"}, {"y2", "7"}}),
                            "Arrow", {}),
                 annotation("Scale", "bar", "8",
                            region("marker:lineRegion", "Line",
                                   {{"x1", "10"}, {"y1", "200"}, {"x2", "110"}, {"y2", "200"}}),
                            "Scale", {Leaf("annotation:textPosition", "", {{"x", "20"}, {"y", "190"}})})}),
             El("annotation:auxiliaries",
                {annotation("ColorBar", "cb", "9",
                            region("marker:rectangleRegion", "Rectangle",
                                   {{"x", "1"}, {"y", "0"}, {"width", "1953"}, {"height", "391"}}),
                            "ColorBar", {})})}),
        "");
}

TEST(XmlGeneratorGeneration, OverlayItemsOfTheFixedModel)
{
    CNOXXmlGenerator generator;
    FillLsmModel(generator);
    // Text and line attributes both hold a color element with the three parts as attributes and no
    // text of its own.
    auto color = [](const char* red, const char* green, const char* blue) {
        return Leaf("overlay:color", "", {{"red", red}, {"green", green}, {"blue", blue}});
    };
    // The top layer is filled, the middle layer has defaults. Empty facename and style are left
    // out, while size, colour, width and fillBackground are written even as 0 or false. Two font
    // styles give two style elements, Bold before Italic.
    EXPECT_EQ(CompareSection(Generated(generator, NOXL_SECTION_IMAGE_OVERLAY_ITEM), "overlay:contents", {},
                             {El("overlay:topLayer", {{"id", "T5"}},
                                 {Leaf("overlay:objectId", "5"), Leaf("overlay:overlayType", "Annotation"),
                                  El("overlay:textAttribute",
                                     {Leaf("overlay:facename", "Arial"), Leaf("overlay:size", "12"),
                                      color("255", "0", "0"), Leaf("overlay:style", "Bold"),
                                      Leaf("overlay:style", "Italic"), Leaf("overlay:fillBackground", "true")}),
                                  El("overlay:lineAttribute", {color("0", "255", "0"), Leaf("overlay:width", "2"),
                                                               Leaf("overlay:style", "Solid")})}),
                              El("overlay:middleLayer", {{"id", ""}},
                                 {Leaf("overlay:objectId", "1"), Leaf("overlay:overlayType", "OTHER"),
                                  El("overlay:textAttribute", {Leaf("overlay:size", "0"), color("0", "0", "0"),
                                                               Leaf("overlay:fillBackground", "false")}),
                                  El("overlay:lineAttribute", {color("0", "0", "0"), Leaf("overlay:width", "0")})})}),
              "");
}

TEST(XmlGeneratorGeneration, EmptyAnnotationAndOverlaySections)
{
    CNOXXmlGenerator generator;
    // Both containers are written even with nothing to hold, so a reader finds them in an empty
    // store as well.
    EXPECT_EQ(CompareSection(Generated(generator, NOXL_SECTION_IMAGE_ANNOTATION), "annotation:annotationStore", {},
                             {Leaf("annotation:annotations", ""), Leaf("annotation:auxiliaries", "")}),
              "");
    // The overlay differs: without items its root has no children, not even empty layers.
    EXPECT_EQ(CompareSection(Generated(generator, NOXL_SECTION_IMAGE_OVERLAY_ITEM), "overlay:contents", {}, {}), "");
}

}  // namespace
