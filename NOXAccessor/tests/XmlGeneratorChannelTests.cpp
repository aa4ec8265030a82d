// Channels: the channel record, channel elements in both forms, new
// channels and structure edits of stored texts, the channel readers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "NOXAccessor/tests/XmlGeneratorOutline.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using xmlgen_test::EmptyRoot;
using xmlgen_test::Outline;
using xmlgen_test::RootChildren;

// Exercises how CNOXXmlGenerator holds, writes, edits and reads channels, comparing XML as compact
// outline strings instead of raw text. The build tests write one element into an empty document.
// The edit tests pass a stored text by reference, which the generator rewrites in place, and parse
// the result again to inspect it. Most stored texts come from one shared fixture with an image
// information branch and an acquisition branch, whose differing values show which branch a result
// came from. The reader tests run the other way, from text into the generator's channel maps.
CChannelData Channel(const std::string& name, int32_t order = 0)
{
    CChannelData channel;
    channel.name = name;
    channel.order = order;
    return channel;
}

// The outline of one channel element as AddNodeChannel writes it.
std::string Written(const CNOXXmlGenerator& generator, bool isImageInfo, const CChannelData& record)
{
    // Each call starts from a new document, so the fixed id C1 cannot meet an element left by an
    // earlier case. The parser has to stay alive until the outlines are taken, because the
    // document belongs to it.
    const XmlGeneratorParser parser = EmptyRoot();
    generator.AddNodeChannel(parser->getDocument(), parser->getDocument()->getDocumentElement(), isImageInfo, "C1",
                             record);
    const auto children = RootChildren(*parser);
    // Anything other than exactly one child gives an empty string, so a writer that adds nothing
    // or adds twice fails the comparison with the expected outline.
    return children.size() == 1 ? children.front() : "";
}

// The outline of the first element of that name in a text.
std::string OutlineOf(const std::string& xml, const std::string& name)
{
    // The parser is a local that owns the nodes, so the function returns a string and never a node
    // pointer.
    const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(xml);
    const auto found = vordal::xmlgen::ElementsByName(parser->getDocument(), name);
    return found.empty() ? "" : Outline(found.front());
}

// The element children of the index-th group of a text (0 the image
// information, 1 the acquisition in the fixtures).
std::vector<std::string> GroupChildren(const std::string& xml, size_t index)
{
    const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(xml);
    const auto groups = vordal::xmlgen::ElementsByName(parser->getDocument(), "commonphase:group");
    std::vector<std::string> children;
    // An index past the last group gives an empty list. The tests check the size with ASSERT_EQ
    // before indexing, so a lost group shows up as a failed expectation and not as an out-of-range
    // access.
    if (index >= groups.size()) return children;
    for (const xercesc::DOMNode* child : vordal::xmlgen::ChildNodes(groups[index])) {
        // Text nodes such as whitespace between elements are left out, so the position in the
        // result is the position among the channels.
        if (child->getNodeType() == xercesc::DOMNode::ELEMENT_NODE) children.push_back(Outline(child));
    }
    return children;
}

// These are the units a default CChannelData carries, so the outline is expected wherever a
// channel is written without units of its own.
constexpr char kDefaultUnits[] =
    "commonphase:pixelUnit{commonphase:x=MICRO_METER commonphase:y=MICRO_METER commonphase:z=MICRO_METER}";
constexpr char kZeroLength[] = "commonphase:length{commonparam:x=0 commonparam:y=0 commonparam:z=0}";

// An image-properties text: channels A and B in both branches, A with the
// element channel E1 in the image information.
std::string ImageProperties(const std::string& imageInfoExtra = "", const std::string& acquisitionExtra = "")
{
    // The bit counts differ on purpose of tracing: B has 10 in the image information and 9 in the
    // acquisition. The image information keeps them in imageDefinition as bitCounts, the
    // acquisition directly in the channel as bitCount. Each extra text lands behind B inside its
    // group, so a single extra channel is found at index 2.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><lsmimage:imageProperties>"
           "<commonimage:imageInfo><commonimage:phase><commonphase:group>"
           "<commonphase:channel id=\"A\" order=\"1\"><root:productData/><commonphase:name>a</commonphase:name>"
           "<commonphase:elementChannel id=\"E1\" order=\"4\"><commonphase:name>e</commonphase:name>"
           "<commonphase:depth>1</commonphase:depth><commonphase:bitCount>8</commonphase:bitCount>"
           "</commonphase:elementChannel>"
           "<commonphase:length><commonparam:x>0.5</commonparam:x></commonphase:length>"
           "<commonphase:pixelUnit/><commonphase:imageDefinition><commonphase:depth>2</commonphase:depth>"
           "<commonphase:bitCounts>12</commonphase:bitCounts><commonphase:colorType>GlayScale</commonphase:colorType>"
           "</commonphase:imageDefinition></commonphase:channel>"
           "<commonphase:channel id=\"B\" order=\"2\"><commonphase:name>b</commonphase:name>"
           "<commonphase:length/><commonphase:imageDefinition><commonphase:depth>1</commonphase:depth>"
           "<commonphase:bitCounts>10</commonphase:bitCounts></commonphase:imageDefinition></commonphase:channel>" +
           imageInfoExtra +
           "</commonphase:group></commonimage:phase>"
           "<commonimage:acquireMethod>m</commonimage:acquireMethod>"
           "<commonimage:acquireDevice>d</commonimage:acquireDevice></commonimage:imageInfo>"
           "<commonimage:acquisition><commonimage:phase><commonphase:group>"
           "<commonphase:channel id=\"A\" order=\"1\"><commonphase:name>a</commonphase:name>"
           "<commonphase:length/><commonphase:deviceName>pmt1</commonphase:deviceName></commonphase:channel>"
           "<commonphase:channel id=\"B\" order=\"2\"><commonphase:name>b</commonphase:name>"
           "<commonphase:length/><commonphase:depth>1</commonphase:depth><commonphase:bitCount>9</commonphase:bitCount>"
           "</commonphase:channel>" +
           acquisitionExtra +
           "</commonphase:group></commonimage:phase></commonimage:acquisition></lsmimage:imageProperties>";
}

// ---- The record ------------------------------------------------------------

TEST(XmlGeneratorChannelModel, DefaultsDeepCopyAndSelfAssignment)
{
    const CChannelData fresh;
    EXPECT_EQ(fresh.pixelUnitX, "MICRO_METER");
    EXPECT_EQ(fresh.pixelUnitZ, "MICRO_METER");
    EXPECT_EQ(fresh.compression, L"NONE");
    EXPECT_EQ(fresh.enableDisplayPhoton, CChannelData::PHOTON_NOT_SET);
    // The map of element channels exists from construction on, which is why the tests can index
    // into it without creating it first.
    ASSERT_NE(fresh.elementChannels, nullptr);
    EXPECT_TRUE(fresh.elementChannels->empty());

    // Builds three levels, c holding E holding F, so that a copy which is deep for only one level
    // would still be caught.
    CChannelData source = Channel("c");
    (*source.elementChannels)["E"] = Channel("e");
    (*(*source.elementChannels)["E"].elementChannels)["F"] = Channel("f");
    CChannelData copy(source);
    (*(*copy.elementChannels)["E"].elementChannels)["F"].name = "changed";
    // The name was changed through the copy, two levels down. The source still reading f shows
    // that the nested maps are duplicated and not shared.
    EXPECT_EQ((*(*source.elementChannels)["E"].elementChannels)["F"].name, "f");

    CChannelData assigned;
    assigned = source;
    // Assignment has to give the target its own map. Comparing the pointers catches sharing even
    // when the contents are equal.
    EXPECT_NE(assigned.elementChannels.get(), source.elementChannels.get());
    EXPECT_EQ((*assigned.elementChannels)["E"].name, "e");

    // The reference names the same object, so the next line is a self-assignment. An operator that
    // released its own map before copying from the argument would lose E and F here.
    CChannelData& self = assigned;
    assigned = self;
    ASSERT_NE(assigned.elementChannels, nullptr);
    EXPECT_EQ(assigned.name, "c");
    EXPECT_EQ((*(*assigned.elementChannels)["E"].elementChannels)["F"].name, "f");
}

TEST(XmlGeneratorChannelModel, MapsLookupsAndPresence)
{
    CNOXXmlGenerator generator;
    // The same image yields the same map pointer on each call, so a caller can fill the map
    // through it, as this test does further down.
    EXPECT_EQ(generator.GetChannel(NOX_XML_IMAGE_MAIN), generator.GetChannel(NOX_XML_IMAGE_MAIN));
    EXPECT_NE(generator.GetChannel(NOX_XML_IMAGE_MAIN), generator.GetChannel(NOX_XML_IMAGE_REFERENCE));
    // The values 2 and -1 lie just outside the two images used here. The generator throws a string
    // literal type, so a handler for std::exception would not catch it.
    EXPECT_THROW(generator.GetChannel(static_cast<tagNOX_XML_IMAGE>(2)), const char*);
    EXPECT_THROW(generator.SetChannel(static_cast<tagNOX_XML_IMAGE>(-1), {}), const char*);
    generator.SetChannel(NOX_XML_IMAGE_REFERENCE, {{"R", Channel("r")}});
    EXPECT_EQ(generator.GetReferenceChannelData("R")->name, "r");

    // Without an argument GetChannel returns the map that isChannelPresent and GetChannelData
    // search in the checks below.
    CChannelMap& read = *generator.GetChannel();
    read["A"] = Channel("a");
    (*read["A"].elementChannels)["E1"] = Channel("e1");
    (*(*read["A"].elementChannels)["E1"].elementChannels)["E2"] = Channel("e2");
    // Presence covers channels and their direct element channels. E2 sits one level deeper, under
    // E1, and counts as absent.
    EXPECT_TRUE(generator.isChannelPresent("A"));
    EXPECT_TRUE(generator.isChannelPresent("E1"));
    EXPECT_FALSE(generator.isChannelPresent("E2"));
    // Asking for presence adds nothing, even for an id that was not found. This sets it apart from
    // GetChannelData below.
    EXPECT_EQ(read.size(), 1u);

    // E1 is found inside A, so the top-level map stays at one entry.
    EXPECT_EQ(generator.GetChannelData("E1")->name, "e1");
    EXPECT_EQ(read.size(), 1u);
    // A lookup that fails has a side effect: it inserts a blank record under the id in the
    // top-level map. E2 exists below E1, but that depth is not searched, so a new nameless E2
    // appears beside A.
    EXPECT_EQ(generator.GetChannelData("E2")->name, "");
    EXPECT_EQ(read.count("E2"), 1u);
}

// ---- Channel elements ------------------------------------------------------

TEST(XmlGeneratorChannelBuild, FormsOfTheChannelElement)
{
    CNOXXmlGenerator lsm;
    CNOXXmlGenerator camera;
    camera.SetDeviceType(NOXW_DEVICE_CAMERA);
    CAxisData lambda;
    lambda.startPosition = 400;
    lambda.endPosition = 700;
    lambda.step = 10;
    lambda.maxSize = 30;
    CNOXXmlGenerator lambdaArea;
    lambdaArea.SetAxis("LAMBDA", lambda);
    // The axis is changed after lambdaArea received it. The lambda case below still expects a band
    // width, so the generator must not follow later changes to this variable.
    lambda.maxSize = 0;
    CNOXXmlGenerator lambdaNoSize;
    lambdaNoSize.SetAxis("LAMBDA", lambda);
    // The camera gets a LAMBDA axis as well, yet its case expects CameraChannel and no lambda
    // series, so the device type outranks the axis.
    camera.SetAxis("LAMBDA", lambda);
    // The photon setting has three states. Not set leaves productData empty, while enabled and
    // disabled both write a QDChannel with true or false. Only the acquisition form shows it; the
    // image information form ignores the setting.
    CChannelData photon;
    photon.enableDisplayPhoton = CChannelData::PHOTON_ENABLED;
    CChannelData noPhoton;
    noPhoton.enableDisplayPhoton = CChannelData::PHOTON_DISABLED;
    // The orders 3, 1 and 2 differ per level, so a mix-up between a channel and its nested element
    // channels becomes visible in the outline.
    CChannelData nested = Channel("n", 3);
    (*nested.elementChannels)["E1"] = Channel("e1", 1);
    (*(*nested.elementChannels)["E1"].elementChannels)["E2"] = Channel("e2", 2);

    // The closing brace is left off and added in the table. An attribute without a value, such as
    // detectorId here, appears as the name, an equals sign and then the separating blank.
    const std::string defaultAcquisition = std::string("commonphase:channel[detectorId= enable=true id=C1 order=0 "
                                                       "xsi:type=lsmimage:NormalChannel]{root:productData ") +
                                           kZeroLength + " " + kDefaultUnits +
                                           " commonphase:offset[x=0 y=0] commonphase:depth=0 commonphase:bitCount=0";
    // The series is left open so that the two lambda cases can end it differently. With maxSize 30
    // a band width follows, where (700 - 400) / 30 = 10 and the step is 10 too; with maxSize 0
    // that element is omitted while start, end and step stay.
    const std::string lambdaSeries = "qdLsmimage:lambdaSeriesParam{qdLsmimage:startWaveLength=400 "
                                     "qdLsmimage:endWaveLength=700 qdLsmimage:stepSize=10";
    // Each case refers to a generator by reference, so the generators above must be fully set up
    // first and live as long as the table. The records are held by value.
    const struct {
        const char* what;
        const CNOXXmlGenerator& generator;
        bool isImageInfo;
        CChannelData record;
        std::string expected;
    } cases[] = {
        {"default, image information", lsm, true, CChannelData(),
         std::string("commonphase:channel[id=C1 order=0]{root:productData ") + kZeroLength + " " + kDefaultUnits +
             " commonphase:compression=NONE commonphase:imageDefinition{commonphase:depth=0 "
             "commonphase:bitCounts=0}}"},
        {"default, acquisition", lsm, false, CChannelData(), defaultAcquisition + "}"},
        {"camera", camera, false, CChannelData(),
         std::string("commonphase:channel[enable=true id=C1 order=0 xsi:type=cameraimage:CameraChannel]"
                     "{root:productData ") +
             kZeroLength + " " + kDefaultUnits +
             " commonphase:offset[x=0 y=0] commonphase:depth=0 commonphase:bitCount=0}"},
        {"lambda", lambdaArea, false, CChannelData(),
         "commonphase:channel[detectorId= enable=true id=C1 order=0 xsi:type=qdLsmimage:LambdaChannel]"
         "{root:productData " +
             std::string(kZeroLength) + " " + kDefaultUnits +
             " commonphase:offset[x=0 y=0] commonphase:depth=0 commonphase:bitCount=0 " + lambdaSeries +
             " qdLsmimage:bandWitdh=10}}"},
        {"lambda without size", lambdaNoSize, false, CChannelData(),
         "commonphase:channel[detectorId= enable=true id=C1 order=0 xsi:type=qdLsmimage:LambdaChannel]"
         "{root:productData " +
             std::string(kZeroLength) + " " + kDefaultUnits +
             " commonphase:offset[x=0 y=0] commonphase:depth=0 commonphase:bitCount=0 " + lambdaSeries + "}}"},
        {"photon, acquisition", lsm, false, photon,
         "commonphase:channel[detectorId= enable=true id=C1 order=0 xsi:type=lsmimage:NormalChannel]"
         "{root:productData[xsi:type=qdCommonphase:QDChannel]{qdCommonphase:enableDisplayPhoton=true} " +
             std::string(kZeroLength) + " " + kDefaultUnits +
             " commonphase:offset[x=0 y=0] commonphase:depth=0 commonphase:bitCount=0}"},
        {"photon, image information", lsm, true, photon,
         std::string("commonphase:channel[id=C1 order=0]{root:productData ") + kZeroLength + " " + kDefaultUnits +
             " commonphase:compression=NONE commonphase:imageDefinition{commonphase:depth=0 "
             "commonphase:bitCounts=0}}"},
        {"no photon, acquisition", lsm, false, noPhoton,
         "commonphase:channel[detectorId= enable=true id=C1 order=0 xsi:type=lsmimage:NormalChannel]"
         "{root:productData[xsi:type=qdCommonphase:QDChannel]{qdCommonphase:enableDisplayPhoton=false} " +
             std::string(kZeroLength) + " " + kDefaultUnits +
             " commonphase:offset[x=0 y=0] commonphase:depth=0 commonphase:bitCount=0}"},
        {"nested element channels", lsm, true, nested,
         "commonphase:channel[id=C1 order=3]{root:productData commonphase:name=n "
         "commonphase:elementChannel[id=E1 order=1 xsi:type=commonphase:ElementChannelInfo]{commonphase:name=e1 "
         "commonphase:depth=0 commonphase:bitCount=0 "
         "commonphase:elementChannel[id=E2 order=2 xsi:type=commonphase:ElementChannelInfo]{commonphase:name=e2 "
         "commonphase:depth=0 commonphase:bitCount=0}} " +
             std::string(kZeroLength) + " " + kDefaultUnits +
             " commonphase:compression=NONE commonphase:imageDefinition{commonphase:depth=0 "
             "commonphase:bitCounts=0}}"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Written(c.generator, c.isImageInfo, c.record), c.expected) << c.what;
    }
}

TEST(XmlGeneratorChannelBuild, ChannelTypeFollowsDeviceAndLambdaAxis)
{
    CNOXXmlGenerator generator;
    EXPECT_FALSE(generator.HasLambdaAxis());
    EXPECT_EQ(generator.GetChannelType(), "lsmimage:NormalChannel");
    // A default-constructed axis is enough: the entry named LAMBDA decides, not its start, end or
    // size.
    generator.SetAxis("LAMBDA", CAxisData());
    EXPECT_TRUE(generator.HasLambdaAxis());
    EXPECT_EQ(generator.GetChannelType(), "qdLsmimage:LambdaChannel");
    // The axis is still set, but for a camera HasLambdaAxis answers false. The answer therefore
    // depends on the device type and is not a plain lookup in the axes.
    generator.SetDeviceType(NOXW_DEVICE_CAMERA);
    EXPECT_FALSE(generator.HasLambdaAxis());
    EXPECT_EQ(generator.GetChannelType(), "cameraimage:CameraChannel");
}

// ---- New channels in stored texts ------------------------------------------

TEST(XmlGeneratorChannelCreate, ChannelWithDefaultContentsAfterTheGroupsChannels)
{
    const CNOXXmlGenerator generator;
    std::string xml = ImageProperties();
    // An empty parent id asks for a channel at group level. The generator is const, so the text
    // passed by reference is the only thing that changes.
    generator.CreateChannel(true, "N", "", xml);
    const auto imageChannels = GroupChildren(xml, 0);
    ASSERT_EQ(imageChannels.size(), 3u);
    EXPECT_THAT(imageChannels[0], testing::StartsWith("commonphase:channel[id=A"));
    // The doubled blank after the name is a value of one space followed by the separator, so blank
    // contents are written as a space and not left empty. The order is 1 although A already has
    // order 1, so orders in a group need not be unique.
    EXPECT_EQ(imageChannels[2], std::string("commonphase:channel[id=N order=1]{root:productData commonphase:name=  ") +
                                    kZeroLength + " " + kDefaultUnits +
                                    " commonphase:compression=NONE commonphase:imageDefinition{commonphase:depth=0 "
                                    "commonphase:bitCounts=0 commonphase:colorType=GlayScale "
                                    "commonphase:imageType=INTENSITY} commonphase:laserDataId= }");
    // The flag selects a single branch: the acquisition still holds just A and B.
    EXPECT_EQ(GroupChildren(xml, 1).size(), 2u);

    // Continues on the text that already contains N. M again gets order 1, and in this form depth,
    // bitCount and colorType stand directly in the channel without an imageDefinition around them.
    generator.CreateChannel(false, "M", "", xml);
    const auto acquisitionChannels = GroupChildren(xml, 1);
    ASSERT_EQ(acquisitionChannels.size(), 3u);
    EXPECT_EQ(acquisitionChannels[2],
              std::string("commonphase:channel[detectorId= enable=true id=M order=1 xsi:type=lsmimage:NormalChannel]"
                          "{root:productData commonphase:name=  ") +
                  kZeroLength + " " + kDefaultUnits +
                  " commonphase:offset[x=0 y=0] commonphase:deviceName=  commonphase:imageType=INTENSITY "
                  "commonphase:depth=0 commonphase:bitCount=0 commonphase:colorType=GlayScale}");
}

TEST(XmlGeneratorChannelCreate, PlaceWithoutPhaseAndRefusedTexts)
{
    const CNOXXmlGenerator generator;
    // Here imageInfo has no phase at all. That is accepted, and the channel is appended directly
    // to imageInfo behind the width.
    std::string noPhase = "<lsmimage:imageProperties><commonimage:imageInfo><commonimage:width>5</commonimage:width>"
                          "</commonimage:imageInfo></lsmimage:imageProperties>";
    generator.CreateChannel(true, "N", "", noPhase);
    EXPECT_THAT(xmlgen_test::ElementChildren(noPhase, "commonimage:imageInfo"),
                ElementsAre("commonimage:width=5", testing::StartsWith("commonphase:channel=")));
    EXPECT_THAT(OutlineOf(noPhase, "commonimage:imageInfo"), HasSubstr("{commonimage:width=5 commonphase:channel[id=N"));

    // Two imageInfo elements leave no single place for the channel. The next two texts do have a
    // phase but no group inside it, which is refused, unlike having no phase at all.
    const std::string twoImageInfos = "<r><commonimage:imageInfo/><commonimage:imageInfo/></r>";
    const std::string phaseWithoutGroup =
        "<r><commonimage:imageInfo><commonimage:phase> </commonimage:phase></commonimage:imageInfo></r>";
    const std::string emptyPhase = "<r><commonimage:imageInfo><commonimage:phase/></commonimage:imageInfo></r>";
    for (const std::string& refused : {twoImageInfos, phaseWithoutGroup, emptyPhase}) {
        std::string xml = refused;
        EXPECT_THROW(generator.CreateChannel(true, "N", "", xml), const char*) << refused;
        // A refused text must come back byte for byte, so a caller that catches the exception can
        // go on using its string.
        EXPECT_EQ(xml, refused);
    }
    std::string xml = ImageProperties();
    // The fixture has an element channel E1 but no element with the id E. The call throws before
    // the text is touched.
    EXPECT_THROW(generator.CreateChannel(true, "N", "E", xml), const char*);
    EXPECT_EQ(xml, ImageProperties());
}

// ---- Structure edits -------------------------------------------------------

TEST(XmlGeneratorChannelStructure, DemoteMovesTheChannelIntoItsParentInBothBranches)
{
    const CNOXXmlGenerator generator;
    std::string xml = ImageProperties();
    // The first id is the channel to move and the second its new parent. With a parent given, the
    // edit applies to the image information and the acquisition in one call.
    generator.EditChannelStructure("B", "A", xml);

    const auto imageChannels = GroupChildren(xml, 0);
    ASSERT_EQ(imageChannels.size(), 1u);
    // B is placed behind the existing E1 and ahead of the length. Its depth 1 and bitCounts 10
    // leave the imageDefinition and become direct children, the count under the name bitCount. E1
    // keeps its stored form and gains no xsi:type.
    EXPECT_THAT(imageChannels[0],
                HasSubstr("commonphase:elementChannel[id=E1 order=4]{commonphase:name=e commonphase:depth=1 commonphase:bitCount=8} "
                          "commonphase:elementChannel[id=B order=2 xsi:type=commonphase:ElementChannelInfo]"
                          "{commonphase:name=b commonphase:elementType=  commonphase:depth=1 "
                          "commonphase:bitCount=10} commonphase:length"));
    const auto acquisitionChannels = GroupChildren(xml, 1);
    ASSERT_EQ(acquisitionChannels.size(), 1u);
    // The acquisition's A has no element channel, so B follows the name. Its bitCount is 9, the
    // acquisition's own value, which shows that each branch is converted from its own B and not
    // copied from the other.
    EXPECT_THAT(acquisitionChannels[0],
                HasSubstr("{commonphase:name=a commonphase:elementChannel[id=B order=2 "
                          "xsi:type=commonphase:ElementChannelInfo]{commonphase:name=b commonphase:elementType=  "
                          "commonphase:depth=1 commonphase:bitCount=9} commonphase:length"));
}

TEST(XmlGeneratorChannelStructure, DemoteWithoutOrderDropsNestedChannels)
{
    const CNOXXmlGenerator generator;
    // C exists in the image information only and lacks an order, a name and an imageDefinition, so
    // each fallback of the conversion is used.
    std::string xml = ImageProperties(
        "<commonphase:channel id=\"C\"><commonphase:elementChannel id=\"CE\"/><commonphase:length/>"
        "</commonphase:channel>");
    generator.EditChannelStructure("C", "B", xml);
    const auto imageChannels = GroupChildren(xml, 0);
    ASSERT_EQ(imageChannels.size(), 2u);
    // The absent order, depth and bit count become 0, and the absent name becomes a single space.
    EXPECT_THAT(imageChannels[1],
                HasSubstr("{commonphase:name=b commonphase:elementChannel[id=C order=0 "
                          "xsi:type=commonphase:ElementChannelInfo]{commonphase:name=  commonphase:elementType=  "
                          "commonphase:depth=0 commonphase:bitCount=0} commonphase:length"));
    // Searches the whole text, because the nested element channel must not survive anywhere,
    // neither below the moved C nor back at group level.
    EXPECT_THAT(xml, Not(HasSubstr("CE")));
}

TEST(XmlGeneratorChannelStructure, PromoteMovesOnlyTheImageInformationElementChannel)
{
    const CNOXXmlGenerator generator;
    // Gives the acquisition its own E1 under X, so that an edit reaching into both branches would
    // be noticed.
    const std::string acquisitionE1 =
        "<commonphase:channel id=\"X\"><commonphase:elementChannel id=\"E1\"/></commonphase:channel>";
    std::string xml = ImageProperties("", acquisitionE1);
    // An empty parent id turns the edit into a promotion: the element channel leaves its parent
    // and becomes a channel of the group.
    generator.EditChannelStructure("E1", "", xml);
    const auto imageChannels = GroupChildren(xml, 0);
    ASSERT_EQ(imageChannels.size(), 3u);
    EXPECT_THAT(imageChannels[0], Not(HasSubstr("E1")));
    // This is the reverse of the demotion: order 4 is kept, bitCount 8 becomes bitCounts inside a
    // new imageDefinition, and length, units and compression are filled with defaults. The colour
    // type, which E1 does not have, is written as one space.
    EXPECT_EQ(imageChannels[2], std::string("commonphase:channel[id=E1 order=4]{root:productData commonphase:name=e ") +
                                    kZeroLength + " " + kDefaultUnits +
                                    " commonphase:compression=NONE commonphase:imageDefinition{commonphase:depth=1 "
                                    "commonphase:bitCounts=8 commonphase:colorType= }}");
    // Index 2 is X, behind A and B. It still holds its element channel, since promotion leaves the
    // acquisition alone.
    EXPECT_THAT(GroupChildren(xml, 1)[2], HasSubstr("commonphase:elementChannel[id=E1]"));
}

TEST(XmlGeneratorChannelStructure, PromoteFindsDeeperElementChannels)
{
    const CNOXXmlGenerator generator;
    // L2 sits two levels below C, so a search limited to direct element channels would not find
    // it.
    std::string xml = ImageProperties(
        "<commonphase:channel id=\"C\"><commonphase:elementChannel id=\"L1\">"
        "<commonphase:elementChannel id=\"L2\"><commonphase:name>deep</commonphase:name>"
        "</commonphase:elementChannel></commonphase:elementChannel></commonphase:channel>");
    generator.EditChannelStructure("L2", "", xml);
    const auto imageChannels = GroupChildren(xml, 0);
    // The four are A, B, C and the promoted L2, which is appended last. Having no stored order, it
    // gets 0.
    ASSERT_EQ(imageChannels.size(), 4u);
    EXPECT_THAT(imageChannels[3], testing::StartsWith("commonphase:channel[id=L2 order=0]{root:productData "
                                                      "commonphase:name=deep "));
    EXPECT_THAT(imageChannels[2], Not(HasSubstr("L2")));
}

TEST(XmlGeneratorChannelStructure, NothingToMoveKeepsTheText)
{
    const CNOXXmlGenerator generator;
    const std::string original = ImageProperties();
    // Promote of an unknown id (or of a channel, not an element channel):
    // the text byte for byte, not re-serialised.
    for (const char* id : {"nothing", "A"}) {
        std::string xml = original;
        generator.EditChannelStructure(id, "", xml);
        EXPECT_EQ(xml, original) << id;
    }
    // Demote to a parent that is missing, or is the channel itself: both
    // channels stay where they were.
    for (const auto& ids : {std::make_pair("B", "missing"), std::make_pair("B", "B")}) {
        std::string xml = original;
        generator.EditChannelStructure(ids.first, ids.second, xml);
        // Outlines are compared here and not the raw text, so only the structure is required to
        // stay the same after a demotion that moves nothing.
        EXPECT_EQ(GroupChildren(xml, 0), GroupChildren(original, 0)) << ids.second;
        EXPECT_EQ(GroupChildren(xml, 1), GroupChildren(original, 1)) << ids.second;
    }
}

TEST(XmlGeneratorChannelStructure, SearchesStayInsideTheirBranch)
{
    // Q stands directly under the acquisition, without phase or group, so the search must not
    // depend on those levels.
    const std::string onlyAcquisition =
        "<r><commonimage:imageInfo/><commonimage:acquisition><commonphase:channel id=\"Q\"/>"
        "</commonimage:acquisition></r>";
    const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(onlyAcquisition);
    xercesc::DOMDocument* document = parser->getDocument();
    EXPECT_EQ(CNOXXmlGenerator::SearchChannel(document, true, "Q"), nullptr);
    ASSERT_NE(CNOXXmlGenerator::SearchChannel(document, false, "Q"), nullptr);
    // The element r is the grandparent of Q, so the check climbs through all ancestors and does
    // not stop at the direct parent.
    EXPECT_TRUE(CNOXXmlGenerator::IsParentNode(CNOXXmlGenerator::SearchChannel(document, false, "Q"), "r"));
    // The root is itself named r, but a node does not count as its own ancestor. A null node is
    // answered with false as well.
    EXPECT_FALSE(CNOXXmlGenerator::IsParentNode(document->getDocumentElement(), "r"));
    EXPECT_FALSE(CNOXXmlGenerator::IsParentNode(nullptr, "r"));
}

// ---- Readers ---------------------------------------------------------------

TEST(XmlGeneratorChannelRead, ImageInformationChannelsCompletedFromTheAcquisition)
{
    CNOXXmlGenerator generator;
    // C occurs in both branches and Z in the acquisition only. This separates completing a known
    // channel from adding a new one.
    const std::string xml = ImageProperties(
        "<commonphase:channel id=\"C\"><commonphase:compression>LZW</commonphase:compression>"
        "<commonphase:imageDefinition><commonphase:imageType>PHASE</commonphase:imageType>"
        "</commonphase:imageDefinition></commonphase:channel>",
        "<commonphase:channel id=\"C\" order=\"7\"><commonphase:deviceName>cam</commonphase:deviceName>"
        "</commonphase:channel><commonphase:channel id=\"Z\" order=\"9\"/>");
    generator.ReadImageChannelInfo(xml.data(), static_cast<int32_t>(xml.size()));

    const CChannelMap& channels = *generator.GetChannel();
    // The image information decides which channels exist: A, B and C. The acquisition only fills
    // in details for them.
    ASSERT_EQ(channels.size(), 3u);
    const CChannelData& a = channels.at("A");
    EXPECT_EQ(a.order, 1);
    EXPECT_EQ(a.depth, 2);
    EXPECT_EQ(a.bitCount, 12);
    EXPECT_EQ(a.colorType, "GlayScale");
    // A has no imageType and an empty pixelUnit, so the image type, the units and the compression
    // fall back to defaults, while the length and colour type come from the text.
    EXPECT_EQ(a.imageType, "INTENSITY");
    EXPECT_EQ(a.pixelUnitX, "MICRO_METER");
    EXPECT_EQ(a.compression, L"NONE");
    EXPECT_DOUBLE_EQ(a.lengthX, 0.5);
    // The device name occurs only in the acquisition, so its presence proves that the second
    // branch was merged into A.
    EXPECT_EQ(a.deviceName, "pmt1");
    ASSERT_EQ(a.elementChannels->size(), 1u);
    const CChannelData& e1 = a.elementChannels->at("E1");
    EXPECT_EQ(e1.parentId, "A");
    EXPECT_EQ(e1.order, 4);
    EXPECT_EQ(e1.imageType, "INTENSITY");
    EXPECT_EQ(e1.bitCount, 8);
    // C had no order of its own: the acquisition gives it, and the device.
    const CChannelData& c = channels.at("C");
    EXPECT_EQ(c.order, 7);
    // The read order follows the position in the text and starts at 2: A gets 2, B gets 3 and C
    // gets 4. It is independent of the stored order, which is 7 for C.
    EXPECT_EQ(c.readOrder, 4);
    EXPECT_EQ(c.deviceName, "cam");
    EXPECT_EQ(c.compression, L"LZW");
    EXPECT_EQ(c.imageType, "PHASE");
    EXPECT_EQ(channels.count("Z"), 0u);

    EXPECT_EQ(generator.GetImageInfo(NOX_XML_IMAGE_MAIN).acquireMethod, "m");
    EXPECT_EQ(generator.GetImageInfo(NOX_XML_IMAGE_MAIN).acquireDevice, "d");
    // A's length holds an x value only, yet the z key is recorded as present. The length element
    // as a whole triggers the keys, not its single coordinates.
    EXPECT_TRUE(generator.isPropertyKeyPresent(L"PixelLength", L"zLength"));
    EXPECT_TRUE(generator.isPropertyKeyPresent(L"AcquireInfo", L"acquireDevice"));
    EXPECT_FALSE(generator.isPropertyKeyPresent(L"AcquireInfo", L"totalAcquireMethod"));
}

TEST(XmlGeneratorChannelRead, ReadOrderIsGivenOnceAndLengthKeysPerChannel)
{
    CNOXXmlGenerator generator;
    // The text mixes entries that count with entries that do not: a channel and an element channel
    // without ids, and one nested a level too deep for the reader.
    const std::string xml =
        "<r><commonimage:imageInfo><commonimage:phase><commonphase:group>"
        "<commonphase:channel id=\"P\"><commonphase:length><commonparam:x>2</commonparam:x></commonphase:length>"
        "<commonphase:elementChannel><commonphase:name>skipped</commonphase:name></commonphase:elementChannel>"
        "<commonphase:elementChannel id=\"P1\"/><commonphase:elementChannel id=\"P2\"/>"
        "<commonphase:elementChannel id=\"P3\"><commonphase:elementChannel id=\"deep\"/></commonphase:elementChannel>"
        "</commonphase:channel>"
        "<commonphase:channel id=\"Q\"><commonphase:length/></commonphase:channel>"
        "<commonphase:channel><commonphase:name>no id</commonphase:name></commonphase:channel>"
        "</commonphase:group></commonimage:phase></commonimage:imageInfo></r>";
    // The second run reads into the same generator, so it shows what is kept and what accumulates.
    // Channels and read orders must not change, while the list of present keys grows.
    for (int run = 0; run < 2; ++run) {
        generator.ReadImageChannelInfo(xml.data(), static_cast<int32_t>(xml.size()));
        const CChannelMap& channels = *generator.GetChannel();
        ASSERT_EQ(channels.size(), 2u);
        EXPECT_EQ(channels.at("P").readOrder, 2) << run;
        EXPECT_EQ(channels.at("Q").readOrder, 3) << run;
        EXPECT_EQ(channels.at("P").order, 0);
        EXPECT_DOUBLE_EQ(channels.at("P").lengthX, 2.0);
        EXPECT_DOUBLE_EQ(channels.at("P").lengthY, 0.0);
        const CChannelMap& elements = *channels.at("P").elementChannels;
        ASSERT_EQ(elements.size(), 3u) << run;
        // Element channels are numbered within their parent, again from 2. The one without an id
        // comes first in the text but uses up no number, so P1 still gets 2.
        EXPECT_EQ(elements.at("P1").readOrder, 2);
        EXPECT_EQ(elements.at("P2").readOrder, 3);
        EXPECT_EQ(elements.at("P3").readOrder, 4);
        // The reader stops at the direct element channels of a channel, so the one inside P3 is
        // not recorded.
        EXPECT_TRUE(elements.at("P3").elementChannels->empty());
    }
    std::vector<std::string> lengthKeys;
    for (const std::string& key : generator.GetPropertyKeyPresenceList().Entries()) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        if (key.rfind("PixelLength_", 0) == 0) lengthKeys.push_back(key);
    }
    const std::vector<std::string> perChannel = {"PixelLength_xLength", "PixelLength_yLength", "PixelLength_zLength"};
    std::vector<std::string> expected;
    // Four groups of three keys result from two channels with a length element times two runs. The
    // list therefore keeps duplicates, and the empty length of Q counts like the filled one of P.
    for (int i = 0; i < 4; ++i) expected.insert(expected.end(), perChannel.begin(), perChannel.end());
    EXPECT_EQ(lengthKeys, expected);
}

TEST(XmlGeneratorChannelRead, AcquisitionChannelOrders)
{
    CNOXXmlGenerator generator;
    const std::string xml = ImageProperties("", "<commonphase:channel><commonphase:name>no id</commonphase:name>"
                                                "</commonphase:channel>");
    // This reader fills a map of its own and leaves the main channel map empty, as the last check
    // on this generator shows. The channel without an id is skipped.
    generator.ReadAcquisitionChannelInfo(xml.data(), static_cast<int32_t>(xml.size()));
    const CChannelMap& channels = *generator.GetAcquisitionChannel();
    ASSERT_EQ(channels.size(), 2u);
    EXPECT_EQ(channels.at("A").order, 1);
    EXPECT_EQ(channels.at("B").order, 2);
    // Only the order is taken over. B has the name b and depth 1 in the text, but its record keeps
    // the defaults.
    EXPECT_EQ(channels.at("B").name, "");
    EXPECT_EQ(channels.at("B").depth, 0);
    EXPECT_TRUE(generator.GetChannel()->empty());

    // A text without channels is valid input for both readers and leaves both maps empty.
    const std::string none = "<r><commonimage:imageInfo/></r>";
    CNOXXmlGenerator empty;
    empty.ReadImageChannelInfo(none.data(), static_cast<int32_t>(none.size()));
    empty.ReadAcquisitionChannelInfo(none.data(), static_cast<int32_t>(none.size()));
    EXPECT_TRUE(empty.GetChannel()->empty());
    EXPECT_TRUE(empty.GetAcquisitionChannel()->empty());
    // The unclosed elements make the parse fail, and the reader passes that on as an exception.
    // The type is left open here.
    const std::string broken = "<r><commonimage:imageInfo>";
    EXPECT_ANY_THROW(empty.ReadImageChannelInfo(broken.data(), static_cast<int32_t>(broken.size())));
}

}  // namespace
