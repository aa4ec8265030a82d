// Reference image: the channel and image-definition documents of a
// reference channel, and the readers over a reference list tree.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "NOXAccessor/tests/XmlGeneratorOutline.h"

namespace {

using xmlgen_test::Outline;

constexpr char kChannelPart[] = "Channel";
constexpr char kDefinitionPart[] = "ImageDefinition";

// The attributes of an element as name=value, namespace declarations left
// out, in the DOM's (name) order.
std::string Attributes(const xercesc::DOMElement* element)
{
    std::string out;
    const xercesc::DOMNamedNodeMap* attributes = element->getAttributes();
    for (XMLSize_t i = 0; i < attributes->getLength(); ++i) {
        const std::string name = vordal::xmlgen::NodeName(attributes->item(i));
        if (name.rfind("xmlns", 0) == 0) continue;
        out += (out.empty() ? "" : " ") + name + "=" + vordal::xml::XmlChToUtf8(attributes->item(i)->getNodeValue());
    }
    return out;
}

// What a builder made of the template of part: the root's attributes and
// the outline of each element child of the root.
struct Built {
    std::string attributes;
    std::vector<std::string> children;
};

Built Build(CNOXXmlGenerator& generator, const char* part,
            const std::function<void(CNOXXmlGenerator&, xercesc::DOMDocument*)>& build)
{
    const XmlGeneratorParser parser =
        CNOXXmlGenerator::GenerateXmlParser(generator.GetTemplate(NOXL_SECTION_REFERENCE_IMAGE_INFORMATION, part));
    build(generator, parser->getDocument());
    // Read back from the text, as the accessor stores it.
    const XmlGeneratorParser written = CNOXXmlGenerator::GenerateXmlParser(xmlgen_test::Serialised(*parser));
    return {Attributes(written->getDocument()->getDocumentElement()), xmlgen_test::RootChildren(*written)};
}

Built BuildChannel(CNOXXmlGenerator& generator, const std::string& id)
{
    return Build(generator, kChannelPart, [&](CNOXXmlGenerator& g, xercesc::DOMDocument* document) {
        g.AddNodeChannelRef(document, NOX_XML_IMAGE_REFERENCE, id);
    });
}

Built BuildDefinition(CNOXXmlGenerator& generator, const std::string& id)
{
    return Build(generator, kDefinitionPart, [&](CNOXXmlGenerator& g, xercesc::DOMDocument* document) {
        g.AddNodeImageDefinition(document, id);
    });
}

// A reference channel with one element channel and lengths.
CChannelData ReferenceChannel()
{
    CChannelData channel;
    channel.order = 3;
    channel.lengthX = 0.5;
    channel.lengthY = 0.25;
    channel.lengthZ = 2;
    CChannelData element;
    element.order = 1;
    element.name = "e";
    element.colorType = "RED";
    element.depth = 1;
    element.bitCount = 8;
    (*channel.elementChannels)["E1"] = element;
    return channel;
}

constexpr char kElementChannel[] =
    "commonphase:elementChannel[id=E1 order=1 xsi:type=commonphase:ElementChannelInfo]"
    "{commonphase:name=e commonphase:elementType=RED commonphase:depth=1 commonphase:bitCount=8}";
constexpr char kLength[] = "commonphase:length{commonparam:x=0.5 commonparam:y=0.25 commonparam:z=2}";
constexpr char kDefaultUnits[] =
    "commonphase:pixelUnit{commonphase:x=MICRO_METER commonphase:y=MICRO_METER commonphase:z=MICRO_METER}";

struct ChannelRow {
    const char* name;
    tagNOXW_DeviceType device;
    std::function<void(CChannelData&)> fill;
    std::vector<std::string> children;
};

TEST(XmlGeneratorReferenceBuild, ChannelDocumentOfEachDevice)
{
    const ChannelRow rows[] = {
        // Empty name and device name are left out.
        {"LSM, empty texts", NOXW_DEVICE_LSM, [](CChannelData&) {},
         {kElementChannel, kLength, kDefaultUnits}},
        {"LSM, texts", NOXW_DEVICE_LSM,
         [](CChannelData& c) {
             c.name = "Ch1";
             c.deviceName = "PMT1";
             c.pixelUnitY = "";
             c.imageType = "INTENSITY";
         },
         {"commonphase:name=Ch1", kElementChannel, kLength,
          "commonphase:pixelUnit{commonphase:x=MICRO_METER commonphase:z=MICRO_METER}",
          "commonphase:deviceName=PMT1"}},
        // A camera channel has no name; its offset is written even at 0, 0.
        {"camera", NOXW_DEVICE_CAMERA,
         [](CChannelData& c) {
             c.name = "Ch1";
             c.deviceName = "CCD";
             c.imageType = "INTENSITY";
             c.depth = 2;
             c.bitCount = 12;
             c.colorType = "GlayScale";
         },
         {kElementChannel, kLength, kDefaultUnits, "commonphase:offset[x=0 y=0]", "commonphase:deviceName=CCD",
          "commonphase:imageType=INTENSITY", "commonphase:depth=2", "commonphase:bitCount=12",
          "commonphase:colorType=GlayScale"}},
        {"camera, empty texts", NOXW_DEVICE_CAMERA,
         [](CChannelData& c) {
             c.offsetX = -4;
             c.offsetY = 7;
         },
         {kElementChannel, kLength, kDefaultUnits, "commonphase:offset[x=-4 y=7]", "commonphase:depth=0",
          "commonphase:bitCount=0"}},
    };
    for (const ChannelRow& row : rows) {
        SCOPED_TRACE(row.name);
        CNOXXmlGenerator generator;
        generator.SetDeviceType(row.device);
        CChannelData channel = ReferenceChannel();
        row.fill(channel);
        (*generator.GetChannel(NOX_XML_IMAGE_REFERENCE))["R1"] = channel;
        const Built built = BuildChannel(generator, "R1");
        EXPECT_EQ(built.attributes, row.device == NOXW_DEVICE_LSM
                                        ? "enable=true id=R1 order=3 xsi:type=lsmimage:NormalChannel"
                                        : "enable=true id=R1 order=3");
        EXPECT_EQ(built.children, row.children);
        // The builder works on a copy.
        EXPECT_EQ(generator.GetChannel(NOX_XML_IMAGE_REFERENCE)->at("R1").name, channel.name);
    }
}

TEST(XmlGeneratorReferenceBuild, ChannelOfTheChosenImage)
{
    CNOXXmlGenerator generator;
    (*generator.GetChannel(NOX_XML_IMAGE_MAIN))["M"].name = "main";
    const Built main = Build(generator, kChannelPart, [](CNOXXmlGenerator& g, xercesc::DOMDocument* document) {
        g.AddNodeChannelRef(document, NOX_XML_IMAGE_MAIN, "M");
    });
    EXPECT_EQ(main.children.front(), "commonphase:name=main");
    EXPECT_EQ(generator.GetChannel(NOX_XML_IMAGE_REFERENCE)->count("M"), 0U);

    // An unknown id is written from a default record, which stays behind.
    const Built unknown = BuildChannel(generator, "U");
    EXPECT_EQ(unknown.attributes, "enable=true id=U order=0 xsi:type=lsmimage:NormalChannel");
    EXPECT_EQ(unknown.children,
              (std::vector<std::string>{"commonphase:length{commonparam:x=0 commonparam:y=0 commonparam:z=0}",
                                        kDefaultUnits}));
    EXPECT_EQ(generator.GetChannel(NOX_XML_IMAGE_REFERENCE)->count("U"), 1U);
}

TEST(XmlGeneratorReferenceBuild, UnknownDeviceOrImageIsAnAssertion)
{
    CNOXXmlGenerator generator;
    const XmlGeneratorParser parser =
        CNOXXmlGenerator::GenerateXmlParser(generator.GetTemplate(NOXL_SECTION_REFERENCE_IMAGE_INFORMATION, "Channel"));
    generator.SetDeviceTypeNumberForTesting(2);
    EXPECT_THROW(generator.AddNodeChannelRef(parser->getDocument(), NOX_XML_IMAGE_REFERENCE, "R1"), const char*);
    generator.SetDeviceType(NOXW_DEVICE_LSM);
    EXPECT_THROW(generator.AddNodeChannelRef(parser->getDocument(), static_cast<tagNOX_XML_IMAGE>(2), "R1"),
                 const char*);
}

TEST(XmlGeneratorReferenceBuild, ImageDefinition)
{
    CNOXXmlGenerator generator;
    CChannelData channel;
    channel.colorType = "RGB";
    channel.depth = 3;
    channel.bitCount = 24;
    (*generator.GetChannel(NOX_XML_IMAGE_REFERENCE))["R1"] = channel;
    CImageInfoData size;
    size.width = 640;
    size.height = 480;
    generator.SetImageInfo(NOX_XML_IMAGE_REFERENCE, size);

    const Built built = BuildDefinition(generator, "R1");
    EXPECT_EQ(built.attributes, "");
    EXPECT_EQ(built.children, (std::vector<std::string>{"base:colorType=RGB", "base:width=640", "base:height=480",
                                                        "base:depth=3", "base:bitCounts=24"}));

    // No colour type: the definition starts with the width; an unknown id
    // gains a default record and writes zeros.
    generator.SetImageInfo(NOX_XML_IMAGE_REFERENCE, CImageInfoData());
    const Built unknown = BuildDefinition(generator, "U");
    EXPECT_EQ(unknown.children, (std::vector<std::string>{"base:width=0", "base:height=0", "base:depth=0",
                                                          "base:bitCounts=0"}));
    EXPECT_EQ(generator.GetChannel(NOX_XML_IMAGE_REFERENCE)->count("U"), 1U);
}

}  // namespace
