// Camera parameters: the ten builders and the two readers.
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

using Builder = void (CNOXXmlGenerator::*)(xercesc::DOMDocument*, xercesc::DOMElement*) const;

// Calls one builder through a member pointer on an empty root, so all builders with this signature
// share one path. An empty result means that the builder added no element.
std::vector<std::string> Built(const CNOXXmlGenerator& generator, Builder builder)
{
    // Owns the document the builder writes into; the outlines are made before it goes out of
    // scope.
    const XmlGeneratorParser parser = EmptyRoot();
    (generator.*builder)(parser->getDocument(), parser->getDocument()->getDocumentElement());
    return RootChildren(*parser);
}

// Puts the given elements at the place where both camera readers look for them,
// acquisition/imagingParam. The body is inserted as it is, so it must be well-formed XML, or the
// parse fails.
std::string Text(const std::string& imagingParamBody)
{
    return "<r><commonimage:acquisition><commonimage:imagingParam>" + imagingParamBody +
           "</commonimage:imagingParam></commonimage:acquisition></r>";
}

// Passes the length explicitly, as the readers take a pointer and a size. The text needs to live
// just for the call, so temporaries are fine as arguments.
void Read(void (CNOXXmlGenerator::*reader)(const char*, int32_t), CNOXXmlGenerator& generator,
          const std::string& text)
{
    (generator.*reader)(text.data(), static_cast<int32_t>(text.size()));
}

// The zoom element depends on a flag, not on the value, because zero could not be told from "not
// given". The element goes directly under the root, with no wrapper.
TEST(XmlGeneratorCameraBuild, ZoomMagnificationWithOneDecimalOnlyWhenGiven)
{
    CNOXXmlGenerator generator;
    EXPECT_TRUE(Built(generator, &CNOXXmlGenerator::AddNodeCameraparamImageCommon).empty());
    // One decimal is kept even for whole numbers, so 10 gives "10.0". The double nearest to 0.05
    // lies slightly above it and so rounds up to "0.1".
    const struct {
        double zoom;
        const char* outline;
    } cases[] = {{3.14159, "trmCameraparam:zoomMagnification=3.1"},
                 {10.0, "trmCameraparam:zoomMagnification=10.0"},
                 {0.05, "trmCameraparam:zoomMagnification=0.1"}};
    for (const auto& c : cases) {
        // Needed besides the value: on the untouched parameters above, the builder wrote nothing.
        generator.GetCameraParam().hasZoomMagnification = true;
        generator.GetCameraParam().zoomMagnification = c.zoom;
        EXPECT_THAT(Built(generator, &CNOXXmlGenerator::AddNodeCameraparamImageCommon), ElementsAre(c.outline));
    }
}

// One filled generator serves all the builders in the table. Binning 1 by 1, integration "Frame"
// with count 1 and exposure mode "Auto" appear although nothing here sets them.
TEST(XmlGeneratorCameraBuild, ConstantAndModelSubtrees)
{
    CNOXXmlGenerator generator;
    // With no channels the colorDepth element is still written, just without a bitCounts child.
    EXPECT_THAT(Built(generator, &CNOXXmlGenerator::AddNodeColorDepth), ElementsAre("cameraparam:colorDepth"));
    // A reference into the generator's own map, so the entries made below are seen by the builders
    // without a further call.
    CChannelMap& channels = *generator.GetChannel(NOX_XML_IMAGE_MAIN);
    // Indexing creates the channel. Its 16 bits must not appear in the output: ch1 is added later
    // but sorts first, so its 12 bits are written.
    channels["ch2"].colorType = "Mono";
    channels["ch2"].bitCount = 16;
    channels["ch1"].bitCount = 12;  // the smallest id; no colour type
    channels["ch3"].colorType = "RGB";
    CImageInfoData info;
    info.width = 1920;
    info.height = 1080;
    generator.SetImageInfo(NOX_XML_IMAGE_MAIN, info);
    generator.SetGammaCorrection(2.2);
    generator.SetSharpnessFilter(0.5);
    generator.SetContrastFilter(-1.0);
    // The gains are set as red, green, blue but written as red, blue, green. A comparison of the
    // output has to follow the written order.
    generator.GetCameraParam().redGain = 1.5;
    generator.GetCameraParam().greenGain = 1.25;
    generator.GetCameraParam().blueGain = 2.0;
    generator.GetCameraParam().autoWhiteBalanceText = "true";  // read back only; never written
    // Numbers here use the short form, so 2.0 becomes "2" and -1.0 becomes "-1", unlike the zoom
    // with its fixed decimal.
    const struct {
        Builder builder;
        const char* outline;
    } cases[] = {
        {&CNOXXmlGenerator::AddNodeColorDepth, "cameraparam:colorDepth{cameraparam:bitCounts=12}"},
        {&CNOXXmlGenerator::AddNodeCameraparamImageSize,
         "cameraparam:imageSize{cameraparam:size{commonparam:width=1920 commonparam:height=1080} "
         "cameraparam:binning{cameraparam:x=1 cameraparam:y=1}}"},
        {&CNOXXmlGenerator::AddNodeCameraparamIntegration,
         "cameraparam:integration{commonparam:type=Frame commonparam:count=1}"},
        {&CNOXXmlGenerator::AddNodeCameraparamExposureMode, "cameraparam:exposureMode{cameraparam:mode=Auto}"},
        {&CNOXXmlGenerator::AddNodeCameraparamGammaCorrection, "cameraparam:gammaCorrection{cameraparam:value=2.2}"},
        {&CNOXXmlGenerator::AddNodeCameraparamWhiteBalance,
         "cameraparam:whiteBalance{cameraparam:manualWhiteBalance{cameraparam:redGain=1.5 cameraparam:blueGain=2 "
         "cameraparam:greenGain=1.25} cameraparam:autoWhiteBalance{cameraparam:enable=false}}"},
        {&CNOXXmlGenerator::AddNodeSharpnessFilter,
         "cameraparam:sharpnessFilter{cameraparam:value=0.5 cameraparam:enable=true}"},
        {&CNOXXmlGenerator::AddNodeContrastFilter,
         "cameraparam:contrastFilter{cameraparam:value=-1 cameraparam:enable=true}"},
    };
    // Each call gets a document of its own and the builders are const, so the order of the table
    // rows does not matter.
    for (const auto& c : cases) EXPECT_THAT(Built(generator, c.builder), ElementsAre(c.outline)) << c.outline;
    // A mode the host set is written instead of the default.
    generator.strExposureMode() = "Manual";
    EXPECT_THAT(Built(generator, &CNOXXmlGenerator::AddNodeCameraparamExposureMode),
                ElementsAre("cameraparam:exposureMode{cameraparam:mode=Manual}"));
}

// Covers both ways a record comes into being: SetCameraChannelParam stores a finished one under a
// key, and FindCameraChannelParam makes one on demand. They are written sorted as text, so "ch10"
// comes before "ch2".
TEST(XmlGeneratorCameraBuild, ChannelRecordsInByteOrderWithStoredAndFoundIds)
{
    CNOXXmlGenerator generator;
    EXPECT_TRUE(Built(generator, &CNOXXmlGenerator::AddNodeCameraparamChannelParam).empty());
    CCameraChannelParamData stored;
    // Differs from the key "ch2" on purpose: the channelId attribute is taken from the record, the
    // id attribute from the map key.
    stored.channelId = "x";
    stored.emGain = 3;
    stored.gain = 1.5;
    stored.offset = -2;
    stored.exposureTime = 10.5;
    stored.locked = true;
    stored.autoExposureType = "Spot";
    stored.sflMode = true;
    stored.lockedText = "false";  // read back only; never written
    generator.SetCameraChannelParam("ch2", stored);
    // Creates the missing record and sets its channelId to the key, which is why both attributes
    // read ch10. The returned reference changes the stored record directly.
    generator.FindCameraChannelParam("ch10").targetValue = 7;
    // The autoExposureType element is left out when its text is empty, as for ch10, while numbers
    // are written even when zero. The locked attribute follows the bool, so ch2 has "true" despite
    // its lockedText of "false".
    EXPECT_THAT(
        Built(generator, &CNOXXmlGenerator::AddNodeCameraparamChannelParam),
        ElementsAre("cameraparam:channelParam[channelId=ch10 id=ch10]{cameraparam:imaging{cameraparam:emGain=0 "
                    "cameraparam:gain=0 cameraparam:offset=0} cameraparam:exposure{cameraparam:manualExposure{"
                    "cameraparam:exposureTime=0} cameraparam:autoExposure[locked=false]{cameraparam:targetValue=7 "
                    "cameraparam:maxExposureTime=0 cameraparam:spotSize=0 cameraparam:exposureAdjustment=0 "
                    "cameraparam:sflMode=false}}}",
                    "cameraparam:channelParam[channelId=x id=ch2]{cameraparam:imaging{cameraparam:emGain=3 "
                    "cameraparam:gain=1.5 cameraparam:offset=-2} cameraparam:exposure{cameraparam:manualExposure{"
                    "cameraparam:exposureTime=10.5} cameraparam:autoExposure[locked=true]{"
                    "cameraparam:autoExposureType=Spot cameraparam:targetValue=0 cameraparam:maxExposureTime=0 "
                    "cameraparam:spotSize=0 cameraparam:exposureAdjustment=0 cameraparam:sflMode=true}}}"));
}

// Reads three times with one generator. The reader keeps parsing until a manual white balance has
// been found, and from then on returns without looking at the text.
TEST(XmlGeneratorCameraRead, FiltersAndWhiteBalanceReadUntilAManualBalance)
{
    CNOXXmlGenerator generator;
    // The white balance element is present but empty, which is not enough to end the reading.
    Read(&CNOXXmlGenerator::ReadCameraParamInfo, generator,
         Text("<cameraparam:sharpnessFilter><cameraparam:value>0.5</cameraparam:value></cameraparam:sharpnessFilter>"
              "<cameraparam:contrastFilter><cameraparam:value>3</cameraparam:value></cameraparam:contrastFilter>"
              "<cameraparam:gammaCorrection><cameraparam:value>2.2</cameraparam:value>"
              "</cameraparam:gammaCorrection><cameraparam:whiteBalance/>"));
    EXPECT_DOUBLE_EQ(generator.GetSharpnessFilter(), 0.5);
    EXPECT_DOUBLE_EQ(generator.GetContrastFilter(), 3.0);
    EXPECT_DOUBLE_EQ(generator.GetGammaCorrection(), 2.2);
    // Still false, so the next call parses again. Even so, the four white balance keys are
    // recorded below for the empty element: a key does not prove that a value was read.
    EXPECT_FALSE(generator.GetCameraParam().whiteBalanceRead);
    EXPECT_THAT(generator.GetPropertyKeyPresenceList().Entries(),
                ElementsAre("CameraSharpnessFilterInfo_value", "CameraContrastFilterInfo_value", "CameraGammaInfo_value",
                            "CameraWhiteBalanceInfo_auto", "CameraWhiteBalanceInfo_redGain",
                            "CameraWhiteBalanceInfo_blueGain", "CameraWhiteBalanceInfo_greenGain"));

    // This text has no filters or gamma, so it adds just the four white balance keys to the seven
    // from before.
    Read(&CNOXXmlGenerator::ReadCameraParamInfo, generator,
         Text("<cameraparam:whiteBalance><cameraparam:manualWhiteBalance><cameraparam:redGain>1.5</cameraparam:redGain>"
              "<cameraparam:blueGain>2</cameraparam:blueGain><cameraparam:greenGain>1.25</cameraparam:greenGain>"
              "</cameraparam:manualWhiteBalance><cameraparam:autoWhiteBalance><cameraparam:enable>true"
              "</cameraparam:enable></cameraparam:autoWhiteBalance></cameraparam:whiteBalance>"));
    const CCameraParamData& camera = generator.GetCameraParam();
    EXPECT_TRUE(camera.whiteBalanceRead);
    EXPECT_DOUBLE_EQ(camera.redGain, 1.5);
    EXPECT_DOUBLE_EQ(camera.blueGain, 2.0);
    EXPECT_DOUBLE_EQ(camera.greenGain, 1.25);
    // The enable text is kept as read and is separate from the bool that the builder writes, so a
    // value read here does not carry over to a later build.
    EXPECT_EQ(camera.autoWhiteBalanceText, "true");
    EXPECT_FALSE(camera.autoWhiteBalance);  // the reader fills the text only

    // This is not well-formed, so it would fail if parsed. The key count staying at 7 + 4 = 11
    // shows that the call returned early.
    Read(&CNOXXmlGenerator::ReadCameraParamInfo, generator, "<broken");  // not parsed any more
    EXPECT_EQ(generator.GetPropertyKeyPresenceList().Entries().size(), 11u);
}

// Four channel elements cover the branches: one without an id, one complete, one with just an SFL
// mode, and one without exposure.
TEST(XmlGeneratorCameraRead, ChannelExposureRecordsAndKeys)
{
    CNOXXmlGenerator generator;
    // Has to exist before the read, or the message about the missing id would not be counted.
    LogCapture log;
    Read(&CNOXXmlGenerator::ReadCameraAeInfo, generator,
         Text("<cameraparam:exposureMode><cameraparam:mode>Manual</cameraparam:mode></cameraparam:exposureMode>"
              "<cameraparam:channelParam channelId=\"n\"><cameraparam:exposure><cameraparam:manualExposure>"
              "<cameraparam:exposureTime>9</cameraparam:exposureTime></cameraparam:manualExposure>"
              "</cameraparam:exposure></cameraparam:channelParam>"
              "<cameraparam:channelParam id=\"ch1\"><cameraparam:imaging/><cameraparam:exposure>"
              "<cameraparam:manualExposure><cameraparam:exposureTime>33.5</cameraparam:exposureTime>"
              "</cameraparam:manualExposure><cameraparam:autoExposure locked=\"true\">"
              "<cameraparam:autoExposureType>Average</cameraparam:autoExposureType>"
              "<cameraparam:targetValue>128</cameraparam:targetValue>"
              "<cameraparam:maxExposureTime>200.5</cameraparam:maxExposureTime>"
              "<cameraparam:spotSize>5</cameraparam:spotSize>"
              "<cameraparam:exposureAdjustment>-1</cameraparam:exposureAdjustment>"
              "<cameraparam:sflMode>false</cameraparam:sflMode></cameraparam:autoExposure>"
              "</cameraparam:exposure></cameraparam:channelParam>"
              "<cameraparam:channelParam id=\"ch2\"><cameraparam:exposure><cameraparam:autoExposure>"
              "<cameraparam:sflMode>False</cameraparam:sflMode></cameraparam:autoExposure></cameraparam:exposure>"
              "</cameraparam:channelParam>"
              "<cameraparam:channelParam id=\"ch3\"><cameraparam:imaging/></cameraparam:channelParam>"));
    // The first channel has a channelId attribute but no id. It is logged once and skipped, so its
    // exposure time of 9 ends up in no record and it adds no keys.
    EXPECT_EQ(log.Count(L"CameraAeInfo:: pAttr is NULL for id"), 1u);
    EXPECT_EQ(generator.strExposureMode(), "Manual");
    const auto& records = generator.GetCameraChannelParamData();
    // Records are made for channels with an exposure element, not for each keyed channel. ch3 has
    // just an imaging element, so at("ch3") would throw.
    ASSERT_EQ(records.size(), 2u);  // nothing stored for ch3
    const CCameraChannelParamData& ch1 = records.at("ch1");
    // The reader uses the id as map key and leaves channelId empty. Records made by
    // FindCameraChannelParam differ in this: there the channelId equals the key.
    EXPECT_EQ(ch1.channelId, "");
    EXPECT_DOUBLE_EQ(ch1.exposureTime, 33.5);
    // The locked attribute is stored as text alone and the bool keeps its default, so code that
    // needs the read state has to look at lockedText.
    EXPECT_EQ(ch1.lockedText, "true");
    EXPECT_FALSE(ch1.locked);
    EXPECT_EQ(ch1.autoExposureType, "Average");
    EXPECT_EQ(ch1.targetValue, 128);
    EXPECT_DOUBLE_EQ(ch1.maxExposureTime, 200.5);
    EXPECT_DOUBLE_EQ(ch1.spotSize, 5.0);
    EXPECT_EQ(ch1.exposureAdjustment, -1);
    EXPECT_FALSE(ch1.sflMode);
    EXPECT_TRUE(records.at("ch2").sflMode);  // only "false" is false
    // A missing locked attribute gives an empty text, which keeps "not given" apart from "false".
    EXPECT_EQ(records.at("ch2").lockedText, "");
    // Nine keys per child node of each keyed channel element: 2 + 1 + 1.
    const auto& keys = generator.GetPropertyKeyPresenceList().Entries();
    // 4 child nodes * 9 keys = 36. ch3 adds nine keys without having a record, and ch2 adds all
    // nine with a single value present, so the keys tell which elements were visited, not which
    // values were found.
    ASSERT_EQ(keys.size(), 36u);
    // The first nine belong to the imaging child of ch1, which holds none of these values. The
    // group repeats in this order for each child node.
    EXPECT_THAT(std::vector<std::string>(keys.begin(), keys.begin() + 9),
                ElementsAre("CameraAeInfo_exposureMode", "CameraAeInfo_locked", "CameraAeInfo_autoExposureType",
                            "CameraAeInfo_targetValue", "CameraAeInfo_maxExposureTime", "CameraAeInfo_spotSize",
                            "CameraAeInfo_exposureAdjustment", "CameraAeInfo_sflMode",
                            "CameraAeInfo_manualExposureTime"));
}

// The comparison with "false" is exact and case-sensitive. Any other text in the table, even "0"
// or an empty element, switches the mode on.
TEST(XmlGeneratorCameraRead, SflModeTextsAndOnceGuard)
{
    const struct {
        const char* text;
        bool sflMode;
    } cases[] = {{"false", false}, {"true", true}, {"0", true}, {"False", true}, {"", true}};
    for (const auto& c : cases) {
        // Must be new for each case: once a generator holds a channel record, the reader does
        // nothing, and later cases would see the result of the first.
        CNOXXmlGenerator generator;
        Read(&CNOXXmlGenerator::ReadCameraAeInfo, generator,
             Text(std::string("<cameraparam:channelParam id=\"c\"><cameraparam:exposure><cameraparam:autoExposure>"
                              "<cameraparam:sflMode>") +
                  c.text + "</cameraparam:sflMode></cameraparam:autoExposure></cameraparam:exposure>"
                           "</cameraparam:channelParam>"));
        EXPECT_EQ(generator.GetCameraChannelParamData().at("c").sflMode, c.sflMode) << c.text;
    }
    CNOXXmlGenerator generator;
    // One existing record, even one not made by reading, is enough to block ReadCameraAeInfo.
    generator.FindCameraChannelParam("ch1");
    Read(&CNOXXmlGenerator::ReadCameraAeInfo, generator,
         Text("<cameraparam:exposureMode><cameraparam:mode>Manual</cameraparam:mode></cameraparam:exposureMode>"));
    // The text names a mode, but the guard covers the whole read, so the exposure mode stays empty
    // as well. To read it, call the reader before any channel record is created.
    EXPECT_EQ(generator.strExposureMode(), "");
    EXPECT_EQ(generator.GetCameraChannelParamData().at("ch1").channelId, "ch1");
}

}  // namespace
