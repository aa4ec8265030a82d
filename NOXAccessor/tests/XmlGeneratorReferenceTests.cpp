// Reference image: the channel and image-definition documents of a
// reference channel, and the readers over a reference list tree.
#include <gtest/gtest.h>
#include <xercesc/sax/SAXParseException.hpp>

#include <functional>
#include <string>
#include <vector>

#include "NOXAccessor/tests/ReferenceListTree.h"
#include "NOXAccessor/tests/XmlGeneratorOutline.h"
#include "tests/support/TempDir.h"

namespace {

using vordal::test::ListTree;
using xmlgen_test::Outline;

// Checks the reference image in both directions: documents built from the generator's channel
// records, and records read from listed documents. A build test puts a record in the channel map,
// lets a builder fill a parsed template, then serialises the result, parses it again and compares
// outlines. A read test has ListTree make the documents and the lists naming them, hands the top
// list to a reader as text, and looks at the channel map or the returned size. The round-trip test
// joins both halves. Channel data stays in the generator between calls, so most tests start with a
// new one.
constexpr char kChannelPart[] = "Channel";
constexpr char kDefinitionPart[] = "ImageDefinition";

// The attributes of an element as name=value, namespace declarations left
// out, in the DOM's (name) order.
std::string Attributes(const xercesc::DOMElement* element)
{
    // Both "xmlns" and prefixed declarations such as "xmlns:base" are dropped by the prefix test,
    // so expected texts need not repeat the template's namespaces. An element with nothing else
    // gives an empty string.
    std::string out;
    const xercesc::DOMNamedNodeMap* attributes = element->getAttributes();
    // The argument is an element, so its attribute map is not null. Outline takes any node and
    // therefore has to check.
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
    // Root attributes as joined by Attributes, without namespace declarations.
    std::string attributes;
    // One outline for each element child in document order, so comparing the vector also checks
    // the order of the elements.
    std::vector<std::string> children;
};

// Shared path of the build tests. The same generator supplies the template and the data, and the
// callback picks the builder to run. The result holds only strings, so it outlives both parsers.
Built Build(CNOXXmlGenerator& generator, const char* part,
            const std::function<void(CNOXXmlGenerator&, xercesc::DOMDocument*)>& build)
{
    // The parser owns the DOM, so it has to stay alive while the builder works on the document
    // pointer.
    const XmlGeneratorParser parser =
        CNOXXmlGenerator::GenerateXmlParser(generator.GetTemplate(NOXL_SECTION_REFERENCE_IMAGE_INFORMATION, part));
    // The builder changes the template's DOM in place; nothing is returned, so the document is
    // serialised afterwards.
    build(generator, parser->getDocument());
    // Read back from the text, as the accessor stores it.
    const XmlGeneratorParser written = CNOXXmlGenerator::GenerateXmlParser(xmlgen_test::Serialised(*parser));
    // Outlines are taken from the second parse, so what is compared has survived escaping and
    // serialising, not just the DOM in memory.
    return {Attributes(written->getDocument()->getDocumentElement()), xmlgen_test::RootChildren(*written)};
}

// Always builds from the reference image's map. Capturing id by reference is fine because Build
// runs the callback before it returns.
Built BuildChannel(CNOXXmlGenerator& generator, const std::string& id)
{
    return Build(generator, kChannelPart, [&](CNOXXmlGenerator& g, xercesc::DOMDocument* document) {
        g.AddNodeChannelRef(document, NOX_XML_IMAGE_REFERENCE, id);
    });
}

// The definition builder takes only an id, not an image. The tests below feed it through the
// channel map and the image info of the reference image.
Built BuildDefinition(CNOXXmlGenerator& generator, const std::string& id)
{
    return Build(generator, kDefinitionPart, [&](CNOXXmlGenerator& g, xercesc::DOMDocument* document) {
        g.AddNodeImageDefinition(document, id);
    });
}

// A reference channel with one element channel and lengths.
CChannelData ReferenceChannel()
{
    // Name, device name, image type and units keep their defaults here, so a row that sets one of
    // them shows its effect alone. The element channel map can be written to at once, as a default
    // record already has one.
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

// What ReferenceChannel's E1 becomes; change the two together. The record's colorType appears as
// elementType, and the attributes stand in name order.
constexpr char kElementChannel[] =
    "commonphase:elementChannel[id=E1 order=1 xsi:type=commonphase:ElementChannelInfo]"
    "{commonphase:name=e commonphase:elementType=RED commonphase:depth=1 commonphase:bitCount=8}";
// The lengths 0.5, 0.25 and 2 are exact in binary, so their text is short and they read back
// unchanged. The children use the commonparam prefix, while the units below use commonphase.
constexpr char kLength[] = "commonphase:length{commonparam:x=0.5 commonparam:y=0.25 commonparam:z=2}";
// The units of a record that sets none: the default of each axis is written out.
constexpr char kDefaultUnits[] =
    "commonphase:pixelUnit{commonphase:x=MICRO_METER commonphase:y=MICRO_METER commonphase:z=MICRO_METER}";

// One device and record variant with the children expected from it.
struct ChannelRow {
    const char* name;
    tagNOXW_DeviceType device;
    // Applied to a fresh ReferenceChannel, so a row lists only what differs from that record.
    std::function<void(CChannelData&)> fill;
    // Has to be in document order, since the vectors are compared element by element.
    std::vector<std::string> children;
};

// The device picks the layout. An LSM channel writes its name but no image type, depth, bit count
// or colour type of its own; a camera channel writes those and an offset, but no name.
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
             // An empty unit drops just its own element, so x and z remain and y is missing from
             // the expected pixelUnit.
             c.pixelUnitY = "";
             // Set so that its absence from the expected children shows the LSM layout leaves it
             // out even when there is a value.
             c.imageType = "INTENSITY";
         },
         {"commonphase:name=Ch1", kElementChannel, kLength,
          "commonphase:pixelUnit{commonphase:x=MICRO_METER commonphase:z=MICRO_METER}",
          "commonphase:deviceName=PMT1"}},
        // A camera channel has no name; its offset is written even at 0, 0.
        {"camera", NOXW_DEVICE_CAMERA,
         [](CChannelData& c) {
             // A name is given on purpose: it is missing from the expected children because of the
             // camera layout, not because it is empty.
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
             // Only the offset is filled. The numbers depth and bitCount are written even at 0,
             // while the empty device name, image type and colour type get no element.
             c.offsetX = -4;
             c.offsetY = 7;
         },
         {kElementChannel, kLength, kDefaultUnits, "commonphase:offset[x=-4 y=7]", "commonphase:depth=0",
          "commonphase:bitCount=0"}},
    };
    for (const ChannelRow& row : rows) {
        SCOPED_TRACE(row.name);
        // A new generator for each row keeps the R1 of one row out of the next.
        CNOXXmlGenerator generator;
        // Has to come before the build, which chooses the layout by the device type.
        generator.SetDeviceType(row.device);
        CChannelData channel = ReferenceChannel();
        row.fill(channel);
        (*generator.GetChannel(NOX_XML_IMAGE_REFERENCE))["R1"] = channel;
        const Built built = BuildChannel(generator, "R1");
        // Only the LSM root carries an xsi:type; id and order come from the map key and the
        // record.
        EXPECT_EQ(built.attributes, row.device == NOXW_DEVICE_LSM
                                        ? "enable=true id=R1 order=3 xsi:type=lsmimage:NormalChannel"
                                        : "enable=true id=R1 order=3");
        EXPECT_EQ(built.children, row.children);
        // The builder works on a copy.
        EXPECT_EQ(generator.GetChannel(NOX_XML_IMAGE_REFERENCE)->at("R1").name, channel.name);
    }
}

// The image argument selects which channel map is searched, and the two maps do not share records.
TEST(XmlGeneratorReferenceBuild, ChannelOfTheChosenImage)
{
    // The device type is not set here; the xsi:type expected further down shows that a new
    // generator writes LSM channels.
    CNOXXmlGenerator generator;
    (*generator.GetChannel(NOX_XML_IMAGE_MAIN))["M"].name = "main";
    const Built main = Build(generator, kChannelPart, [](CNOXXmlGenerator& g, xercesc::DOMDocument* document) {
        g.AddNodeChannelRef(document, NOX_XML_IMAGE_MAIN, "M");
    });
    // The name is the first child of an LSM channel when there is one, so front() is enough to
    // tell which record was used.
    EXPECT_EQ(main.children.front(), "commonphase:name=main");
    // Building from the main image leaves the reference map without an M.
    EXPECT_EQ(generator.GetChannel(NOX_XML_IMAGE_REFERENCE)->count("M"), 0U);

    // An unknown id is written from a default record, which stays behind.
    const Built unknown = BuildChannel(generator, "U");
    EXPECT_EQ(unknown.attributes, "enable=true id=U order=0 xsi:type=lsmimage:NormalChannel");
    // A default record has no element channels, so none is written, but lengths and units still
    // appear.
    EXPECT_EQ(unknown.children,
              (std::vector<std::string>{"commonphase:length{commonparam:x=0 commonparam:y=0 commonparam:z=0}",
                                        kDefaultUnits}));
    // The lookup inserts what it does not find. Code that counts or lists channels after such a
    // build sees the extra record.
    EXPECT_EQ(generator.GetChannel(NOX_XML_IMAGE_REFERENCE)->count("U"), 1U);
}

// Failed assertions are thrown as const char*, so a handler for std::exception would not catch
// them.
TEST(XmlGeneratorReferenceBuild, UnknownDeviceOrImageIsAnAssertion)
{
    CNOXXmlGenerator generator;
    const XmlGeneratorParser parser =
        CNOXXmlGenerator::GenerateXmlParser(generator.GetTemplate(NOXL_SECTION_REFERENCE_IMAGE_INFORMATION, "Channel"));
    // Takes a plain number, which allows a device type that the builder does not know.
    generator.SetDeviceTypeNumberForTesting(2);
    EXPECT_THROW(generator.AddNodeChannelRef(parser->getDocument(), NOX_XML_IMAGE_REFERENCE, "R1"), const char*);
    // Back to a known device, so that the next throw can only come from the image argument.
    generator.SetDeviceType(NOXW_DEVICE_LSM);
    EXPECT_THROW(generator.AddNodeChannelRef(parser->getDocument(), static_cast<tagNOX_XML_IMAGE>(2), "R1"),
                 const char*);
}

// A definition draws on two sources: colour type, depth and bit count come from the channel
// record, width and height from the image info. Here the record gives RGB, 3 and 24, and the image
// info 640 and 480.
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
    // The root carries nothing but namespace declarations, which Attributes leaves out.
    EXPECT_EQ(built.attributes, "");
    // The element is called bitCounts here, but bitCount in a channel document.
    EXPECT_EQ(built.children, (std::vector<std::string>{"base:colorType=RGB", "base:width=640", "base:height=480",
                                                        "base:depth=3", "base:bitCounts=24"}));

    // No colour type: the definition starts with the width; an unknown id
    // gains a default record and writes zeros.
    generator.SetImageInfo(NOX_XML_IMAGE_REFERENCE, CImageInfoData());
    const Built unknown = BuildDefinition(generator, "U");
    EXPECT_EQ(unknown.children, (std::vector<std::string>{"base:width=0", "base:height=0", "base:depth=0",
                                                          "base:bitCounts=0"}));
    // As with the channel builder, looking up the unknown id leaves a record in the map.
    EXPECT_EQ(generator.GetChannel(NOX_XML_IMAGE_REFERENCE)->count("U"), 1U);
}

// The reader takes a pointer and a 32-bit length, and puts its results in the generator's
// reference channel map.
void ReadChannels(CNOXXmlGenerator& generator, const std::string& list)
{
    generator.ReadReferenceChannelInfo(list.data(), static_cast<int32_t>(list.size()));
}

// Works on a const generator: the size comes back through the two output arguments and no stored
// data changes.
std::pair<int32_t, int32_t> ReadSize(const CNOXXmlGenerator& generator, const std::string& list)
{
    // Starting at -1 shows whether the reader writes its outputs. An expected 0, 0 can then only
    // come from the reader itself.
    int32_t width = -1;
    int32_t height = -1;
    generator.ReadReferenceImageSize(list.data(), static_cast<int32_t>(list.size()), width, height);
    return {width, height};
}

// The serialised document a builder makes of the template of part.
std::string Generated(CNOXXmlGenerator& generator, const char* part,
                      const std::function<void(xercesc::DOMDocument*)>& build)
{
    // Same steps as Build, but the text is kept as it is, to be listed and read by another
    // generator.
    const XmlGeneratorParser parser =
        CNOXXmlGenerator::GenerateXmlParser(generator.GetTemplate(NOXL_SECTION_REFERENCE_IMAGE_INFORMATION, part));
    build(parser->getDocument());
    return xmlgen_test::Serialised(*parser);
}

// The channel and image-definition documents of each reference channel of
// a generator, in id order.
std::vector<std::string> GeneratedDocuments(CNOXXmlGenerator& generator)
{
    // The ids are copied first, so the loop that builds does not iterate over the map in which the
    // builders look up their records.
    std::vector<std::string> ids;
    for (const auto& entry : *generator.GetChannel(NOX_XML_IMAGE_REFERENCE)) ids.push_back(entry.first);
    std::vector<std::string> texts;
    // Each channel document goes directly before its definition. The reader gives a definition to
    // the channel it read last, so another order would attach the values to the wrong record.
    for (const std::string& id : ids) {
        texts.push_back(Generated(generator, kChannelPart, [&](xercesc::DOMDocument* document) {
            generator.AddNodeChannelRef(document, NOX_XML_IMAGE_REFERENCE, id);
        }));
        texts.push_back(Generated(generator, kDefinitionPart, [&](xercesc::DOMDocument* document) {
            generator.AddNodeImageDefinition(document, id);
        }));
    }
    return texts;
}

// Writes an LSM and a camera channel with separate generators, lists their documents as two
// devices and reads both into a third generator.
TEST(XmlGeneratorReferenceRead, WrittenDocumentsReadBack)
{
    CNOXXmlGenerator lsm;
    lsm.SetDeviceType(NOXW_DEVICE_LSM);
    CChannelData first = ReferenceChannel();
    first.name = "Ch1";
    first.deviceName = "PMT1";
    // An LSM channel document does not hold colour type, depth or bit count. These three values
    // reach the reader only through the image definition.
    first.colorType = "GlayScale";
    first.depth = 2;
    first.bitCount = 12;
    (*lsm.GetChannel(NOX_XML_IMAGE_REFERENCE))["R1"] = first;
    CImageInfoData size;
    size.width = 512;
    size.height = 256;
    lsm.SetImageInfo(NOX_XML_IMAGE_REFERENCE, size);

    CNOXXmlGenerator camera;
    camera.SetDeviceType(NOXW_DEVICE_CAMERA);
    // Starts from a default record, so this channel has no element channels and its map is
    // expected to be empty after reading.
    CChannelData second;
    second.order = 7;
    second.deviceName = "CCD";
    second.imageType = "COLOR";
    second.offsetX = 3;
    second.offsetY = -2;
    second.depth = 3;
    second.bitCount = 24;
    second.colorType = "RGB";
    (*camera.GetChannel(NOX_XML_IMAGE_REFERENCE))["R2"] = second;
    size.width = 640;
    size.height = 480;
    camera.SetImageInfo(NOX_XML_IMAGE_REFERENCE, size);

    ListTree tree;
    std::vector<std::string> devices;
    // The order matters: the camera's list comes second, which makes its 640 by 480 the size that
    // is returned.
    for (CNOXXmlGenerator* writer : {&lsm, &camera}) {
        std::vector<std::string> paths;
        for (const std::string& text : GeneratedDocuments(*writer)) paths.push_back(tree.Document(text));
        devices.push_back(tree.List(paths));
    }
    const std::string list = ListTree::ListText(devices);

    CNOXXmlGenerator reader;
    // The camera's definition comes last and wins.
    EXPECT_EQ(ReadSize(reader, list), std::make_pair(640, 480));
    ReadChannels(reader, list);
    const CChannelMap& channels = *reader.GetChannel(NOX_XML_IMAGE_REFERENCE);
    ASSERT_EQ(channels.size(), 2U);

    const CChannelData& r1 = channels.at("R1");
    EXPECT_EQ(r1.order, 3);
    EXPECT_EQ(r1.name, "Ch1");
    EXPECT_EQ(r1.deviceName, "PMT1");
    // Neither set above nor written for an LSM channel, so this is the value the reader gives when
    // a document names no image type.
    EXPECT_EQ(r1.imageType, "INTENSITY");
    EXPECT_EQ(r1.colorType, "GlayScale");
    EXPECT_EQ(r1.depth, 2);
    EXPECT_EQ(r1.bitCount, 12);
    EXPECT_DOUBLE_EQ(r1.lengthX, 0.5);
    EXPECT_DOUBLE_EQ(r1.lengthY, 0.25);
    EXPECT_DOUBLE_EQ(r1.lengthZ, 2.0);
    // A top-level channel has no parent; its element channel below carries the id R1.
    EXPECT_EQ(r1.parentId, "");
    ASSERT_EQ(r1.elementChannels->size(), 1U);
    const CChannelData& e1 = r1.elementChannels->at("E1");
    EXPECT_EQ(e1.order, 1);
    EXPECT_EQ(e1.name, "e");
    EXPECT_EQ(e1.colorType, "RED");
    // The single elementType text is read into both colorType and imageType.
    EXPECT_EQ(e1.imageType, "RED");
    EXPECT_EQ(e1.depth, 1);
    EXPECT_EQ(e1.bitCount, 8);
    EXPECT_EQ(e1.parentId, "R1");

    const CChannelData& r2 = channels.at("R2");
    EXPECT_EQ(r2.order, 7);
    EXPECT_EQ(r2.name, "");
    // A camera channel's device name is read from its direct children too.
    EXPECT_EQ(r2.deviceName, "CCD");
    EXPECT_EQ(r2.imageType, "COLOR");
    EXPECT_EQ(r2.offsetX, 3);
    EXPECT_EQ(r2.offsetY, -2);
    EXPECT_EQ(r2.depth, 3);
    EXPECT_EQ(r2.bitCount, 24);
    EXPECT_EQ(r2.colorType, "RGB");
    EXPECT_TRUE(r2.elementChannels->empty());
}

// The start tag is left open so that a row can add attributes; each row closes it with its own
// ">". The prefixes in these documents are not declared.
constexpr char kLsmRoot[] = "<lsmimage:lsmChannel";
constexpr char kLsmEnd[] = "</lsmimage:lsmChannel>";

// Wraps child elements in the root element that the reader takes for an image definition.
std::string Definition(const std::string& children) { return "<base:imageDefinition>" + children + "</base:imageDefinition>"; }

struct ChannelReadRow {
    const char* name;
    std::vector<std::string> documents;  // of one device document, in order
    // Gets the map as const, so checks use at(), which throws on a missing id instead of adding a
    // record that would hide the fault.
    std::function<void(const CChannelMap&)> check;
};

// Each row lists its documents under one device, since the id of the current channel is carried
// from one document to the next.
TEST(XmlGeneratorReferenceRead, ChannelDocumentCases)
{
    const ChannelReadRow rows[] = {
        // Without "order", the first record of an empty map is numbered 2.
        {"no order",
         {std::string(kLsmRoot) + " id=\"A\">" + kLsmEnd},
         [](const CChannelMap& c) {
             // The two numbers differ: order stays 0 when the attribute is missing, while
             // readOrder gets the counted value.
             EXPECT_EQ(c.at("A").order, 0);
             EXPECT_EQ(c.at("A").readOrder, 2);
             EXPECT_EQ(c.at("A").imageType, "INTENSITY");
         }},
        {"order without a number", {std::string(kLsmRoot) + " id=\"A\" order=\"x\">" + kLsmEnd},
         [](const CChannelMap& c) {
             // The attribute is present, so no number is counted; text that is not a number gives
             // 0 for both.
             EXPECT_EQ(c.at("A").order, 0);
             EXPECT_EQ(c.at("A").readOrder, 0);
         }},
        // An element channel without an id is passed over; what follows is read.
        {"element channel without id",
         {std::string(kLsmRoot) + " id=\"A\"><commonphase:name>n</commonphase:name>"
                                  "<commonphase:elementChannel><commonphase:name>x</commonphase:name>"
                                  "</commonphase:elementChannel><commonphase:depth>2</commonphase:depth>"
                                  "<commonphase:elementChannel id=\"E\"/>" +
              kLsmEnd},
         [](const CChannelMap& c) {
             // Still "n": the name "x" inside the skipped element channel does not reach the
             // parent.
             EXPECT_EQ(c.at("A").name, "n");
             EXPECT_EQ(c.at("A").depth, 2);
             ASSERT_EQ(c.at("A").elementChannels->size(), 1U);
             // Numbered as the first record, so the skipped element channel used up no number.
             EXPECT_EQ(c.at("A").elementChannels->at("E").readOrder, 2);
             EXPECT_EQ(c.at("A").elementChannels->at("E").imageType, "INTENSITY");
         }},
        // A definition before any channel applies to the empty id; later
        // ones to the channel read last before them.
        {"definition before a channel",
         {Definition("<base:depth>4</base:depth>"), std::string(kLsmRoot) + " id=\"A\" order=\"1\">" + kLsmEnd,
          Definition("<base:depth>1</base:depth><base:bitCounts>8</base:bitCounts>"
                     "<base:colorType>GlayScale</base:colorType><base:imageType>PHASE</base:imageType>")},
         [](const CChannelMap& c) {
             // The definition is not dropped: it makes a record under the empty key.
             EXPECT_EQ(c.at("").depth, 4);
             EXPECT_EQ(c.at("A").depth, 1);
             EXPECT_EQ(c.at("A").bitCount, 8);
             EXPECT_EQ(c.at("A").colorType, "GlayScale");
             EXPECT_EQ(c.at("A").imageType, "PHASE");
         }},
        // A channel without an id is not read and keeps the current id.
        {"channel without id",
         {std::string(kLsmRoot) + " id=\"A\">" + kLsmEnd, std::string(kLsmRoot) + "><commonphase:name>x</commonphase:name>" + kLsmEnd,
          Definition("<base:depth>3</base:depth>")},
         [](const CChannelMap& c) {
             EXPECT_EQ(c.size(), 1U);
             // The definition that follows the channel without an id still goes to A.
             EXPECT_EQ(c.at("A").depth, 3);
             EXPECT_EQ(c.at("A").name, "");
         }},
        // Only "x" given: "y" stays; pixel units are not read.
        {"camera offset and units",
         {"<cameraimage:cameraChannel id=\"C\"><commonphase:offset x=\"5\"/><commonphase:pixelUnit>"
          "<commonphase:x>NANO_METER</commonphase:x></commonphase:pixelUnit>"
          "<commonphase:deviceName>CCD</commonphase:deviceName></cameraimage:cameraChannel>"},
         [](const CChannelMap& c) {
             EXPECT_EQ(c.at("C").offsetX, 5);
             EXPECT_EQ(c.at("C").offsetY, 0);
             // The default, although the document says NANO_METER.
             EXPECT_EQ(c.at("C").pixelUnitX, "MICRO_METER");
             EXPECT_EQ(c.at("C").deviceName, "CCD");
         }},
        {"nothing listed", {}, [](const CChannelMap& c) { EXPECT_TRUE(c.empty()); }},
    };
    for (const ChannelReadRow& row : rows) {
        SCOPED_TRACE(row.name);
        ListTree tree;
        CNOXXmlGenerator generator;
        // OneDevice puts all documents of the row in the list of a single device.
        ReadChannels(generator, tree.OneDevice(row.documents));
        row.check(*generator.GetChannel(NOX_XML_IMAGE_REFERENCE));
    }
}

// The current id is not carried from one device to the next. The second device has only a
// definition, so its depth 5 goes to the empty id and A keeps 0.
TEST(XmlGeneratorReferenceRead, CurrentChannelStartsEmptyInEachDeviceDocument)
{
    ListTree tree;
    const std::string first = tree.List({tree.Document(std::string(kLsmRoot) + " id=\"A\">" + kLsmEnd)});
    const std::string second = tree.List({tree.Document(Definition("<base:depth>5</base:depth>"))});
    CNOXXmlGenerator generator;
    ReadChannels(generator, ListTree::ListText({first, second}));
    const CChannelMap& channels = *generator.GetChannel(NOX_XML_IMAGE_REFERENCE);
    EXPECT_EQ(channels.at("A").depth, 0);
    EXPECT_EQ(channels.at("").depth, 5);
}

struct SizeRow {
    const char* name;
    std::vector<std::string> documents;
    // Width first, then height.
    std::pair<int32_t, int32_t> expected;
};

TEST(XmlGeneratorReferenceRead, ImageSizeCases)
{
    // Traced for the second row: width 0 does not count as set, 480 sets the height, 640 sets the
    // width and ends the walk, so 999 is never looked at. Across definitions, a value that a later
    // one lacks stays: 10 by 20 followed by height 30 gives 10 by 30.
    const SizeRow rows[] = {
        {"width 0 keeps the walk going",
         {Definition("<base:width>0</base:width><base:height>480</base:height>")}, {0, 480}},
        {"walk ends once both are set",
         {Definition("<base:width>0</base:width><base:height>480</base:height><base:width>640</base:width>"
                     "<base:height>999</base:height>")},
         {640, 480}},
        // A later definition replaces both values, not only the first one
        // it holds.
        {"a later definition replaces",
         {Definition("<base:width>10</base:width><base:height>20</base:height>"),
          Definition("<base:width>640</base:width><base:height>480</base:height>")},
         {640, 480}},
        {"a later definition without width",
         {Definition("<base:width>10</base:width><base:height>20</base:height>"),
          std::string(kLsmRoot) + " id=\"A\">" + kLsmEnd, Definition("<base:height>30</base:height>")},
         {10, 30}},
        {"channels only", {std::string(kLsmRoot) + " id=\"A\">" + kLsmEnd}, {0, 0}},
    };
    for (const SizeRow& row : rows) {
        SCOPED_TRACE(row.name);
        ListTree tree;
        CNOXXmlGenerator generator;
        EXPECT_EQ(ReadSize(generator, tree.OneDevice(row.documents)), row.expected);
    }
}

// Input that parses but leads nowhere is not an error: the size is 0, 0 and no record is made.
TEST(XmlGeneratorReferenceRead, ListsWithoutListsOrNamesReadNothing)
{
    ListTree tree;
    const std::string noList = tree.Document("<other/>");
    // Reachable only through the wrong element or the second list, so a width of 4 would show that
    // one of them was followed.
    const std::string definition = tree.Document(Definition("<base:width>4</base:width>"));
    const std::string texts[] = {
        "<root/>",
        ListTree::ListText({noList}),
        // Only "entry" children with a name are followed.
        "<list><item name=\"" + tree.List({definition}) + "\"/><entry/></list>",
    };
    for (const std::string& list : texts) {
        SCOPED_TRACE(list);
        CNOXXmlGenerator generator;
        EXPECT_EQ(ReadSize(generator, list), std::make_pair(0, 0));
        ReadChannels(generator, list);
        EXPECT_TRUE(generator.GetChannel(NOX_XML_IMAGE_REFERENCE)->empty());
    }
    // Only the first "list" of a document is used.
    const std::string two = "<r><list/><list><entry name=\"" + tree.List({definition}) + "\"/></list></r>";
    CNOXXmlGenerator generator;
    EXPECT_EQ(ReadSize(generator, two), std::make_pair(0, 0));
}

// Failure at any level, in the list text, a device document or a document it lists, comes out of
// both readers as the same SAXParseException.
TEST(XmlGeneratorReferenceRead, UnreadableDocumentsFailAsParses)
{
    ListTree tree;
    // The start tag is never closed, so the parse fails only after the root has been seen.
    const std::string broken = tree.Document("<lsmimage:lsmChannel id=\"A\">");
    const std::string lists[] = {
        "<list><entry",
        ListTree::ListText({(tree.folder() / "missing.xml").string()}),
        // A folder, or a device that never ends, is not read.
        ListTree::ListText({tree.folder().string()}),
        ListTree::ListText({"/dev/zero"}),
        ListTree::ListText({tree.List({broken})}),
    };
    for (const std::string& list : lists) {
        SCOPED_TRACE(list);
        CNOXXmlGenerator generator;
        EXPECT_THROW(ReadChannels(generator, list), xercesc::SAXParseException);
        EXPECT_THROW(ReadSize(generator, list), xercesc::SAXParseException);
    }
}

TEST(XmlGeneratorReferenceRead, ListedDocumentsAreParsedHardened)
{
    ListTree tree;
    // An external entity would read another file if it were loaded.
    const std::string secret = tree.Document("<base:width>77</base:width>");
    const std::string external = tree.Document("<!DOCTYPE base:imageDefinition [<!ENTITY x SYSTEM \"" + secret +
                                               "\">]><base:imageDefinition>&x;</base:imageDefinition>");
    CNOXXmlGenerator generator;
    // Starts at 0, not -1, because the check below also has to hold if the reader throws before it
    // sets anything.
    int32_t width = 0;
    int32_t height = 0;
    const std::string list = ListTree::ListText({tree.List({external})});
    // Rejecting the document and reading it without the entity are both accepted. Only a width of
    // 77 would mean that the other file was loaded.
    try {
        generator.ReadReferenceImageSize(list.data(), static_cast<int32_t>(list.size()), width, height);
    } catch (const xercesc::SAXParseException&) {
    }
    EXPECT_EQ(width, 0);
}

}  // namespace
