// HDR settings and the industrial parameters read from product data.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "NOXAccessor/tests/XmlGeneratorOutline.h"
#include "tests/support/LogCapture.h"

namespace {

using testing::ElementsAre;
using vordal::test::LogCapture;
using xmlgen_test::EmptyRoot;
using xmlgen_test::RootChildren;

// Wraps a body in the acquisition element. The prefixes are left undeclared, so the readers must
// match elements by qualified name.
std::string Text(const std::string& acquisitionBody)
{
    return "<r><commonimage:acquisition>" + acquisitionBody + "</commonimage:acquisition></r>";
}

// Lets the tests name the reader under test as a pointer to member function, and passes the text
// as pointer and length in the form the readers take.
void Read(void (CNOXXmlGenerator::*reader)(const char*, int32_t), CNOXXmlGenerator& generator,
          const std::string& text)
{
    (generator.*reader)(text.data(), static_cast<int32_t>(text.size()));
}

// The keys in the order they were recorded, with duplicates. The reference points into the
// generator, so it shows later reads too and must not outlive the generator.
const std::vector<std::string>& Keys(const CNOXXmlGenerator& generator)
{
    return generator.GetPropertyKeyPresenceList().Entries();
}

// A camera image of an industrial microscope, as another writer stores it.
const std::string kCameraText = Text(
    "<commonimage:imagingParam><root:productData>"
    "<trmCameraparam:lightParam><trmCameraparam:colorBrightnessValue>42.5</trmCameraparam:colorBrightnessValue>"
    "</trmCameraparam:lightParam>"
    "<trmCommonparam:intensity ChannelId=\"ch1\"><trmCommonparam:max>4095</trmCommonparam:max>"
    "<trmCommonparam:min>12</trmCommonparam:min></trmCommonparam:intensity>"
    "<trmCommonparam:intensity><trmCommonparam:max>1</trmCommonparam:max></trmCommonparam:intensity>"
    "<trmCommonparam:intensity ChannelId=\"ch2\"><trmCommonparam:max>7</trmCommonparam:max></trmCommonparam:intensity>"
    "<trmCommonparam:intensity ChannelId=\"ch2\"><trmCommonparam:max>8</trmCommonparam:max></trmCommonparam:intensity>"
    "<trmCommonparam:intensity ChannelId=\"ch3\"/>"
    "<trmCommonparam:extendSetting><trmCommonparam:heightImageSetting>"
    "<trmLsmparam:shadingCorrection>true</trmLsmparam:shadingCorrection>"
    "<trmLsmparam:saturationCorrectionLevel>3</trmLsmparam:saturationCorrectionLevel>"
    "<trmLsmparam:opticalLimitationFilter>On</trmLsmparam:opticalLimitationFilter>"
    "<trmLsmparam:opticalLimitationFilterLevel>-2</trmLsmparam:opticalLimitationFilterLevel>"
    "<trmCommonparam:autoExtendEnabled>false</trmCommonparam:autoExtendEnabled>"
    "</trmCommonparam:heightImageSetting></trmCommonparam:extendSetting>"
    "<trmCommonparam:imageCommon><trmLsmparam:conforcalLevel>0.75</trmLsmparam:conforcalLevel>"
    "<trmCommonparam:dicEnabled>On</trmCommonparam:dicEnabled>"
    "<trmCommonparam:acquisitionMode>Fine</trmCommonparam:acquisitionMode></trmCommonparam:imageCommon>"
    "</root:productData>"
    "<lsmparam:method><lsmparam:integration><commonparam:type>Line</commonparam:type>"
    "<commonparam:count>3</commonparam:count></lsmparam:integration>"
    "<cameraparam:integration><commonparam:type>Frame</commonparam:type><commonparam:count>7</commonparam:count>"
    "</cameraparam:integration></lsmparam:method></commonimage:imagingParam>"
    "<commonimage:microscopeConfiguration><root:productData><trmCommonimage:beamSetting>"
    "<trmCommonimage:beamExpander>x2</trmCommonimage:beamExpander></trmCommonimage:beamSetting>"
    "<trmCommonimage:dailyCheck><trmCommonimage:lensTypeId>L50</trmCommonimage:lensTypeId>"
    "<trmCommonimage:revolverNumber>4</trmCommonimage:revolverNumber>"
    "<trmCommonimage:xyComment>ok</trmCommonimage:xyComment><trmCommonimage:zComment>z ok</trmCommonimage:zComment>"
    "<trmCommonimage:x><trmCommonimage:count>10</trmCommonimage:count><trmCommonimage:sigma3>0.25"
    "</trmCommonimage:sigma3><trmCommonimage:judge>OK</trmCommonimage:judge></trmCommonimage:x>"
    "<trmCommonimage:y><trmCommonimage:zoom>2</trmCommonimage:zoom><trmCommonimage:zRange>1.5</trmCommonimage:zRange>"
    "</trmCommonimage:y>"
    "<trmCommonimage:z><trmCommonimage:mode>Auto</trmCommonimage:mode></trmCommonimage:z>"
    "</trmCommonimage:dailyCheck></root:productData></commonimage:microscopeConfiguration>");

// Checks the element order and which settings are left out when unset. A fresh generator writes
// ten numbers as 0 but neither hdrCorrectionType nor hdrMode, the two text settings, which are
// empty then.
TEST(XmlGeneratorHdrBuild, FreshAndFilledSettings)
{
    // The node is added to an empty root, so what RootChildren returns comes from AddNodeCcdHdr
    // alone.
    const auto build = [](const CNOXXmlGenerator& generator) {
        const XmlGeneratorParser parser = EmptyRoot();
        generator.AddNodeCcdHdr(parser->getDocument(), parser->getDocument()->getDocumentElement());
        return RootChildren(*parser);
    };
    EXPECT_THAT(build(CNOXXmlGenerator()),
                ElementsAre("trmCameraparam:ccdHdr{trmCameraparam:imageTrimmingSizeX=0 "
                            "trmCameraparam:imageTrimmingSizeY=0 trmCameraparam:colorLedLevel=0 "
                            "trmCameraparam:hdrBrightnessLevel=0 trmCameraparam:hdrTextureLevel=0 "
                            "trmCameraparam:hdrContrastLevel=0 trmCameraparam:hdrSaturationLevel=0 "
                            "trmCameraparam:hdrMeanBase=0 trmCameraparam:hdrUpperLimit=0 "
                            "trmCameraparam:hdrLowerLimit=0}"));
    CNOXXmlGenerator generator;
    // The initialiser is positional, so its order has to follow the fields of the structure. The
    // numbers are all different, which makes two swapped settings visible; fractions and a
    // negative limit check the number format.
    generator.SetHdrInfoData({640, 480, "Linear", "High", 1.5, 2, 3, 4, 5, 6.25, 250, -5});
    EXPECT_THAT(build(generator),
                ElementsAre("trmCameraparam:ccdHdr{trmCameraparam:imageTrimmingSizeX=640 "
                            "trmCameraparam:imageTrimmingSizeY=480 trmCameraparam:hdrCorrectionType=Linear "
                            "trmCameraparam:hdrMode=High trmCameraparam:colorLedLevel=1.5 "
                            "trmCameraparam:hdrBrightnessLevel=2 trmCameraparam:hdrTextureLevel=3 "
                            "trmCameraparam:hdrContrastLevel=4 trmCameraparam:hdrSaturationLevel=5 "
                            "trmCameraparam:hdrMeanBase=6.25 trmCameraparam:hdrUpperLimit=250 "
                            "trmCameraparam:hdrLowerLimit=-5}"));
}

// Reads the camera text, whose five intensity elements cover a channel with both values, one
// without id, a repeated channel and one without values.
TEST(XmlGeneratorIndustryRead, InfoFromLightIntensityIntegrationAndBeam)
{
    CNOXXmlGenerator generator;
    // Has to exist before the read, as the message counted below is logged during it.
    LogCapture log;
    Read(&CNOXXmlGenerator::ReadIndustryInfo, generator, kCameraText);
    EXPECT_EQ(log.Count(L"INDUSTRY_IntensityInfo:: pAttr is NULL for channelID"), 1u);
    const CINDUSTRY_Info& info = generator.GetIndustryInfo();
    EXPECT_DOUBLE_EQ(info.colorBrightnessValue, 42.5);
    EXPECT_EQ(info.integrationType, "Frame");  // the later integration wins
    EXPECT_EQ(info.integrationCount, 7);
    // The beam expander lies under the microscope configuration and not under the imaging
    // parameters, so one call has to visit both branches.
    EXPECT_EQ(info.beamExpander, "x2");
    const auto& intensities = generator.GetIntesityInfo();
    ASSERT_EQ(intensities.size(), 2u);  // ch3 had no values
    EXPECT_EQ(intensities.at("ch1").intensityMax, 4095);
    EXPECT_EQ(intensities.at("ch1").intensityMin, 12);
    // Channel ch2 occurs twice with 7 and 8; the later element replaces the earlier one and no
    // second entry is made.
    EXPECT_EQ(intensities.at("ch2").intensityMax, 8);
    // Keys count readings and not results: five intensity elements give four pairs of keys but two
    // map entries, and the two integrations leave two pairs although only the last one's values
    // remain.
    EXPECT_THAT(Keys(generator),
                ElementsAre("INDUSTRY_CameraBrightness_ColorBrightnessValue", "INDUSTRY_IntensityInfo_IntensityMax",
                            "INDUSTRY_IntensityInfo_IntensityMin", "INDUSTRY_IntensityInfo_IntensityMax",
                            "INDUSTRY_IntensityInfo_IntensityMin", "INDUSTRY_IntensityInfo_IntensityMax",
                            "INDUSTRY_IntensityInfo_IntensityMin", "INDUSTRY_IntensityInfo_IntensityMax",
                            "INDUSTRY_IntensityInfo_IntensityMin", "IntegrationParam_count", "IntegrationParam_type",
                            "IntegrationParam_count", "IntegrationParam_type", "INDUSTRY_BeamExpander_BeamExpander"));
}

// In the camera text the light parameter comes before the intensities. Here an intensity without
// id comes first, and it must be logged and skipped without ending the walk over its siblings.
TEST(XmlGeneratorIndustryRead, IntensityWithoutChannelIdDoesNotHideTheLightParameter)
{
    CNOXXmlGenerator generator;
    LogCapture log;
    Read(&CNOXXmlGenerator::ReadIndustryInfo, generator,
         Text("<commonimage:imagingParam><root:productData><trmCommonparam:intensity/>"
              "<trmCameraparam:lightParam><trmCameraparam:colorBrightnessValue>3</trmCameraparam:colorBrightnessValue>"
              "</trmCameraparam:lightParam></root:productData></commonimage:imagingParam>"));
    EXPECT_EQ(log.Count(L"INDUSTRY_IntensityInfo:: pAttr is NULL for channelID"), 1u);
    EXPECT_DOUBLE_EQ(generator.GetIndustryInfo().colorBrightnessValue, 3.0);
}

// The reader remembers success in heightSettingsRead: a text without settings leaves it false so
// that a later text can still be read, and a text with settings closes it.
TEST(XmlGeneratorIndustryRead, HeightSettingsReadOnceTheirDataWasMet)
{
    CNOXXmlGenerator generator;
    // The product data holds just a line break. Its text node is a child in the DOM, but must not
    // be taken for settings.
    const std::string empty = Text("<commonimage:imagingParam><root:productData>\n</root:productData>"
                                   "</commonimage:imagingParam>");
    Read(&CNOXXmlGenerator::ReadIndustryHeightSettings, generator, empty);
    EXPECT_FALSE(generator.GetIndustryHeightSettings().heightSettingsRead);
    EXPECT_TRUE(Keys(generator).empty());

    Read(&CNOXXmlGenerator::ReadIndustryHeightSettings, generator, kCameraText);
    // A reference to the generator's own settings, not a copy.
    const CINDUSTRY_HeightSettings& height = generator.GetIndustryHeightSettings();
    EXPECT_TRUE(height.heightSettingsRead);
    EXPECT_EQ(height.shadingCorrection, "true");
    EXPECT_EQ(height.saturationCorrectionLevel, 3);
    EXPECT_EQ(height.opticalLimitationFilter, "On");
    EXPECT_EQ(height.opticalLimitationFilterLevel, -2);
    EXPECT_EQ(height.autoExtendEnabled, "false");
    EXPECT_EQ(height.acquisitionMode, "Fine");
    // The same call also fills the industry info: the conforcal level and the DIC setting come
    // from imageCommon and are stored there and not with the height settings.
    EXPECT_DOUBLE_EQ(generator.GetIndustryInfo().conforcalRatio, 0.75);
    EXPECT_EQ(generator.GetIndustryInfo().dic, "On");
    // A key does not prove that its element was in the text: the camera text has no element for
    // dark correction, yet both of its keys are recorded. The order is fixed, so a new key has to
    // go in at its place.
    EXPECT_THAT(Keys(generator),
                ElementsAre("INDUSTRY_ShaddingCorrection_ShaddingEnabled",
                            "INDUSTRY_HeightImageSetting_FieldCurvatureCorrection",
                            "INDUSTRY_HeightImageSetting_SaturationCorrection",
                            "INDUSTRY_HeightImageSetting_SaturationCorrectionLevel",
                            "INDUSTRY_HeightImageSetting_DarkCorrection",
                            "INDUSTRY_HeightImageSetting_DarkCorrectionLevel",
                            "INDUSTRY_HeightImageSetting_OpticalLimitationFilter",
                            "INDUSTRY_HeightImageSetting_OpticalLimitationCutoffValue",
                            "INDUSTRY_HeightSetting_autoExtendEnabled",
                            "INDUSTRY_HeightSetting_manualExtendRangeSetMode",
                            "INDUSTRY_HeightSetting_autoExtendAcquisitionMode",
                            "INDUSTRY_ConforcalRatio_ConforcalRatio", "INDUSTRY_DicInfo_dic",
                            "INDUSTRY_HeightSetting_acquisitionMode"));
    // Once read, a different text is not parsed (not even a broken one).
    Read(&CNOXXmlGenerator::ReadIndustryHeightSettings, generator, "<broken");
    // The value from the camera text is still there after the broken text, because the reader
    // returned before parsing it.
    EXPECT_EQ(generator.GetIndustryHeightSettings().acquisitionMode, "Fine");
}

// The daily check records a single key, the one for the lens type, whatever else it reads. Whether
// a read records it again depends on the axis results already held.
TEST(XmlGeneratorIndustryRead, DailyCheckAxesAndItsOneKey)
{
    CNOXXmlGenerator generator;
    // An x axis without children yields no result, so the map stays empty after this text.
    const std::string childless = Text(
        "<commonimage:microscopeConfiguration><root:productData><trmCommonimage:dailyCheck><trmCommonimage:x/>"
        "</trmCommonimage:dailyCheck></root:productData></commonimage:microscopeConfiguration>");
    Read(&CNOXXmlGenerator::ReadIndustryDailyCheckInfo, generator, childless);
    Read(&CNOXXmlGenerator::ReadIndustryDailyCheckInfo, generator, childless);
    EXPECT_TRUE(generator.GetIndustryDailyCheckInfo().axisResults.empty());
    // Two reads, two keys: as long as no axis result is stored, the reader goes through the text
    // again each time.
    EXPECT_THAT(Keys(generator), ElementsAre("INDUSTRY_DailyCheck_lensTypeId", "INDUSTRY_DailyCheck_lensTypeId"));

    Read(&CNOXXmlGenerator::ReadIndustryDailyCheckInfo, generator, kCameraText);
    const CINDUSTRY_DailyCheck& check = generator.GetIndustryDailyCheckInfo();
    EXPECT_EQ(check.lensTypeId, "L50");
    EXPECT_EQ(check.revolverNumber, 4);
    EXPECT_EQ(check.xyComment, "ok");
    EXPECT_EQ(check.zComment, "z ok");
    // Results are stored under the qualified element name, so a lookup needs "trmCommonimage:x"
    // and not "x".
    ASSERT_EQ(check.axisResults.size(), 3u);
    EXPECT_EQ(check.axisResults.at("trmCommonimage:x").count, 10);
    EXPECT_DOUBLE_EQ(check.axisResults.at("trmCommonimage:x").sigma3, 0.25);
    EXPECT_EQ(check.axisResults.at("trmCommonimage:x").judge, "OK");
    // Each axis in the text sets different fields: x has count, sigma3 and judge, y has zoom and
    // zRange, z has mode. Together they cover the fields without repeating them.
    EXPECT_EQ(check.axisResults.at("trmCommonimage:y").zoom, 2);
    EXPECT_DOUBLE_EQ(check.axisResults.at("trmCommonimage:y").zRange, 1.5);
    EXPECT_EQ(check.axisResults.at("trmCommonimage:z").mode, "Auto");
    // Two keys from the childless reads and one from the camera text.
    EXPECT_EQ(Keys(generator).size(), 3u);
    Read(&CNOXXmlGenerator::ReadIndustryDailyCheckInfo, generator, kCameraText);
    // Still three: once axis results are held, another read of the same text records nothing more.
    EXPECT_EQ(Keys(generator).size(), 3u);
}

}  // namespace
