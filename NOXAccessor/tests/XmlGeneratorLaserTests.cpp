// Phase and laser nodes and the laser readers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/tests/XmlGeneratorOutline.h"
#include "tests/support/LogCapture.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;
using vordal::test::LogCapture;
using xmlgen_test::EmptyRoot;
using xmlgen_test::RootChildren;

// Returns the outlines of the nodes that AddNodePhase puts under an empty root. Each call builds
// its own document, and the generator is taken as const, so a test may call this and MainLasers in
// turn on one generator without earlier nodes showing up in the result.
std::vector<std::string> Phase(const CNOXXmlGenerator& generator, bool isImageInfo)
{
    const XmlGeneratorParser parser = EmptyRoot();
    generator.AddNodePhase(parser->getDocument(), parser->getDocument()->getDocumentElement(), isImageInfo);
    return RootChildren(*parser);
}

// Same arrangement as Phase, but for the laser nodes of the imaging parameters. Those carry power
// and transmissivity, while enable and wavelength are written with the phase.
std::vector<std::string> MainLasers(const CNOXXmlGenerator& generator)
{
    const XmlGeneratorParser parser = EmptyRoot();
    generator.AddNodeMainLaser(parser->getDocument(), parser->getDocument()->getDocumentElement());
    return RootChildren(*parser);
}

// Runs the three readers over one text in the order they need. ReadLaserInfo must come first
// because it ties channel ids to laser data ids; the other two find their channels through those
// ids and store nothing without them.
void ReadAll(CNOXXmlGenerator& generator, const std::string& text)
{
    const auto length = static_cast<int32_t>(text.size());
    generator.ReadLaserInfo(text.data(), length);
    generator.ReadImagingMainLaserInfo(text.data(), length);
    generator.ReadLsmMainLaserInfo(text.data(), length);
}

// An acquisition as another writer stores it: laser data ids on the
// acquisition channels, two channels sharing laser L1.
const std::string kForeignText =
    "<r><commonimage:acquisition><commonimage:phase id=\"p\">"
    "<commonphase:group id=\"g\"><commonphase:channel id=\"A\"><lsmimage:laserDataId>L1</lsmimage:laserDataId>"
    "</commonphase:channel><commonphase:channel><lsmimage:laserDataId>X</lsmimage:laserDataId>"
    "</commonphase:channel><commonphase:channel id=\"B\"><lsmimage:laserDataId>L1</lsmimage:laserDataId>"
    "</commonphase:channel><commonphase:channel id=\"C\"><lsmimage:laserDataId>L2</lsmimage:laserDataId>"
    "</commonphase:channel><commonphase:channel id=\"D\"/></commonphase:group>"
    "<lsmimage:imagingMainLaser enable=\"true\"><commonimage:wavelength>1</commonimage:wavelength>"
    "</lsmimage:imagingMainLaser>"
    "<lsmimage:imagingMainLaser id=\"L1\" enable=\"true\"><commonimage:wavelength>561.7</commonimage:wavelength>"
    "</lsmimage:imagingMainLaser>"
    "<lsmimage:imagingMainLaser id=\"L2\"><commonimage:wavelength>405</commonimage:wavelength>"
    "</lsmimage:imagingMainLaser></commonimage:phase>"
    "<commonimage:imagingParam><lsmparam:mainLaser><commonparam:power>9</commonparam:power></lsmparam:mainLaser>"
    "<lsmparam:mainLaser laserDataId=\"L1\"><commonparam:power>12.5</commonparam:power>"
    "<commonparam:transmissivity>0.4</commonparam:transmissivity></lsmparam:mainLaser>"
    "</commonimage:imagingParam></commonimage:acquisition></r>";

// The laser data id is kept on the channel of the main image, while the laser settings are stored
// under the channel id. The builders join the two through the shared key "A", which is why both
// nodes below carry id L1.
TEST(XmlGeneratorPhaseBuild, DefaultLaserOfALaserScanningAcquisition)
{
    CNOXXmlGenerator generator;
    generator.SetPhaseId("P1");
    generator.SetGroupId("G1");
    generator.SetGroupName("Group");
    (*generator.GetChannel(NOX_XML_IMAGE_MAIN))["A"].laserDataId = "L1";
    // A default CLaserParam still counts as a laser: its node is written with enable=false and
    // zero values instead of being left out.
    generator.SetLaserInfo("A", CLaserParam());
    const auto phase = Phase(generator, false);
    ASSERT_EQ(phase.size(), 1u);
    EXPECT_THAT(phase[0], StartsWith("commonimage:phase[id=P1 xsi:type=lsmimage:LSMPhase]{commonphase:group[id=G1]{"
                                     "commonphase:name=Group commonphase:channel["));
    EXPECT_THAT(phase[0], HasSubstr(" id=A "));
    EXPECT_THAT(phase[0], HasSubstr("} lsmimage:imagingMainLaser[enable=false id=L1 isVariable=false laserId=]{"
                                    "commonimage:wavelength=0}}"));
    EXPECT_THAT(MainLasers(generator),
                ElementsAre("lsmparam:mainLaser[laserDataId=L1]{commonparam:power=0 commonparam:transmissivity=0}"));

}

// A laser may be stored for a channel the model does not have. Its nodes are still written, with
// an empty laser data id, and only the link to a channel is missing.
TEST(XmlGeneratorPhaseBuild, WavelengthTruncatedAndUnknownChannelLinksNothing)
{
    CNOXXmlGenerator generator;
    CLaserParam laser;
    laser.enable = true;
    // The fraction is cut off and not rounded, so 561.7 is written as 561 and not 562. Power keeps
    // its fraction and comes out as 3.5.
    laser.wavelength = 561.7;
    laser.power = 3.5;
    generator.SetLaserInfo("nochannel", laser);
    EXPECT_THAT(Phase(generator, false).at(0),
                HasSubstr("lsmimage:imagingMainLaser[enable=true id= isVariable=false laserId=]{"
                          "commonimage:wavelength=561}"));
    EXPECT_THAT(MainLasers(generator),
                ElementsAre("lsmparam:mainLaser[laserDataId=]{commonparam:power=3.5 commonparam:transmissivity=0}"));
    // Looking up the laser data id must not create the channel. An inserting lookup such as
    // operator[] would leave an empty "nochannel" record in the main image's map.
    EXPECT_TRUE(generator.GetChannel(NOX_XML_IMAGE_MAIN)->empty());
}

// Laser nodes need both a laser scanning device and a phase outside the image information. Each
// expectation breaks one of the two conditions, and the phase and group remain without any laser.
TEST(XmlGeneratorPhaseBuild, NoLasersForACameraOrTheImageInformation)
{
    CNOXXmlGenerator lsm;
    lsm.SetLaserInfo("A", CLaserParam());
    CNOXXmlGenerator camera;
    camera.SetDeviceType(NOXW_DEVICE_CAMERA);
    camera.SetLaserInfo("A", CLaserParam());
    EXPECT_THAT(Phase(lsm, true), ElementsAre("commonimage:phase[id=]{commonphase:group[id=]}"));
    EXPECT_THAT(Phase(camera, false), ElementsAre("commonimage:phase[id=]{commonphase:group[id=]}"));
}

// In the text, channels A and B name laser L1, C names L2, D names none, and one channel has no
// id. The readers must fan the values of one laser out to every channel that names it, and pass
// over elements that cannot be matched.
TEST(XmlGeneratorLaserRead, ForeignTextWithSharedLaserAndMissingIds)
{
    CNOXXmlGenerator generator;
    LogCapture log;
    ReadAll(generator, kForeignText);
    // The text holds one element without its id for each reader: a channel, an imagingMainLaser
    // and a mainLaser. Each is logged once, and reading goes on with the elements after it.
    EXPECT_EQ(log.Count(L"LaserInfo:: pAttr is NULL for channelId"), 1u);
    EXPECT_EQ(log.Count(L"ImagingMainLaserInfo:: pAttr is NULL for channelId"), 1u);
    EXPECT_EQ(log.Count(L"LsmMainLaserInfo:: pAttr is NULL for laserDatalId"), 1u);
    const auto& lasers = generator.GetLaserInfoMap();
    ASSERT_EQ(lasers.size(), 3u);  // D has no laser data id
    // L1 occurs once in each laser section, yet both channels receive its full set of values. The
    // wavelength is truncated on reading as well, 561.7 becoming 561.
    for (const char* id : {"A", "B"}) {
        const CLaserInfo& info = lasers.at(id);
        EXPECT_EQ(info.laserDataId, "L1") << id;
        EXPECT_EQ(info.enable, "true") << id;
        EXPECT_EQ(info.wavelength, 561) << id;
        EXPECT_DOUBLE_EQ(info.power, 12.5) << id;
        EXPECT_DOUBLE_EQ(info.transmissivity, 0.4) << id;
    }
    // The enable value is kept as text, so a missing attribute stays distinct from "false".
    EXPECT_EQ(lasers.at("C").enable, "");  // no enable attribute
    EXPECT_EQ(lasers.at("C").wavelength, 405);
    // One entry is added per value and matched channel, in reading order and with repeats kept. L1
    // gives enable and wavelength for A and again for B, L2 gives only a wavelength for C, then L1
    // gives power and transmissivity twice: 4 + 1 + 4 = 9 entries.
    EXPECT_THAT(generator.GetPropertyKeyPresenceList().Entries(),
                ElementsAre("LaserInfo_enable", "LaserInfo_wavelength", "LaserInfo_enable", "LaserInfo_wavelength",
                            "LaserInfo_wavelength", "LaserInfo_power", "LaserInfo_transmissivity", "LaserInfo_power",
                            "LaserInfo_transmissivity"));

    // The ids are read once; a second text changes none of them.
    const std::string other = "<r><commonimage:acquisition><commonimage:phase><commonphase:group>"
                              "<commonphase:channel id=\"E\"><lsmimage:laserDataId>L9</lsmimage:laserDataId>"
                              "</commonphase:channel></commonphase:group></commonimage:phase>"
                              "</commonimage:acquisition></r>";
    // Channel E with L9 would make a fourth entry if the ids were read again.
    generator.ReadLaserInfo(other.data(), static_cast<int32_t>(other.size()));
    EXPECT_EQ(lasers.size(), 3u);
}

// Shows the order that ReadAll relies on. With no laser data ids known, no laser element matches a
// channel, so the two readers add neither map entries nor presence keys.
TEST(XmlGeneratorLaserRead, LaserElementsBeforeTheIdsFindNothing)
{
    CNOXXmlGenerator generator;
    generator.ReadImagingMainLaserInfo(kForeignText.data(), static_cast<int32_t>(kForeignText.size()));
    generator.ReadLsmMainLaserInfo(kForeignText.data(), static_cast<int32_t>(kForeignText.size()));
    EXPECT_TRUE(generator.GetLaserInfoMap().empty());
    EXPECT_TRUE(generator.GetPropertyKeyPresenceList().Entries().empty());
}

// Writes a section with one generator and reads it with another, so every value checked at the end
// must have travelled through the text.
TEST(XmlGeneratorLaserRead, GeneratedSectionAnswersLaserInfo)
{
    CNOXXmlGenerator writer;
    (*writer.GetChannel(NOX_XML_IMAGE_MAIN))["ch1"].laserDataId = "L1";
    CLaserParam laser;
    laser.enable = true;
    laser.wavelength = 488.9;
    laser.power = 7.5;
    laser.transmissivity = 0.25;
    // The key has to equal the channel id used above, otherwise the laser nodes would be written
    // with an empty laser data id.
    writer.SetLaserInfo("ch1", laser);
    const XmlGeneratorParser parser = EmptyRoot("r");
    xercesc::DOMDocument* document = parser->getDocument();
    xercesc::DOMElement* root = document->getDocumentElement();
    xercesc::DOMElement* imageInfo = vordal::xmlgen::CreateElement(document, "commonimage:imageInfo");
    xercesc::DOMElement* acquisition = vordal::xmlgen::CreateElement(document, "commonimage:acquisition");
    xercesc::DOMElement* imagingParam = vordal::xmlgen::CreateElement(document, "commonimage:imagingParam");
    root->appendChild(imageInfo);
    root->appendChild(acquisition);
    // The document gets two phases, as the image information and the acquisition each hold one.
    // Only the second call, with false, writes the imagingMainLaser nodes.
    writer.AddNodePhase(document, imageInfo, true);
    writer.AddNodePhase(document, acquisition, false);
    // Appended after the phase, which gives the acquisition the same child order as in
    // kForeignText.
    acquisition->appendChild(imagingParam);
    writer.AddNodeMainLaser(document, imagingParam);
    const std::string text = xmlgen_test::Serialised(*parser);

    CNOXXmlGenerator reader;
    ReadAll(reader, text);
    ASSERT_EQ(reader.GetLaserInfoMap().count("ch1"), 1u);
    const CLaserInfo& info = reader.GetLaserInfoMap().at("ch1");
    EXPECT_EQ(info.laserDataId, "L1");
    EXPECT_EQ(info.enable, "true");
    // The fraction is already lost when the node is written, so 488.9 comes back as 488.
    EXPECT_EQ(info.wavelength, 488);
    EXPECT_DOUBLE_EQ(info.power, 7.5);
    EXPECT_DOUBLE_EQ(info.transmissivity, 0.25);
    // The section and parameter names given here correspond to the joined entries of the presence
    // list, such as LaserInfo_enable.
    for (const wchar_t* parameter : {L"enable", L"wavelength", L"power", L"transmissivity"}) {
        EXPECT_TRUE(reader.isPropertyKeyPresent(L"LaserInfo", parameter)) << parameter;
    }
}

}  // namespace
