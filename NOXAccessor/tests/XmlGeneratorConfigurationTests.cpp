// Microscope configuration and the whole-slide parameters beneath it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "NOXAccessor/tests/XmlGeneratorOutline.h"

namespace {

using testing::ElementsAre;
using xmlgen_test::EmptyRoot;
using xmlgen_test::RootChildren;
using xmlgen_test::Serialised;

// The acquisition element with the generator's microscope configuration,
// as text.
std::string AcquisitionText(const CNOXXmlGenerator& generator)
{
    // The generator adds its nodes below the element passed as second argument, so the root plays
    // the acquisition that holds the configuration. The text starts at the acquisition itself,
    // which the readers in the round-trip test have to accept as well as one a level deeper.
    const XmlGeneratorParser parser = EmptyRoot("commonimage:acquisition");
    generator.AddNodeMicroscopeConfiguration(parser->getDocument(), parser->getDocument()->getDocumentElement());
    return Serialised(*parser);
}

// Returns one outline string for each child of the acquisition. In an outline, braces hold child
// elements, square brackets hold attributes and an equals sign precedes a value, so a change in
// order, nesting or value shows up as a string difference. Parsing the text again compares what a
// reader of the XML meets, not the nodes in memory.
std::vector<std::string> Configuration(const CNOXXmlGenerator& generator)
{
    const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(AcquisitionText(generator));
    return RootChildren(*parser);
}

// Numbers appear with the value 0, while text fields such as a name are missing because an empty
// text yields no element. The three rectangles are written with all four attributes even when
// nothing was set, listed here by attribute name and not in the order of the rectangle's members.
const char kFreshProductData[] =
    "root:productData{wsiCommonparam:sampleInfo{wsiCommonparam:age=0} wsiCommonparam:scanInfo{"
    "wsiCommonparam:shotCount=0} wsiCommonparam:macroImageInfo{wsiCommonparam:scanArea[height=0 width=0 x=0 y=0] "
    "wsiCommonparam:slideArea[height=0 width=0 x=0 y=0] wsiCommonparam:labelArea[height=0 width=0 x=0 y=0]}}";

TEST(XmlGeneratorConfigurationBuild, FreshGeneratorWritesPositionCalibrationsAndProductData)
{
    EXPECT_THAT(Configuration(CNOXXmlGenerator()),
                ElementsAre(std::string("commonimage:microscopeConfiguration{commonimage:xyStagePosition[x=0 y=0] "
                                        "commonimage:pixelCalibration{commonparam:x=0 commonparam:y=0 commonparam:z=0} "
                                        "commonimage:userPixelCalibration{commonparam:x=0 commonparam:y=0 "
                                        "commonparam:z=0} ") +
                            kFreshProductData + "}"));
}

// A lens counts as set when its name is not empty or its magnification differs from 0. The first
// row fills in the other four values and still gets no element; the second has just a name and
// gets one with zeros, without the empty immersion.
TEST(XmlGeneratorConfigurationBuild, ObjectiveLensOnlyWithANameOrMagnification)
{
    const struct {
        const char* what;
        // Initialisers run name, magnification, naValue, wdValue, immersion, refraction, the order
        // in which the elements are written. NaN compares unequal to 0, so the last row counts as
        // having a magnification.
        CObjectiveLensData lens;
        const char* outline;  // "" when no lens element
    } cases[] = {
        {"unset", {"", 0.0, 0.95, 2.0, "Oil", 1.5}, ""},
        {"name only", {"UPlan", 0.0, 0.0, 0.0, "", 0.0},
         "commonimage:objectiveLens{opticalelement:name=UPlan opticalelement:magnification=0 "
         "opticalelement:naValue=0 opticalelement:wdValue=0 opticalelement:refraction=0}"},
        {"full", {"UPlan", 20.0, 0.95, 0.18, "Oil", 1.518},
         "commonimage:objectiveLens{opticalelement:name=UPlan opticalelement:magnification=20 "
         "opticalelement:naValue=0.95 opticalelement:wdValue=0.18 opticalelement:immersion=Oil "
         "opticalelement:refraction=1.518}"},
        {"NaN magnification", {"", std::nan(""), 0.0, 0.0, "", 0.0},
         "commonimage:objectiveLens{opticalelement:magnification=nan opticalelement:naValue=0 "
         "opticalelement:wdValue=0 opticalelement:refraction=0}"},
    };
    for (const auto& c : cases) {
        CNOXXmlGenerator generator;
        generator.SetObjectiveLens(c.lens);
        generator.SetXyStagePosition({-120, 35});
        const std::string configuration = Configuration(generator).front();
        // The stage position must follow the lens directly, or open the configuration when there
        // is no lens; the separating space is therefore added only with a lens. Later parts of the
        // configuration are left out of the comparison.
        const std::string expected = std::string("commonimage:microscopeConfiguration{") + c.outline +
                                     (*c.outline ? " " : "") + "commonimage:xyStagePosition[x=-120 y=35]";
        EXPECT_EQ(configuration.substr(0, expected.size()), expected) << c.what;
    }
}

TEST(XmlGeneratorWsiBuild, SampleScanAndMacroRecordsInElementOrder)
{
    CNOXXmlGenerator generator;
    CWsiCommonparam_SampleInfo& sample = generator.GetSampleInfo();
    // The members run age, name, sex, barcodeId, caseId, hospitalName, manualBarcodeIdInput,
    // tissue, staining and two flags. The writer puts manualBarcodeIdInput before hospitalName,
    // and the two flags leave no element. manualBarcodeIdInput is a text, which is why its true
    // stands in quotes.
    sample = {42, "N", "F", "B1", "C2", "Hosp", "true", "Liver", "HE", true, true};
    CWsiCommonparam_ScanInfo& scan = generator.GetScanInfo();
    scan.fileName = "f.nox";
    scan.userName = "u";
    scan.deviceId = "d";
    scan.shotCount = 3;
    CWsiCommonparam_MacroImageInfo& macro = generator.GetMacroImageInfo();
    // x and y are held in 64 bits but come out as their low 32 bits, read as a signed number:
    // 4294967297 becomes 1 and 4294967295 becomes -1. The slide area is left unset and is still
    // expected, with zeros.
    macro.scanArea = {(1ull << 32) + 1, (1ull << 32) - 1, 7, 8};
    macro.labelArea = {1, 2, 3, 4};

    const XmlGeneratorParser parser = EmptyRoot("commonimage:microscopeConfiguration");
    generator.AddNodeWsiCommonProperties(parser->getDocument(), parser->getDocument()->getDocumentElement());
    EXPECT_THAT(RootChildren(*parser),
                ElementsAre("root:productData{wsiCommonparam:sampleInfo{wsiCommonparam:age=42 wsiCommonparam:name=N "
                            "wsiCommonparam:sex=F wsiCommonparam:barcodeId=B1 wsiCommonparam:caseId=C2 "
                            "wsiCommonparam:manualBarcodeIdInput=true wsiCommonparam:hospitalName=Hosp "
                            "wsiCommonparam:tissue=Liver wsiCommonparam:staining=HE} wsiCommonparam:scanInfo{"
                            "wsiCommonparam:fileName=f.nox wsiCommonparam:userName=u wsiCommonparam:deviceId=d "
                            "wsiCommonparam:shotCount=3} wsiCommonparam:macroImageInfo{wsiCommonparam:scanArea["
                            "height=8 width=7 x=1 y=-1] wsiCommonparam:slideArea[height=0 width=0 x=0 y=0] "
                            "wsiCommonparam:labelArea[height=4 width=3 x=1 y=2]}}"));
}

// Wraps the records in the path the readers follow: image properties, acquisition, microscope
// configuration, product data. The prefixes are not declared in this text, and the parser still
// has to accept it.
std::string ImageProperties(const std::string& productData)
{
    return "<commonimage:imageProperties><commonimage:acquisition><commonimage:microscopeConfiguration>"
           "<root:productData>" +
           productData + "</root:productData></commonimage:microscopeConfiguration></commonimage:acquisition>"
                         "</commonimage:imageProperties>";
}

// Each reader looks for its own record in the same text. The order of the calls shows in the
// tests, because keys are added to one list and the expected lists give sample keys first, then
// scan, then macro.
void ReadAllWsi(CNOXXmlGenerator& generator, const std::string& xml)
{
    const auto length = static_cast<int32_t>(xml.size());
    generator.ReadWsiCommonparamSampleInfo(xml.data(), length);
    generator.ReadWsiCommonparamScanInfo(xml.data(), length);
    generator.ReadWsiCommonparamMacroImageInfo(xml.data(), length);
}

TEST(XmlGeneratorWsiRead, FreshSectionReadsBackFoundWithItsKeys)
{
    CNOXXmlGenerator writer;
    CNOXXmlGenerator reader;
    ReadAllWsi(reader, AcquisitionText(writer));
    EXPECT_TRUE(reader.GetSampleInfo().found);
    EXPECT_TRUE(reader.GetScanInfo().found);
    EXPECT_TRUE(reader.GetMacroImageInfo().found);
    // The keys match the elements a new generator writes. Text fields add no key even when they
    // are present, as the next test shows with its filled name and file name.
    EXPECT_THAT(reader.GetPropertyKeyPresenceList().Entries(),
                ElementsAre("SampleInfo_age", "ScanInfo_shotCount", "MacroImageInfo_scanArea",
                            "MacroImageInfo_slideArea", "MacroImageInfo_labelArea"));
    EXPECT_TRUE(reader.isPropertyKeyPresent(L"SampleInfo", L"age"));
    EXPECT_TRUE(reader.isPropertyKeyPresent(L"ScanInfo", L"shotCount"));
    EXPECT_EQ(reader.GetSampleInfo().name, "");
    EXPECT_EQ(reader.GetScanInfo().fileName, "");
}

TEST(XmlGeneratorWsiRead, EveryFieldAndItsEdges)
{
    CNOXXmlGenerator generator;
    // These starting values show which members a partly filled element touches: the slide area in
    // the text gives just x and width.
    generator.GetMacroImageInfo().slideArea = {10, 20, 30, 40};
    ReadAllWsi(generator,
               ImageProperties(
                   "<wsiCommonparam:sampleInfo><wsiCommonparam:age>old</wsiCommonparam:age>"
                   "<wsiCommonparam:name>N</wsiCommonparam:name><wsiCommonparam:sex>M</wsiCommonparam:sex>"
                   "<wsiCommonparam:barcodeId>B</wsiCommonparam:barcodeId><wsiCommonparam:caseId>C</wsiCommonparam:caseId>"
                   "<wsiCommonparam:manualBarcodeIdInput>false</wsiCommonparam:manualBarcodeIdInput>"
                   "<wsiCommonparam:hospitalName>H</wsiCommonparam:hospitalName>"
                   "<wsiCommonparam:tissue>T</wsiCommonparam:tissue><wsiCommonparam:staining>S</wsiCommonparam:staining>"
                   "</wsiCommonparam:sampleInfo>"
                   "<wsiCommonparam:scanInfo><wsiCommonparam:fileName>F</wsiCommonparam:fileName>"
                   "<wsiCommonparam:userName>U</wsiCommonparam:userName><wsiCommonparam:deviceId>D</wsiCommonparam:deviceId>"
                   "<wsiCommonparam:shotCount>12x</wsiCommonparam:shotCount></wsiCommonparam:scanInfo>"
                   "<wsiCommonparam:macroImageInfo><wsiCommonparam:slideArea x=\"5\" width=\"-1\"/>"
                   "<wsiCommonparam:labelArea/></wsiCommonparam:macroImageInfo>"));
    const CWsiCommonparam_SampleInfo& sample = generator.GetSampleInfo();
    // The text old has no leading digits, so it reads as 0, and the key for age is recorded all
    // the same.
    EXPECT_EQ(sample.age, 0);
    EXPECT_EQ(sample.name + sample.sex + sample.barcodeId + sample.caseId + sample.manualBarcodeIdInput +
                  sample.hospitalName + sample.tissue + sample.staining,
              "NMBCfalseHTS");
    const CWsiCommonparam_ScanInfo& scan = generator.GetScanInfo();
    EXPECT_EQ(scan.fileName + scan.userName + scan.deviceId, "FUD");
    // Reading ends at the first character that is not part of the number, so 12x gives 12.
    EXPECT_EQ(scan.shotCount, 12);
    const tagCMN_RECT& slide = generator.GetMacroImageInfo().slideArea;
    EXPECT_EQ(slide.x, 5u);
    // A missing attribute keeps the value the member had, here 20 for y and 40 for the height.
    EXPECT_EQ(slide.y, 20u);
    // The text -1 goes into an unsigned 64-bit member and wraps to its largest value.
    EXPECT_EQ(slide.width, std::numeric_limits<uint64_t>::max());
    EXPECT_EQ(slide.height, 40u);
    // An area counts as present once its element exists, even without attributes, which is why
    // labelArea has a key. The text holds no scanArea, so that key is absent.
    EXPECT_THAT(generator.GetPropertyKeyPresenceList().Entries(),
                ElementsAre("SampleInfo_age", "ScanInfo_shotCount", "MacroImageInfo_slideArea",
                            "MacroImageInfo_labelArea"));
}

TEST(XmlGeneratorWsiRead, EachRecordIsReadOnceFromTheFirstTextThatHoldsIt)
{
    CNOXXmlGenerator generator;
    ReadAllWsi(generator, ImageProperties("<wsiCommonparam:sampleInfo><wsiCommonparam:age>5</wsiCommonparam:age>"
                                          "</wsiCommonparam:sampleInfo>"));
    EXPECT_TRUE(generator.GetSampleInfo().found);
    EXPECT_FALSE(generator.GetScanInfo().found);
    EXPECT_FALSE(generator.GetMacroImageInfo().found);
    EXPECT_FALSE(generator.isPropertyKeyPresent(L"ScanInfo", L"shotCount"));

    // The second text offers a new age and, for the first time, scan data. The sample record is
    // already found, so its 9 is ignored and 5 stays; the scan record was still open, so its 4 is
    // taken.
    ReadAllWsi(generator, ImageProperties("<wsiCommonparam:sampleInfo><wsiCommonparam:age>9</wsiCommonparam:age>"
                                          "</wsiCommonparam:sampleInfo><wsiCommonparam:scanInfo><wsiCommonparam:"
                                          "shotCount>4</wsiCommonparam:shotCount></wsiCommonparam:scanInfo>"));
    EXPECT_EQ(generator.GetSampleInfo().age, 5);
    EXPECT_TRUE(generator.GetScanInfo().found);
    EXPECT_EQ(generator.GetScanInfo().shotCount, 4);
    EXPECT_THAT(generator.GetPropertyKeyPresenceList().Entries(),
                ElementsAre("SampleInfo_age", "ScanInfo_shotCount"));

    // Elements outside the expected path are not records.
    CNOXXmlGenerator other;
    ReadAllWsi(other, "<x><root:productData><wsiCommonparam:scanInfo/></root:productData></x>");
    EXPECT_FALSE(other.GetScanInfo().found);
}

TEST(XmlGeneratorConfigurationRead, CalibrationsAndStagePosition)
{
    // A row gives the state after reading, starting from a stage position of 7 and 8. Reading puts
    // 1 in place of calibration values that the text does not give, whereas a stage position
    // without attributes keeps its 7 and 8.
    const struct {
        const char* what;
        const char* children;
        CPixelCalibrationData pixel;
        CPixelCalibrationData user;
        CXYStagePositionData stage;
        // Keys follow the order of the elements in the text, so the user calibration leads in the
        // row where it stands first. One calibration element records all three axis keys, even
        // when it is empty.
        std::vector<std::string> keys;
    } cases[] = {
        {"neither calibration", "", {1, 1, 1}, {1, 1, 1}, {7, 8}, {}},
        {"empty calibration", "<commonimage:pixelCalibration/>", {1, 1, 1}, {1, 1, 1}, {7, 8},
         {"PixelCalibration_x", "PixelCalibration_y", "PixelCalibration_z"}},
        {"values",
         "<commonimage:userPixelCalibration><commonparam:y>0,25</commonparam:y></commonimage:userPixelCalibration>"
         "<commonimage:pixelCalibration><commonparam:x>0.5</commonparam:x><commonparam:z>2</commonparam:z>"
         "</commonimage:pixelCalibration><commonimage:xyStagePosition x=\"-120\" y=\"35abc\"/>",
         {0.5, 1, 2},
         {1, 0.25, 1},
         {-120, 35},
         {"UserPixelCalibration_x", "UserPixelCalibration_y", "UserPixelCalibration_z", "PixelCalibration_x",
          "PixelCalibration_y", "PixelCalibration_z", "XYStagePosition_position"}},
        {"stage without attributes", "<commonimage:xyStagePosition/>", {1, 1, 1}, {1, 1, 1}, {7, 8},
         {"XYStagePosition_position"}},
    };
    for (const auto& c : cases) {
        CNOXXmlGenerator generator;
        generator.SetXyStagePosition({7, 8});
        const std::string xml = std::string("<commonimage:acquisition><commonimage:microscopeConfiguration>") +
                                c.children + "</commonimage:microscopeConfiguration></commonimage:acquisition>";
        generator.ReadMicroscopeConfiguration(xml.data(), static_cast<int32_t>(xml.size()));
        const auto& pixel = generator.GetPixelCalibration();
        const auto& user = generator.GetUserPixelCalibration();
        EXPECT_EQ(std::vector<double>({pixel.x, pixel.y, pixel.z}), std::vector<double>({c.pixel.x, c.pixel.y, c.pixel.z}))
            << c.what;
        EXPECT_EQ(std::vector<double>({user.x, user.y, user.z}), std::vector<double>({c.user.x, c.user.y, c.user.z}))
            << c.what;
        EXPECT_EQ(generator.GetXyStagePosition().x, c.stage.x) << c.what;
        EXPECT_EQ(generator.GetXyStagePosition().y, c.stage.y) << c.what;
        EXPECT_EQ(generator.GetPropertyKeyPresenceList().Entries(), c.keys) << c.what;
    }

    CNOXXmlGenerator untouched;
    const std::string noAcquisition = "<commonimage:microscopeConfiguration/>";
    untouched.ReadMicroscopeConfiguration(noAcquisition.data(), static_cast<int32_t>(noAcquisition.size()));
    // Without an acquisition nothing is read, and the calibration stays at 0 instead of receiving
    // the 1 that a found configuration sets.
    EXPECT_EQ(untouched.GetPixelCalibration().x, 0.0);
}

// Unlike a calibration, which records its three keys together, the lens records a key for each
// child element it meets. They come in text order: immersion stands before na here, although the
// writer puts it later. The keys use the short forms na and wd, not the element names naValue and
// wdValue.
TEST(XmlGeneratorConfigurationRead, ObjectiveLensKeysOnlyForTheElementsMet)
{
    const struct {
        const char* children;
        std::vector<std::string> keys;
    } cases[] = {
        {"<opticalelement:naValue>0.95</opticalelement:naValue>", {"ObjectiveLensInfo_na"}},
        {"<opticalelement:name>UPlan</opticalelement:name><opticalelement:magnification>20</opticalelement:"
         "magnification><opticalelement:immersion>Oil</opticalelement:immersion><opticalelement:naValue>0.95"
         "</opticalelement:naValue><opticalelement:wdValue>0,18</opticalelement:wdValue><opticalelement:refraction>"
         "1.5</opticalelement:refraction>",
         {"ObjectiveLensInfo_name", "ObjectiveLensInfo_magnification", "ObjectiveLensInfo_immersion",
          "ObjectiveLensInfo_na", "ObjectiveLensInfo_wd", "ObjectiveLensInfo_refraction"}},
    };
    for (const auto& c : cases) {
        CNOXXmlGenerator generator;
        // The root is called a, so this reader must not depend on the root's name; the
        // configuration stands directly below it.
        const std::string xml = std::string("<a><commonimage:microscopeConfiguration><commonimage:objectiveLens>") +
                                c.children + "</commonimage:objectiveLens></commonimage:microscopeConfiguration></a>";
        generator.ReadObjectiveLensInfo(xml.data(), static_cast<int32_t>(xml.size()));
        EXPECT_EQ(generator.GetPropertyKeyPresenceList().Entries(), c.keys) << c.children;
        EXPECT_EQ(generator.GetObjectiveLens().naValue, 0.95);
    }
    CNOXXmlGenerator generator;
    const std::string xml = "<a><commonimage:microscopeConfiguration><commonimage:objectiveLens>"
                            "<opticalelement:name>UPlan</opticalelement:name><opticalelement:wdValue>0,18"
                            "</opticalelement:wdValue></commonimage:objectiveLens>"
                            "</commonimage:microscopeConfiguration></a>";
    generator.ReadObjectiveLensInfo(xml.data(), static_cast<int32_t>(xml.size()));
    EXPECT_EQ(generator.GetObjectiveLens().name, "UPlan");
    // The comma in 0,18 is read as a decimal point, giving the same double as the literal.
    EXPECT_EQ(generator.GetObjectiveLens().wdValue, 0.18);
}

TEST(XmlGeneratorConfigurationModel, ImagingAreaHoldsTheOpticalZoom)
{
    CNOXXmlGenerator generator;
    EXPECT_EQ(generator.GetImagingAreaData().zoom, 0.0);
    generator.SetImagingAreaData({2.5});
    EXPECT_EQ(generator.GetImagingAreaData().zoom, 2.5);
}

}  // namespace
