// Scanner settings, zoom area, brightness adjustment and detector settings.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "NOXAccessor/tests/XmlGeneratorOutline.h"
#include "tests/support/LogCapture.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using vordal::test::LogCapture;
using xmlgen_test::EmptyRoot;
using xmlgen_test::RootChildren;

// The outlines of what the three builders append to an empty element.
std::vector<std::string> Built(const CNOXXmlGenerator& generator)
{
    // The parser owns the document and its nodes, so it has to stay alive until RootChildren has
    // turned the tree into strings.
    const XmlGeneratorParser parser = EmptyRoot();
    xercesc::DOMDocument* document = parser->getDocument();
    xercesc::DOMElement* root = document->getDocumentElement();
    // The order of these three calls fixes the positions the tests index: 0 is the zoom area, 1
    // the brightness adjustment, 2 the scanner settings.
    generator.AddNodeLsmparamArea(document, root);
    generator.AddNodeBrightnessAdjustment(document, root);
    generator.AddNodeScannerSettings(document, root);
    return RootChildren(*parser);
}

// An image-properties text of another writer: scanner type, typed scanner
// settings and detectors.
const char kForeignLsmText[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<commonimage:imageProperties>
 <commonimage:acquisition>
  <commonimage:configuration><lsmimage:scannerType>Resonant</lsmimage:scannerType></commonimage:configuration>
  <lsmimage:scannerSettings type="Galvano"><lsmimage:param><lsmparam:speed>
   <commonparam:speed>99</commonparam:speed></lsmparam:speed></lsmimage:param></lsmimage:scannerSettings>
  <lsmimage:scannerSettings type="Resonant"><lsmimage:param><lsmparam:speed>
   <commonparam:speed>2.5</commonparam:speed><commonparam:roundtrip>true</commonparam:roundtrip>
   <commonparam:focus>3</commonparam:focus>
   <commonparam:speedInformation><commonparam:pixelSpeed>0.067</commonparam:pixelSpeed>
    <commonparam:lineSpeed>0.033</commonparam:lineSpeed><commonparam:frameSpeed>16.9</commonparam:frameSpeed>
    <commonparam:seriesInterval>1.5</commonparam:seriesInterval></commonparam:speedInformation>
  </lsmparam:speed></lsmimage:param></lsmimage:scannerSettings>
  <commonimage:imagingParam>
   <lsmparam:pmt channelId="ch1"><lsmparam:voltage>650.5</lsmparam:voltage><lsmparam:gain>1.5</lsmparam:gain>
    <lsmparam:offset>-3</lsmparam:offset></lsmparam:pmt>
   <lsmparam:pmt channelId="ch2"><lsmparam:gain>2</lsmparam:gain></lsmparam:pmt>
  </commonimage:imagingParam>
 </commonimage:acquisition>
</commonimage:imageProperties>)";

// Puts the body under an acquisition element one level below the root, the same nesting as
// kForeignLsmText. None of the prefixes is declared with xmlns, so the read tests hold only while
// the reader accepts undeclared prefixes.
std::string Text(const std::string& acquisitionBody)
{
    return "<r><commonimage:acquisition>" + acquisitionBody + "</commonimage:acquisition></r>";
}

// A generator without data still writes all three subtrees: zoom and image size appear as 0, the
// adjustment is enabled with an empty phaseId and the Motor drive, and no zBrightnessAdjustment
// element is present.
TEST(XmlGeneratorScannerBuild, FreshGeneratorSubtrees)
{
    EXPECT_THAT(Built(CNOXXmlGenerator()),
                ElementsAre("lsmparam:area{lsmparam:zoom=0}",
                            "lsmparam:brightnessAdjustmentParam{lsmparam:enable=true "
                            "lsmparam:phaseBrightnessAdjustment[phaseId= zDriveUnitType=Motor]}",
                            "lsmimage:scannerSettings{lsmimage:param{lsmparam:imageSize{commonparam:width=0 "
                            "commonparam:height=0} lsmparam:speed}}"));
}

// The steps are added at 2, 0 and -1 but expected at -1, 0 and 2, so the output follows the
// coordinate and not the order of insertion.
TEST(XmlGeneratorScannerBuild, ZStepsInNumericOrderWithTruncatedDetectorValues)
{
    CNOXXmlGenerator generator;
    generator.SetPhaseId("P1");
    generator.GetImagingAreaData().zoom = 2.5;
    CBrightnessAdjustmentInfo step;
    step.id = "2";
    // The values are voltage, gain and offset. Voltage and offset lose their fraction towards
    // zero: 650.8 becomes 650, not 651, and -3.7 becomes -3, not -4. The gain of 1.25 keeps its
    // fraction.
    step.pmtParams["ch1"] = {650.8, 1.25, -3.7};
    CLaserParam laser;
    // Enable and wavelength are set here although the expected laserParam holds only power and
    // transmissivity, which shows that the step does not write them.
    laser.enable = true;
    laser.wavelength = 488;
    laser.power = 12.5;
    laser.transmissivity = 0.3;
    step.laserParams["L1"] = laser;
    generator.SetBrightnessAdjustmentInfo(2.0, step);
    // The getter creates the step when the coordinate has none yet and returns a reference, so the
    // id assigned here ends up in the output.
    generator.GetBrightnessAdjustmentInfo(0.0).id = "0";
    generator.GetBrightnessAdjustmentInfo(-1.0);  // no id: no id element
    const auto built = Built(generator);
    EXPECT_EQ(built.at(0), "lsmparam:area{lsmparam:zoom=2.5}");
    EXPECT_EQ(built.at(1),
              "lsmparam:brightnessAdjustmentParam{lsmparam:enable=true "
              "lsmparam:phaseBrightnessAdjustment[phaseId=P1 zDriveUnitType=Motor]{"
              "lsmparam:zBrightnessAdjustment{lsmparam:relativeCoordinate=-1} "
              "lsmparam:zBrightnessAdjustment{lsmparam:id=0 lsmparam:relativeCoordinate=0} "
              "lsmparam:zBrightnessAdjustment{lsmparam:id=2 lsmparam:relativeCoordinate=2 "
              "lsmparam:pmtParam[detectorId=ch1]{lsmparam:voltage=650 lsmparam:offset=-3 lsmparam:gain=1.25} "
              "lsmparam:laserParam[laserDataId=L1]{commonparam:power=12.5 commonparam:transmissivity=0.3}}}}");
}

// The speed of 7 is set on purpose: the expected speed element stays empty, and only the width and
// height of the main image reach the section.
TEST(XmlGeneratorScannerBuild, ScannerSettingsUseTheImageSizeOnly)
{
    CNOXXmlGenerator generator;
    CImageInfoData info;
    info.width = 512;
    info.height = 256;
    generator.SetImageInfo(NOX_XML_IMAGE_MAIN, info);
    generator.GetScannerSettings().speed = 7.0;
    EXPECT_EQ(Built(generator).at(2),
              "lsmimage:scannerSettings{lsmimage:param{lsmparam:imageSize{commonparam:width=512 "
              "commonparam:height=256} lsmparam:speed}}");
}

// The configuration names Resonant, so the block of that type supplies the values. The Galvano
// block comes first in the text with speed 99, and taking the first block instead of the matching
// one would show up as 99.
TEST(XmlGeneratorScannerRead, ForeignTextGivesTheMatchingSettingsAndKeys)
{
    CNOXXmlGenerator generator;
    // The array size includes the terminating null character, so one is subtracted to pass the
    // length of the XML alone.
    generator.ReadScannerSettings(kForeignLsmText, sizeof kForeignLsmText - 1);
    const CScannerSettings& settings = generator.GetScannerSettings();
    EXPECT_TRUE(settings.settingsRead);
    EXPECT_DOUBLE_EQ(settings.speed, 2.5);
    EXPECT_EQ(settings.roundtrip, "true");
    EXPECT_EQ(settings.focus, 3);
    EXPECT_DOUBLE_EQ(settings.speedInformation.pixelSpeed, 0.067);
    EXPECT_DOUBLE_EQ(settings.speedInformation.lineSpeed, 0.033);
    EXPECT_DOUBLE_EQ(settings.speedInformation.frameSpeed, 16.9);
    EXPECT_DOUBLE_EQ(settings.speedInformation.seriesInterval, 1.5);
    // Entries are compared in sequence, so the order in which the reader records its keys is part
    // of what this test fixes.
    EXPECT_THAT(generator.GetPropertyKeyPresenceList().Entries(),
                ElementsAre("ScannerSettings_speed", "ScannerSettings_roundtrip", "ScannerSettings_focus",
                            "ScannerSettings_pixelSpeed", "ScannerSettings_lineSpeed", "ScannerSettings_frameSpeed",
                            "ScannerSettings_seriesInterval"));
    // Read once: a second text changes nothing.
    const std::string other = Text(
        "<commonimage:configuration><lsmimage:scannerType>G</lsmimage:scannerType></commonimage:configuration>"
        "<lsmimage:scannerSettings type=\"G\"><lsmimage:param><lsmparam:speed><commonparam:speed>9"
        "</commonparam:speed></lsmparam:speed></lsmimage:param></lsmimage:scannerSettings>");
    // The second text is complete in itself, with type G in both places and speed 9. Only the rule
    // that settings are read once keeps the value at 2.5.
    generator.ReadScannerSettings(other.data(), static_cast<int32_t>(other.size()));
    EXPECT_DOUBLE_EQ(generator.GetScannerSettings().speed, 2.5);
}

// The speed and roundtrip keys are recorded although the text holds only a focus, so a key does
// not prove that its element was there. The four keys of speedInformation are different: they stay
// out when that element is absent.
TEST(XmlGeneratorScannerRead, FocusWithoutSpeedInformationRecordsThreeKeys)
{
    CNOXXmlGenerator generator;
    const std::string text = Text(
        "<commonimage:configuration><lsmimage:scannerType>G</lsmimage:scannerType></commonimage:configuration>"
        "<lsmimage:scannerSettings type=\"G\"><lsmimage:param><lsmparam:speed><commonparam:focus>12"
        "</commonparam:focus></lsmparam:speed></lsmimage:param></lsmimage:scannerSettings>");
    generator.ReadScannerSettings(text.data(), static_cast<int32_t>(text.size()));
    EXPECT_EQ(generator.GetScannerSettings().focus, 12);
    EXPECT_THAT(generator.GetPropertyKeyPresenceList().Entries(),
                ElementsAre("ScannerSettings_speed", "ScannerSettings_roundtrip", "ScannerSettings_focus"));
}

// The section the generator writes has no type attribute and no scanner type beside it, so nothing
// matches. Such a read must leave neither values nor keys behind.
TEST(XmlGeneratorScannerRead, OwnSectionReadsNothingAndStaysReady)
{
    CNOXXmlGenerator source;
    const XmlGeneratorParser parser = EmptyRoot("commonimage:acquisition");
    source.AddNodeScannerSettings(parser->getDocument(), parser->getDocument()->getDocumentElement());
    const std::string own = xmlgen_test::Serialised(*parser);

    CNOXXmlGenerator generator;
    generator.ReadScannerSettings(own.data(), static_cast<int32_t>(own.size()));
    EXPECT_FALSE(generator.GetScannerSettings().settingsRead);
    EXPECT_TRUE(generator.GetPropertyKeyPresenceList().Entries().empty());
    // An attempt that found nothing must not use up the single read, so the foreign text still
    // delivers its speed of 2.5.
    generator.ReadScannerSettings(kForeignLsmText, sizeof kForeignLsmText - 1);
    EXPECT_DOUBLE_EQ(generator.GetScannerSettings().speed, 2.5);
}

// The block without a type stands first, with speed 1. A result of 4 shows that the reader skips
// just that block and goes on to the typed one after it.
TEST(XmlGeneratorScannerRead, SettingsWithoutTypeAreLoggedAndSkippedAlone)
{
    CNOXXmlGenerator generator;
    const std::string text = Text(
        "<commonimage:configuration><lsmimage:scannerType>G</lsmimage:scannerType></commonimage:configuration>"
        "<lsmimage:scannerSettings><lsmimage:param><lsmparam:speed><commonparam:speed>1"
        "</commonparam:speed></lsmparam:speed></lsmimage:param></lsmimage:scannerSettings>"
        "<lsmimage:scannerSettings type=\"G\"><lsmimage:param><lsmparam:speed><commonparam:speed>4"
        "</commonparam:speed></lsmparam:speed></lsmimage:param></lsmimage:scannerSettings>");
    // The capture has to exist before the read, or the message would be gone by the time it is
    // counted.
    LogCapture log;
    generator.ReadScannerSettings(text.data(), static_cast<int32_t>(text.size()));
    EXPECT_EQ(log.Count(L"ScannerSettings:: pAttr is NULL for type"), 1u);
    EXPECT_DOUBLE_EQ(generator.GetScannerSettings().speed, 4.0);
}

// The last configuration holds both B and C, and the expected speed of 2 belongs to B, so the
// first scannerType inside a configuration counts. Choosing A would give 1, and C has no settings
// block at all.
TEST(XmlGeneratorScannerRead, ScannerTypeOfTheLastConfigurationThatNamesOne)
{
    CNOXXmlGenerator generator;
    const std::string text = Text(
        "<commonimage:configuration><lsmimage:scannerType>A</lsmimage:scannerType></commonimage:configuration>"
        "<commonimage:configuration/>"
        "<commonimage:configuration><lsmimage:scannerType>B</lsmimage:scannerType>"
        "<lsmimage:scannerType>C</lsmimage:scannerType></commonimage:configuration>"
        "<lsmimage:scannerSettings type=\"A\"><lsmimage:param><lsmparam:speed><commonparam:speed>1"
        "</commonparam:speed></lsmparam:speed></lsmimage:param></lsmimage:scannerSettings>"
        "<lsmimage:scannerSettings type=\"B\"><lsmimage:param><lsmparam:speed><commonparam:speed>2"
        "</commonparam:speed></lsmparam:speed></lsmimage:param></lsmimage:scannerSettings>");
    generator.ReadScannerSettings(text.data(), static_cast<int32_t>(text.size()));
    EXPECT_DOUBLE_EQ(generator.GetScannerSettings().speed, 2.0);
}

// Detector ch2 has only a gain, so its voltage stays 0. The keys are recorded for each detector
// without removing duplicates, which makes 2 x 3 = 6 entries.
TEST(XmlGeneratorPmtRead, ForeignDetectorsAndKeys)
{
    CNOXXmlGenerator generator;
    generator.ReadPMTInfo(kForeignLsmText, sizeof kForeignLsmText - 1);
    const auto& pmts = generator.GetPmtInfo();
    ASSERT_EQ(pmts.size(), 2u);
    EXPECT_DOUBLE_EQ(pmts.at("ch1").hv, 650.5);
    EXPECT_DOUBLE_EQ(pmts.at("ch1").gain, 1.5);
    EXPECT_DOUBLE_EQ(pmts.at("ch1").offset, -3.0);
    EXPECT_DOUBLE_EQ(pmts.at("ch2").gain, 2.0);
    EXPECT_DOUBLE_EQ(pmts.at("ch2").hv, 0.0);
    EXPECT_THAT(generator.GetPropertyKeyPresenceList().Entries(),
                ElementsAreArray({"PMTInfo_hv", "PMTInfo_gain", "PMTInfo_offset", "PMTInfo_hv", "PMTInfo_gain",
                                  "PMTInfo_offset"}));
    // Filled once: a further text is not parsed.
    generator.ReadPMTInfo(kForeignLsmText, sizeof kForeignLsmText - 1);
    // Parsing the text again would add another three keys per detector and bring the count to 12.
    EXPECT_EQ(generator.GetPropertyKeyPresenceList().Entries().size(), 6u);
}

// Keys are recorded per pmt element, whether or not it yields an entry: the one without channelId,
// the one named c and the empty one give 3 x 3 = 9. Only c reaches the map, and only the first is
// logged.
TEST(XmlGeneratorPmtRead, DetectorWithoutChannelIdRecordsKeysLogsAndNextIsRead)
{
    CNOXXmlGenerator generator;
    const std::string text = Text(
        "<commonimage:imagingParam><lsmparam:pmt><lsmparam:voltage>1</lsmparam:voltage></lsmparam:pmt>"
        "<lsmparam:pmt channelId=\"c\"><lsmparam:offset>5</lsmparam:offset></lsmparam:pmt>"
        "<lsmparam:pmt channelId=\"none\"/></commonimage:imagingParam>");
    LogCapture log;
    generator.ReadPMTInfo(text.data(), static_cast<int32_t>(text.size()));
    EXPECT_EQ(log.Count(L"PMTInfo:: pAttr is NULL for channelId"), 1u);
    ASSERT_EQ(generator.GetPmtInfo().size(), 1u);  // an element without values makes no entry
    EXPECT_DOUBLE_EQ(generator.GetPmtInfo().at("c").offset, 5.0);
    EXPECT_EQ(generator.GetPropertyKeyPresenceList().Entries().size(), 9u);
}

// An empty pmt element is what the generator itself writes, as the laser-scanning outline shows.
// Reading it back adds no detector, yet it still records the three keys and logs the absent
// channelId once.
TEST(XmlGeneratorPmtRead, EmptyOwnDetectorLeavesTheMapEmpty)
{
    CNOXXmlGenerator generator;
    const std::string text = Text("<commonimage:imagingParam><lsmparam:pmt/></commonimage:imagingParam>");
    LogCapture log;
    generator.ReadPMTInfo(text.data(), static_cast<int32_t>(text.size()));
    EXPECT_TRUE(generator.GetPmtInfo().empty());
    EXPECT_THAT(generator.GetPropertyKeyPresenceList().Entries(),
                ElementsAre("PMTInfo_hv", "PMTInfo_gain", "PMTInfo_offset"));
    EXPECT_EQ(log.Count(L"PMTInfo:: pAttr is NULL for channelId"), 1u);
}

}  // namespace
