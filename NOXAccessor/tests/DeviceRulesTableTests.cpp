// The device, camera, industrial, brightness-adjustment, BIO and
// whole-slide "Get" rules over the image-properties texts of the fixed
// laser-scanning and camera models and over small hand-written texts,
// answered through the value side; the model road agrees for every key it
// answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NOXAccessor/tests/RuleTableSupport.h"

namespace {

using namespace vordal::test;

// Documents are made on first use: the generator needs the XML library.
const std::string& LsmText()
{
    // The function-local static is built on the first call and lives until the program ends, so
    // the returned reference stays valid. The rows of kRows hold the address of this function and
    // not its result: the table is set up before main runs, and that must not call the generator.
    // Rows using this text rest on what FillLsmModel writes, for example step Z1 at 1.5 and a 488
    // laser on CH1, so a change to that model changes their expected values.
    static const std::string text = ImagePropertiesOf(xmlgen_test::FillLsmModel);
    return text;
}

// Works like LsmText, over the camera model. Besides the camera keys it feeds some industrial
// rows: HDR mode Auto, zoom 2 and the processing ids B1, a, b2. ImageProcessingList wants the ids
// in just that order, which is also their order by character code; a sort that ignores case would
// give a, B1, b2 and fail the row.
const std::string& CameraText()
{
    static const std::string text = ImagePropertiesOf(xmlgen_test::FillCameraModel);
    return text;
}

// The prefixes Section hands to SectionDocument for the root element. XML with namespaces needs a
// declaration for each prefix in use, so a text below that brings in a new one needs it added
// here; "trmLsmparam" is the exception, as Section adds that itself. The texts read this vector
// when they are first asked for, which is after the start-up of this file's objects.
const std::vector<std::string> kPrefixes = {"commonimage", "commonparam", "commonphase", "lsmimage", "lsmparam",
                                            "cameraparam", "root", "trmCameraparam", "trmCommonimage",
                                            "trmCommonparam", "trmprocessingHistory", "wsiCommonparam"};

// The generator names no namespace for "trmLsmparam": the text declares one
// of its own, the readers and rules match the qualified names.
std::string Section(const std::string& body)
{
    std::string text = SectionDocument("lsmimage:imageProperties", kPrefixes, body);
    // This has to be the root name given to SectionDocument above. The search finds the opening
    // tag and not the closing one, because a closing tag has a slash between the bracket and the
    // name.
    const std::string root = "<lsmimage:imageProperties";
    // The position is just behind the element name, so the declaration becomes the first attribute
    // of the root and holds for the whole body. Its leading space keeps it apart from the name.
    text.insert(text.find(root) + root.size(), " xmlns:trmLsmparam=\"urn:vordal:test:trm-lsmparam\"");
    return text;
}

// One layer of the nesting the text builders share: the body becomes the content of a single
// acquisition element directly under the root. Texts that also need image information or
// processing beside the acquisition, such as LaserLinkText and IndustryText, call Section and
// write the acquisition element out themselves.
std::string Acquisition(const std::string& body)
{
    return Section("<commonimage:acquisition>" + body + "</commonimage:acquisition>");
}

// Goes through Acquisition and Section, so the body ends up under imageProperties, acquisition,
// imagingParam. The body is pasted in unescaped and has to be well-formed XML with balanced tags.
// PmtText, BrightnessText and CameraParamText are built this way.
std::string ImagingParam(const std::string& body)
{
    return Acquisition("<commonimage:imagingParam>" + body + "</commonimage:imagingParam>");
}

// Puts the body in the product data of the microscope configuration, where the daily check, the
// whole-slide records and the beam expander are placed. It is a different place from the product
// data under imagingParam, which carries the other industrial settings; a record put in the wrong
// one of the two is not the case the rows describe.
std::string ConfigurationProduct(const std::string& body)
{
    return Acquisition("<commonimage:microscopeConfiguration><root:productData>" + body +
                       "</root:productData></commonimage:microscopeConfiguration>");
}

// Detectors of two channels (the last record of a channel counts) and a
// line integration.
const std::string& PmtText()
{
    // CH1 has two records, with voltages 1 and 550, and PmtHvLastRecord wants 550. The offset
    // "2,5" is written with a decimal comma and has to be read as 2.5. CH2 has a record without a
    // voltage, so its hv is 0, while CH9 has no record and gives no value at all. A reader of the
    // answers can therefore tell a missing number from a missing channel by the count of values,
    // not by the number.
    static const std::string text = ImagingParam(
        "<lsmparam:pmt channelId=\"CH1\"><lsmparam:voltage>1</lsmparam:voltage></lsmparam:pmt>"
        "<lsmparam:pmt channelId=\"CH1\"><lsmparam:voltage>550</lsmparam:voltage><lsmparam:gain>1.5</lsmparam:gain>"
        "<lsmparam:offset>2,5</lsmparam:offset></lsmparam:pmt>"
        "<lsmparam:pmt channelId=\"CH2\"><lsmparam:gain>3</lsmparam:gain></lsmparam:pmt>"
        "<lsmparam:method><lsmparam:integration><commonparam:type>Line</commonparam:type>"
        "<commonparam:count>4</commonparam:count></lsmparam:integration></lsmparam:method>");
    return text;
}

// Laser ids on the acquisition channels win over those of the image
// information; CH3 names no laser.
const std::string& LaserLinkText()
{
    // LaserInfo joins three places: the channel gives a laser id, imagingMainLaser with that id
    // gives enable and wavelength, and mainLaser with the same laserDataId gives power and
    // transmissivity. For CH1 the image information says L9 and the acquisition says L2, so the
    // rows want 640, "false" and 7.5; following L9 would give 405 and "true". The two links also
    // differ in prefix, commonphase against lsmimage. A disabled laser still reports its power,
    // and CH3 without a link gives no value, not 0.
    static const std::string text = Section(
        "<commonimage:imageInfo><commonimage:phase><commonphase:group>"
        "<commonphase:channel id=\"CH1\"><commonphase:laserDataId>L9</commonphase:laserDataId></commonphase:channel>"
        "</commonphase:group></commonimage:phase></commonimage:imageInfo>"
        "<commonimage:acquisition><commonimage:phase><commonphase:group>"
        "<commonphase:channel id=\"CH1\"><lsmimage:laserDataId>L2</lsmimage:laserDataId></commonphase:channel>"
        "<commonphase:channel id=\"CH3\"/></commonphase:group>"
        "<lsmimage:imagingMainLaser id=\"L2\" enable=\"false\"><commonimage:wavelength>640</commonimage:wavelength>"
        "</lsmimage:imagingMainLaser>"
        "<lsmimage:imagingMainLaser id=\"L9\" enable=\"true\"><commonimage:wavelength>405</commonimage:wavelength>"
        "</lsmimage:imagingMainLaser></commonimage:phase>"
        "<commonimage:imagingParam><lsmparam:mainLaser laserDataId=\"L2\"><commonparam:power>7.5</commonparam:power>"
        "<commonparam:transmissivity>0.1</commonparam:transmissivity></lsmparam:mainLaser></commonimage:imagingParam>"
        "</commonimage:acquisition>");
    return text;
}

// Two brightness-adjustment steps, the second with two detectors and a laser.
const std::string& BrightnessText()
{
    // The step ids 5 then 3 and the detector ids D2 then D1 are written against their sorted
    // order, so the list rows fail if a rule sorts. Detectors and lasers belong to their step: D2
    // exists under step 3, and asking for it under step 5 gives nothing. D1 has a voltage but no
    // gain, so its gain is 0. Ids are matched as text, as the generated model's Z1 shows.
    static const std::string text = ImagingParam(
        "<lsmparam:brightnessAdjustmentParam><lsmparam:phaseBrightnessAdjustment>"
        "<lsmparam:zBrightnessAdjustment><lsmparam:id>5</lsmparam:id>"
        "<lsmparam:relativeCoordinate>-2</lsmparam:relativeCoordinate></lsmparam:zBrightnessAdjustment>"
        "<lsmparam:zBrightnessAdjustment><lsmparam:id>3</lsmparam:id>"
        "<lsmparam:relativeCoordinate>4.25</lsmparam:relativeCoordinate>"
        "<lsmparam:pmtParam detectorId=\"D2\"><lsmparam:voltage>600</lsmparam:voltage>"
        "<lsmparam:offset>-1</lsmparam:offset><lsmparam:gain>2.5</lsmparam:gain></lsmparam:pmtParam>"
        "<lsmparam:pmtParam detectorId=\"D1\"><lsmparam:voltage>400</lsmparam:voltage></lsmparam:pmtParam>"
        "<lsmparam:laserParam laserDataId=\"L1\"><commonparam:enable>true</commonparam:enable>"
        "<commonparam:wavelength>561</commonparam:wavelength><commonparam:power>8</commonparam:power>"
        "<commonparam:transmissivity>0.75</commonparam:transmissivity></lsmparam:laserParam>"
        "</lsmparam:zBrightnessAdjustment>"
        "</lsmparam:phaseBrightnessAdjustment></lsmparam:brightnessAdjustmentParam>");
    return text;
}

// A camera channel with an SFL mode, a gain unit and a white balance with
// an automatic setting in capitals.
const std::string& CameraParamText()
{
    // The exposure mode stands beside the channel and not in it, so C2 answers Manual from the
    // element of the camera. The white balance "TRUE" must come back in capitals, since the rule
    // passes the stored text on. C2 is the one channel here: CameraGainInfo asked for C1, which
    // the camera model does have, gives no value for this text. The gain unit dB is checked on
    // this text, and the gain, EM gain and offset on the generated one too or alone.
    static const std::string text = ImagingParam(
        "<cameraparam:exposureMode><cameraparam:mode>Manual</cameraparam:mode></cameraparam:exposureMode>"
        "<cameraparam:channelParam id=\"C2\"><cameraparam:imaging><cameraparam:gainUnitType>dB</cameraparam:gainUnitType>"
        "<cameraparam:emGain>7</cameraparam:emGain><cameraparam:gain>1.25</cameraparam:gain></cameraparam:imaging>"
        "<cameraparam:exposure><cameraparam:autoExposure locked=\"false\">"
        "<cameraparam:sflMode>true</cameraparam:sflMode></cameraparam:autoExposure></cameraparam:exposure>"
        "</cameraparam:channelParam>"
        "<cameraparam:whiteBalance><cameraparam:autoWhiteBalance><cameraparam:enable>TRUE</cameraparam:enable>"
        "</cameraparam:autoWhiteBalance><cameraparam:manualWhiteBalance><cameraparam:redGain>1.1</cameraparam:redGain>"
        "</cameraparam:manualWhiteBalance></cameraparam:whiteBalance>"
        "<cameraparam:sharpnessFilter><cameraparam:value>0.5</cameraparam:value></cameraparam:sharpnessFilter>");
    return text;
}

// The industrial records of the product data and an image-processing
// history with its keys and values interleaved.
const std::string& IndustryText()
{
    // The beam expander sits in the product data of the microscope configuration, the other
    // settings in that of imagingParam. Names asked for and elements often differ:
    // OpticalLimitationCutoffValue gives the 70 of opticalLimitationFilterLevel. The
    // acquisitionMode of imageCommon answers both INDUSTRY_HeightSetting and INDUSTRY_ImageCommon
    // with "Fine". Elements left out on purpose show the defaults of an existing record:
    // autoExtendAcquisitionMode gives an empty text, SaturationCorrectionLevel gives 0. CH1 is
    // written with "ChannelId" and CH2 with "channelId", so the intensity rule finds the first and
    // not the second.
    static const std::string text = Section(
        "<commonimage:acquisition><commonimage:microscopeConfiguration><root:productData><trmCommonimage:beamSetting>"
        "<trmCommonimage:beamExpander>x2</trmCommonimage:beamExpander></trmCommonimage:beamSetting>"
        "</root:productData></commonimage:microscopeConfiguration>"
        "<commonimage:imagingParam><root:productData>"
        "<trmCameraparam:lightParam><trmCameraparam:colorBrightnessValue>42.5</trmCameraparam:colorBrightnessValue>"
        "</trmCameraparam:lightParam>"
        "<trmCommonparam:intensity ChannelId=\"CH1\"><trmCommonparam:max>4000</trmCommonparam:max>"
        "<trmCommonparam:min>12</trmCommonparam:min><trmCommonparam:scaleMax>1.5</trmCommonparam:scaleMax>"
        "<trmCommonparam:scaleMin>-0.5</trmCommonparam:scaleMin></trmCommonparam:intensity>"
        "<trmCommonparam:intensity channelId=\"CH2\"><trmCommonparam:max>9</trmCommonparam:max>"
        "</trmCommonparam:intensity>"
        "<trmCommonparam:extendSetting><trmCommonparam:heightImageSetting>"
        "<trmLsmparam:shadingCorrection>ON</trmLsmparam:shadingCorrection>"
        "<trmLsmparam:fieldCurvatureCorrection>OFF</trmLsmparam:fieldCurvatureCorrection>"
        "<trmLsmparam:darkCorrection>ON</trmLsmparam:darkCorrection>"
        "<trmLsmparam:darkCorrectionLevel>3</trmLsmparam:darkCorrectionLevel>"
        "<trmLsmparam:opticalLimitationFilterLevel>70</trmLsmparam:opticalLimitationFilterLevel>"
        "<trmCommonparam:autoExtendEnabled>true</trmCommonparam:autoExtendEnabled>"
        "<trmCommonparam:manualExtendRangeSetMode>TopBottom</trmCommonparam:manualExtendRangeSetMode>"
        "</trmCommonparam:heightImageSetting></trmCommonparam:extendSetting>"
        "<trmCommonparam:imageCommon><trmLsmparam:conforcalLevel>0.8</trmLsmparam:conforcalLevel>"
        "<trmCommonparam:dicEnabled>false</trmCommonparam:dicEnabled>"
        "<trmCommonparam:acquisitionMode>Fine</trmCommonparam:acquisitionMode></trmCommonparam:imageCommon>"
        "<trmCameraparam:ccdHdr><trmCameraparam:hdrMode>Auto</trmCameraparam:hdrMode>"
        "<trmCameraparam:colorLedLevel>12.5</trmCameraparam:colorLedLevel>"
        "<trmCameraparam:hdrUpperLimit>250</trmCameraparam:hdrUpperLimit></trmCameraparam:ccdHdr>"
        "<trmCameraparam:zoomMagnification>3.1</trmCameraparam:zoomMagnification>"
        "</root:productData></commonimage:imagingParam></commonimage:acquisition>"
        "<commonimage:processing><commonimage:productData>"
        "<commonimage:trmprocessingHistories><trmprocessingHistory:trmprocessingHistory id=\"h1\" name=\"Blur\" "
        "order=\"4\"><trmprocessingHistory:key>gain</trmprocessingHistory:key>"
        "<trmprocessingHistory:value>2</trmprocessingHistory:value>"
        "<trmprocessingHistory:key>radius</trmprocessingHistory:key>"
        "<trmprocessingHistory:value>0.5</trmprocessingHistory:value></trmprocessingHistory:trmprocessingHistory>"
        "</commonimage:trmprocessingHistories></commonimage:productData></commonimage:processing>");
    // The processing history at the end of the text alternates key, value, key, value. The rule
    // must part them into two lists without changing the order: key gives gain, radius and value
    // gives 2, 0.5. Whoever reads the lists pairs them by position, so gain goes with 2 and radius
    // with 0.5; grouping or sorting one of them would break the pairs.
    return text;
}

// A daily check with x and z records only.
const std::string& DailyCheckText()
{
    // The y record is left out while the daily check itself exists, and that is the case to keep:
    // yMax gives 0 and yUserId an empty text, whereas on BareText even xMax gives no value. A name
    // is the axis plus the element for most values, so xCount reads count in x, but zRange reads
    // an element that already carries its z. INDUSTRY_Repeatability is asked over this same text
    // and gives the same answers: xCount 10, zRange 25, yMax 0.
    static const std::string text = ConfigurationProduct(
        "<trmCommonimage:dailyCheck><trmCommonimage:lensTypeId>MPLFLN50X</trmCommonimage:lensTypeId>"
        "<trmCommonimage:revolverNumber>2</trmCommonimage:revolverNumber>"
        "<trmCommonimage:x><trmCommonimage:count>10</trmCommonimage:count><trmCommonimage:line>H</trmCommonimage:line>"
        "<trmCommonimage:sigma>0.02</trmCommonimage:sigma><trmCommonimage:max>1.5</trmCommonimage:max>"
        "</trmCommonimage:x>"
        "<trmCommonimage:z><trmCommonimage:mode>Fast</trmCommonimage:mode>"
        "<trmCommonimage:zRange>25</trmCommonimage:zRange><trmCommonimage:userId>u1</trmCommonimage:userId>"
        "</trmCommonimage:z>"
        "<trmCommonimage:xyComment>ok</trmCommonimage:xyComment></trmCommonimage:dailyCheck>");
    return text;
}

// The parameter is pasted in as the text of manualBarcodeIdInput, the one place where the two
// whole-slide texts differ. The areas are written as attributes, so slideArea is expected as 0, 0,
// 760, 260 in the order x, y, width, height. Staining is left out of the sample record and has to
// give an empty text, as the record itself is there.
std::string WholeSlide(const std::string& manualInput)
{
    return ConfigurationProduct(
        "<wsiCommonparam:sampleInfo><wsiCommonparam:age>61</wsiCommonparam:age>"
        "<wsiCommonparam:name>S-1</wsiCommonparam:name><wsiCommonparam:tissue>liver</wsiCommonparam:tissue>"
        "<wsiCommonparam:manualBarcodeIdInput>" + manualInput + "</wsiCommonparam:manualBarcodeIdInput>"
        "</wsiCommonparam:sampleInfo>"
        "<wsiCommonparam:scanInfo><wsiCommonparam:fileName>slide.nox</wsiCommonparam:fileName>"
        "<wsiCommonparam:deviceId>SLD-7</wsiCommonparam:deviceId>"
        "<wsiCommonparam:shotCount>120</wsiCommonparam:shotCount></wsiCommonparam:scanInfo>"
        "<wsiCommonparam:macroImageInfo>"
        "<wsiCommonparam:scanArea x=\"1\" y=\"2\" width=\"300\" height=\"400\"/>"
        "<wsiCommonparam:slideArea x=\"0\" y=\"0\" width=\"760\" height=\"260\"/>"
        "<wsiCommonparam:labelArea x=\"600\" y=\"5\" width=\"150\" height=\"250\"/>"
        "</wsiCommonparam:macroImageInfo>");
}

// A row takes the address of a function without parameters, so WholeSlide cannot stand in the
// table itself and gets one such function for each spelling. With "true" here,
// manualBarcodeIdInput is answered as 1.
const std::string& WholeSlideText()
{
    static const std::string text = WholeSlide("true");
    return text;
}

// The counterpart in capitals: "TRUE" is answered as 0, so the rule compares the text with regard
// to case. Compare the white balance, where the stored text is handed on and not turned into a
// number.
const std::string& WholeSlideCapitalsText()
{
    static const std::string text = WholeSlide("TRUE");
    return text;
}

// The elements the BIO rules read on an acquisition channel.
const std::string& BioText()
{
    // The channel lies in the phase of the acquisition, not in that of the image information. CH2
    // is the one channel, so asking for CH1 must give no value, which would fail if a rule fell
    // back to the first channel it finds. The fractions in 550.5 and 120.5 would be lost if a rule
    // read the end wavelength or the pinhole as a whole number.
    static const std::string text = Acquisition(
        "<commonimage:phase><commonphase:group><commonphase:channel id=\"CH2\">"
        "<commonphase:startWavelength>500</commonphase:startWavelength>"
        "<commonphase:endWavelength>550.5</commonphase:endWavelength>"
        "<commonphase:barrierFilterName>BA510</commonphase:barrierFilterName>"
        "<commonphase:pinhole>120.5</commonphase:pinhole></commonphase:channel></commonphase:group>"
        "</commonimage:phase>");
    return text;
}

// A root element with nothing in it, for the rows where the record asked about is absent. The rule
// then answers with an empty list of values and does not fail. KeyListsInTheirOrder uses it as
// well, to show that the names of a handle are listed even when there is nothing to read.
const std::string& BareText()
{
    static const std::string text = Section("");
    return text;
}

// The other road may fail where the rule gives an empty answer: integration, white balance and
// daily check on BareText expect this. SampleNone on the same text does not, and wants the rule's
// answer on both roads. The constant has to stay above kRows, which copies it while being built;
// objects in one source file are initialized in the order they are written.
const RuleAnswer kNotOnModel = Fails(AC_RESULT_PROPERTY_NOT_FOUND);

// A row holds its name, the function that makes the text, the key, the parameters, the value name
// asked for, the rule's answer and what the model road should give. Absence comes in two forms: no
// matching record gives no values, a record without the element gives 0 or an empty text.
// Parameters may come in either order: BrightnessDetectorMissingGainIsZero gives channelId before
// zId, its neighbours the reverse. Row names serve as test names, which gtest wants unique and
// made of letters, digits and underscores.
const RuleRow kRows[] = {
    // Brightness adjustment of the generated laser-scanning model and of a hand-written text.
    {"BrightnessIdListGenerated", &LsmText, L"BrightnessAdjustmentIdList", {}, L"id", Gives({S(L"Z1")}), RuleOnly()},
    {"BrightnessIdListInDocumentOrder", &BrightnessText, L"BrightnessAdjustmentIdList", {}, L"id",
     Gives({S(L"5"), S(L"3")}), RuleOnly()},
    {"BrightnessIdListNone", &BareText, L"BrightnessAdjustmentIdList", {}, L"id", Gives({}), RuleOnly()},
    {"BrightnessZInfo", &BrightnessText, L"BrightnessAdjustmentZInfo", {{L"zId", L"3"}}, L"z", Gives({D(4.25)}),
     RuleOnly()},
    {"BrightnessZInfoGenerated", &LsmText, L"BrightnessAdjustmentZInfo", {{L"zId", L"Z1"}}, L"z", Gives({D(1.5)}),
     RuleOnly()},
    {"BrightnessZInfoUnknownStep", &BrightnessText, L"BrightnessAdjustmentZInfo", {{L"zId", L"9"}}, L"z", Gives({}),
     RuleOnly()},
    {"BrightnessChIdList", &BrightnessText, L"BrightnessAdjustmentChIdList", {{L"zId", L"3"}}, L"id",
     Gives({S(L"D2"), S(L"D1")}), RuleOnly()},
    {"BrightnessChIdListOfStepWithout", &BrightnessText, L"BrightnessAdjustmentChIdList", {{L"zId", L"5"}}, L"id",
     Gives({}), RuleOnly()},
    {"BrightnessDetectorHv", &BrightnessText, L"BrightnessAdjustmentDetectorInfo",
     {{L"zId", L"3"}, {L"channelId", L"D2"}}, L"hv", Gives({D(600)}), RuleOnly()},
    {"BrightnessDetectorGain", &BrightnessText, L"BrightnessAdjustmentDetectorInfo",
     {{L"zId", L"3"}, {L"channelId", L"D2"}}, L"gain", Gives({D(2.5)}), RuleOnly()},
    {"BrightnessDetectorOffset", &BrightnessText, L"BrightnessAdjustmentDetectorInfo",
     {{L"zId", L"3"}, {L"channelId", L"D2"}}, L"offset", Gives({D(-1)}), RuleOnly()},
    {"BrightnessDetectorMissingGainIsZero", &BrightnessText, L"BrightnessAdjustmentDetectorInfo",
     {{L"channelId", L"D1"}, {L"zId", L"3"}}, L"gain", Gives({D(0)}), RuleOnly()},
    {"BrightnessDetectorGenerated", &LsmText, L"BrightnessAdjustmentDetectorInfo",
     {{L"zId", L"Z1"}, {L"channelId", L"D1"}}, L"hv", Gives({D(500)}), RuleOnly()},
    {"BrightnessDetectorOfAnotherStep", &BrightnessText, L"BrightnessAdjustmentDetectorInfo",
     {{L"zId", L"5"}, {L"channelId", L"D2"}}, L"hv", Gives({}), RuleOnly()},
    {"BrightnessLaserIdList", &BrightnessText, L"BrightnessAdjustmentLaserDataIdList", {{L"zId", L"3"}}, L"id",
     Gives({S(L"L1")}), RuleOnly()},
    {"BrightnessLaserEnable", &BrightnessText, L"BrightnessAdjustmentLaserInfo", {{L"laserId", L"L1"}, {L"zId", L"3"}},
     L"enable", Gives({S(L"true")}), RuleOnly()},
    {"BrightnessLaserWavelength", &BrightnessText, L"BrightnessAdjustmentLaserInfo",
     {{L"laserId", L"L1"}, {L"zId", L"3"}}, L"wavelength", Gives({I(561)}), RuleOnly()},
    {"BrightnessLaserPower", &BrightnessText, L"BrightnessAdjustmentLaserInfo", {{L"laserId", L"L1"}, {L"zId", L"3"}},
     L"power", Gives({D(8)}), RuleOnly()},
    {"BrightnessLaserTransmissivity", &BrightnessText, L"BrightnessAdjustmentLaserInfo",
     {{L"laserId", L"L1"}, {L"zId", L"3"}}, L"transmissivity", Gives({D(0.75)}), RuleOnly()},
    {"BrightnessLaserGenerated", &LsmText, L"BrightnessAdjustmentLaserInfo", {{L"laserId", L"L1"}, {L"zId", L"Z1"}},
     L"transmissivity", Gives({D(0.25)}), RuleOnly()},
    {"BrightnessLaserUnknown", &BrightnessText, L"BrightnessAdjustmentLaserInfo",
     {{L"laserId", L"L7"}, {L"zId", L"3"}}, L"power", Gives({}), RuleOnly()},
    // Detectors, lasers and integration.
    {"PmtHvLastRecord", &PmtText, L"PMTInfo", {{L"channelId", L"CH1"}}, L"hv", Gives({D(550)}), SameOnModel()},
    {"PmtGain", &PmtText, L"PMTInfo", {{L"channelId", L"CH1"}}, L"gain", Gives({D(1.5)}), SameOnModel()},
    {"PmtOffsetDecimalComma", &PmtText, L"PMTInfo", {{L"channelId", L"CH1"}}, L"offset", Gives({D(2.5)}),
     SameOnModel()},
    {"PmtMissingHvIsZero", &PmtText, L"PMTInfo", {{L"channelId", L"CH2"}}, L"hv", Gives({D(0)}), SameOnModel()},
    // The gate gives 3 for a channel the model lacks: the rule answers there too.
    {"PmtUnknownChannel", &PmtText, L"PMTInfo", {{L"channelId", L"CH9"}}, L"hv", Gives({}), SameOnModel()},
    {"LaserEnableGenerated", &LsmText, L"LaserInfo", {{L"channelId", L"CH1"}}, L"enable", Gives({S(L"true")}),
     SameOnModel()},
    {"LaserWavelengthGenerated", &LsmText, L"LaserInfo", {{L"channelId", L"CH1"}}, L"wavelength", Gives({I(488)}),
     SameOnModel()},
    {"LaserPowerGenerated", &LsmText, L"LaserInfo", {{L"channelId", L"CH1"}}, L"power", Gives({D(12.5)}),
     SameOnModel()},
    {"LaserTransmissivityGenerated", &LsmText, L"LaserInfo", {{L"channelId", L"CH1"}}, L"transmissivity",
     Gives({D(0.5)}), SameOnModel()},
    {"LaserAcquisitionLinkWins", &LaserLinkText, L"LaserInfo", {{L"channelId", L"CH1"}}, L"wavelength",
     Gives({I(640)}), SameOnModel()},
    {"LaserEnableAsStored", &LaserLinkText, L"LaserInfo", {{L"channelId", L"CH1"}}, L"enable", Gives({S(L"false")}),
     SameOnModel()},
    {"LaserPowerOfMainLaser", &LaserLinkText, L"LaserInfo", {{L"channelId", L"CH1"}}, L"power", Gives({D(7.5)}),
     SameOnModel()},
    {"LaserChannelWithoutLaser", &LaserLinkText, L"LaserInfo", {{L"channelId", L"CH3"}}, L"power", Gives({}),
     SameOnModel()},
    {"LaserUnknownChannel", &LsmText, L"LaserInfo", {{L"channelId", L"CH9"}}, L"enable", Gives({}), SameOnModel()},
    {"IntegrationType", &PmtText, L"IntegrationParam", {}, L"type", Gives({S(L"Line")}), SameOnModel()},
    {"IntegrationCount", &PmtText, L"IntegrationParam", {}, L"count", Gives({I(4)}), SameOnModel()},
    {"IntegrationNone", &BareText, L"IntegrationParam", {}, L"count", Gives({}), ModelGives(kNotOnModel)},
    // Camera.
    {"CameraAeExposureMode", &CameraText, L"CameraAeInfo", {{L"channelId", L"C1"}}, L"exposureMode",
     Gives({S(L"Auto")}), SameOnModel()},
    {"CameraAeLocked", &CameraText, L"CameraAeInfo", {{L"channelId", L"C1"}}, L"locked", Gives({S(L"true")}),
     SameOnModel()},
    {"CameraAeType", &CameraText, L"CameraAeInfo", {{L"channelId", L"C1"}}, L"autoExposureType", Gives({S(L"Spot")}),
     SameOnModel()},
    {"CameraAeTarget", &CameraText, L"CameraAeInfo", {{L"channelId", L"C1"}}, L"targetValue", Gives({I(50)}),
     SameOnModel()},
    {"CameraAeMaxTime", &CameraText, L"CameraAeInfo", {{L"channelId", L"C1"}}, L"maxExposureTime", Gives({D(100)}),
     SameOnModel()},
    {"CameraAeSpotSize", &CameraText, L"CameraAeInfo", {{L"channelId", L"C1"}}, L"spotSize", Gives({D(0.5)}),
     SameOnModel()},
    {"CameraAeAdjustment", &CameraText, L"CameraAeInfo", {{L"channelId", L"C1"}}, L"exposureAdjustment",
     Gives({I(-1)}), SameOnModel()},
    {"CameraAeSflModeFalse", &CameraText, L"CameraAeInfo", {{L"channelId", L"C1"}}, L"sflMode", Gives({S(L"false")}),
     SameOnModel()},
    {"CameraAeSflModeTrue", &CameraParamText, L"CameraAeInfo", {{L"channelId", L"C2"}}, L"sflMode",
     Gives({S(L"true")}), SameOnModel()},
    {"CameraAeManualTime", &CameraText, L"CameraAeInfo", {{L"channelId", L"C1"}}, L"manualExposureTime",
     Gives({D(10)}), SameOnModel()},
    {"CameraAeModeOfTheCamera", &CameraParamText, L"CameraAeInfo", {{L"channelId", L"C2"}}, L"exposureMode",
     Gives({S(L"Manual")}), SameOnModel()},
    {"CameraAeUnknownChannel", &CameraText, L"CameraAeInfo", {{L"channelId", L"C9"}}, L"locked", Gives({}),
     SameOnModel()},
    {"CameraGainEmGain", &CameraText, L"CameraGainInfo", {{L"channelId", L"C1"}}, L"emGain", Gives({I(1)}),
     RuleOnly()},
    {"CameraGainGain", &CameraText, L"CameraGainInfo", {{L"channelId", L"C1"}}, L"gain", Gives({D(2.5)}), RuleOnly()},
    {"CameraGainOffset", &CameraText, L"CameraGainInfo", {{L"channelId", L"C1"}}, L"offset", Gives({I(3)}),
     RuleOnly()},
    {"CameraGainUnitType", &CameraParamText, L"CameraGainInfo", {{L"channelId", L"C2"}}, L"gainUnitType",
     Gives({S(L"dB")}), RuleOnly()},
    {"CameraGainEmGainWritten", &CameraParamText, L"CameraGainInfo", {{L"channelId", L"C2"}}, L"emGain",
     Gives({I(7)}), RuleOnly()},
    {"CameraGainUnknownChannel", &CameraParamText, L"CameraGainInfo", {{L"channelId", L"C1"}}, L"gain", Gives({}),
     RuleOnly()},
    {"CameraGamma", &CameraText, L"CameraGammaInfo", {}, L"value", Gives({D(1.5)}), SameOnModel()},
    {"CameraContrast", &CameraText, L"CameraContrastFilterInfo", {}, L"value", Gives({D(2)}), SameOnModel()},
    {"CameraSharpness", &CameraParamText, L"CameraSharpnessFilterInfo", {}, L"value", Gives({D(0.5)}),
     SameOnModel()},
    {"CameraWhiteBalanceRed", &CameraText, L"CameraWhiteBalanceInfo", {}, L"redGain", Gives({D(1)}), SameOnModel()},
    {"CameraWhiteBalanceGreen", &CameraText, L"CameraWhiteBalanceInfo", {}, L"greenGain", Gives({D(1.5)}),
     SameOnModel()},
    {"CameraWhiteBalanceBlue", &CameraText, L"CameraWhiteBalanceInfo", {}, L"blueGain", Gives({D(2)}),
     SameOnModel()},
    {"CameraWhiteBalanceAutoAsStored", &CameraParamText, L"CameraWhiteBalanceInfo", {}, L"auto",
     Gives({S(L"TRUE")}), SameOnModel()},
    {"CameraWhiteBalanceNone", &BareText, L"CameraWhiteBalanceInfo", {}, L"redGain", Gives({}),
     ModelGives(kNotOnModel)},
    // Industrial.
    {"IndustryBrightness", &IndustryText, L"INDUSTRY_CameraBrightness", {}, L"ColorBrightnessValue", Gives({D(42.5)}),
     SameOnModel()},
    {"IndustryConfocalRatio", &IndustryText, L"INDUSTRY_ConforcalRatio", {}, L"ConforcalRatio", Gives({D(0.8)}),
     SameOnModel()},
    {"IndustryDic", &IndustryText, L"INDUSTRY_DicInfo", {}, L"dic", Gives({S(L"false")}), SameOnModel()},
    {"IndustryBeamExpander", &IndustryText, L"INDUSTRY_BeamExpander", {}, L"BeamExpander", Gives({S(L"x2")}),
     SameOnModel()},
    {"IndustryShading", &IndustryText, L"INDUSTRY_ShaddingCorrection", {}, L"ShaddingEnabled", Gives({S(L"ON")}),
     SameOnModel()},
    {"IndustryHeightAutoExtend", &IndustryText, L"INDUSTRY_HeightSetting", {}, L"autoExtendEnabled",
     Gives({S(L"true")}), SameOnModel()},
    {"IndustryHeightRangeMode", &IndustryText, L"INDUSTRY_HeightSetting", {}, L"manualExtendRangeSetMode",
     Gives({S(L"TopBottom")}), SameOnModel()},
    {"IndustryHeightMissingText", &IndustryText, L"INDUSTRY_HeightSetting", {}, L"autoExtendAcquisitionMode",
     Gives({S(L"")}), SameOnModel()},
    {"IndustryHeightAcquisitionMode", &IndustryText, L"INDUSTRY_HeightSetting", {}, L"acquisitionMode",
     Gives({S(L"Fine")}), SameOnModel()},
    {"IndustryHeightImageCurvature", &IndustryText, L"INDUSTRY_HeightImageSetting", {}, L"FieldCurvatureCorrection",
     Gives({S(L"OFF")}), SameOnModel()},
    {"IndustryHeightImageDark", &IndustryText, L"INDUSTRY_HeightImageSetting", {}, L"DarkCorrection",
     Gives({S(L"ON")}), SameOnModel()},
    {"IndustryHeightImageDarkLevel", &IndustryText, L"INDUSTRY_HeightImageSetting", {}, L"DarkCorrectionLevel",
     Gives({I(3)}), SameOnModel()},
    {"IndustryHeightImageMissingLevel", &IndustryText, L"INDUSTRY_HeightImageSetting", {},
     L"SaturationCorrectionLevel", Gives({I(0)}), SameOnModel()},
    {"IndustryHeightImageCutoff", &IndustryText, L"INDUSTRY_HeightImageSetting", {}, L"OpticalLimitationCutoffValue",
     Gives({I(70)}), SameOnModel()},
    {"IndustryIntensityMax", &IndustryText, L"INDUSTRY_IntensityInfo", {{L"channelId", L"CH1"}}, L"IntensityMax",
     Gives({I(4000)}), SameOnModel()},
    {"IndustryIntensityMin", &IndustryText, L"INDUSTRY_IntensityInfo", {{L"channelId", L"CH1"}}, L"IntensityMin",
     Gives({I(12)}), SameOnModel()},
    // Selected by "ChannelId" only: the small-letter attribute names nothing.
    {"IndustryIntensityOtherSpelling", &IndustryText, L"INDUSTRY_IntensityInfo", {{L"channelId", L"CH2"}},
     L"IntensityMax", Gives({}), SameOnModel()},
    {"IndustryScaleMax", &IndustryText, L"INDUSTRY_ScaleInfo", {{L"channelId", L"CH1"}}, L"ScaleMax", Gives({D(1.5)}),
     RuleOnly()},
    {"IndustryScaleMin", &IndustryText, L"INDUSTRY_ScaleInfo", {{L"channelId", L"CH1"}}, L"ScaleMin",
     Gives({D(-0.5)}), RuleOnly()},
    {"IndustryHdrLedLevel", &IndustryText, L"INDUSTRY_HdrInfo", {}, L"HDRLedLevel", Gives({D(12.5)}), RuleOnly()},
    {"IndustryHdrMode", &IndustryText, L"INDUSTRY_HdrInfo", {}, L"HDRMode", Gives({S(L"Auto")}), RuleOnly()},
    {"IndustryHdrUpperLimit", &IndustryText, L"INDUSTRY_HdrInfo", {}, L"HDRUpperLimit", Gives({I(250)}), RuleOnly()},
    {"IndustryHdrMissingNumber", &IndustryText, L"INDUSTRY_HdrInfo", {}, L"ImageTrimmingSizeX", Gives({I(0)}),
     RuleOnly()},
    {"IndustryHdrGenerated", &CameraText, L"INDUSTRY_HdrInfo", {}, L"HDRMode", Gives({S(L"Auto")}), RuleOnly()},
    {"IndustryZoom", &IndustryText, L"INDUSTRY_ZoomMagnification", {}, L"zoomMagnification", Gives({D(3.1)}),
     RuleOnly()},
    {"IndustryZoomGenerated", &CameraText, L"INDUSTRY_ZoomMagnification", {}, L"zoomMagnification", Gives({D(2)}),
     RuleOnly()},
    {"IndustryImageCommon", &IndustryText, L"INDUSTRY_ImageCommon", {}, L"acquisitionMode", Gives({S(L"Fine")}),
     RuleOnly()},
    {"IndustryImageCommonNone", &BareText, L"INDUSTRY_ImageCommon", {}, L"acquisitionMode", Gives({}), RuleOnly()},
    {"ImageProcessingList", &CameraText, L"INDUSTRY_ImageProcessingList", {}, L"id",
     Gives({S(L"B1"), S(L"a"), S(L"b2")}), RuleOnly()},
    {"ImageProcessingOrder", &CameraText, L"INDUSTRY_ImageProcessingInfo", {{L"id", L"b2"}}, L"order", Gives({I(2)}),
     RuleOnly()},
    {"ImageProcessingName", &CameraText, L"INDUSTRY_ImageProcessingInfo", {{L"id", L"b2"}}, L"name",
     Gives({S(L"Sharpen")}), RuleOnly()},
    {"ImageProcessingKeys", &CameraText, L"INDUSTRY_ImageProcessingInfo", {{L"id", L"b2"}}, L"key",
     Gives({S(L"k1")}), RuleOnly()},
    {"ImageProcessingKeysInOrder", &IndustryText, L"INDUSTRY_ImageProcessingInfo", {{L"id", L"h1"}}, L"key",
     Gives({S(L"gain"), S(L"radius")}), RuleOnly()},
    {"ImageProcessingValuesInOrder", &IndustryText, L"INDUSTRY_ImageProcessingInfo", {{L"id", L"h1"}}, L"value",
     Gives({S(L"2"), S(L"0.5")}), RuleOnly()},
    {"ImageProcessingValues", &CameraText, L"INDUSTRY_ImageProcessingInfo", {{L"id", L"a"}}, L"value",
     Gives({S(L"1"), S(L"2")}), RuleOnly()},
    {"ImageProcessingUnknownId", &CameraText, L"INDUSTRY_ImageProcessingInfo", {{L"id", L"zz"}}, L"name", Gives({}),
     RuleOnly()},
    // Daily check and repeatability: one record, every key while it exists.
    {"DailyLensType", &DailyCheckText, L"INDUSTRY_DailyCheck", {}, L"lensTypeId", Gives({S(L"MPLFLN50X")}),
     SameOnModel()},
    {"DailyRevolver", &DailyCheckText, L"INDUSTRY_DailyCheck", {}, L"revolverNumber", Gives({I(2)}), SameOnModel()},
    {"DailyXCount", &DailyCheckText, L"INDUSTRY_DailyCheck", {}, L"xCount", Gives({I(10)}), SameOnModel()},
    {"DailyXLine", &DailyCheckText, L"INDUSTRY_DailyCheck", {}, L"xLine", Gives({S(L"H")}), SameOnModel()},
    {"DailyXSigma", &DailyCheckText, L"INDUSTRY_DailyCheck", {}, L"xSigma", Gives({D(0.02)}), SameOnModel()},
    {"DailyXMax", &DailyCheckText, L"INDUSTRY_DailyCheck", {}, L"xMax", Gives({D(1.5)}), SameOnModel()},
    {"DailyYMaxWithoutRecord", &DailyCheckText, L"INDUSTRY_DailyCheck", {}, L"yMax", Gives({D(0)}), SameOnModel()},
    {"DailyYUserIdWithoutRecord", &DailyCheckText, L"INDUSTRY_DailyCheck", {}, L"yUserId", Gives({S(L"")}),
     SameOnModel()},
    {"DailyZMode", &DailyCheckText, L"INDUSTRY_DailyCheck", {}, L"zMode", Gives({S(L"Fast")}), SameOnModel()},
    {"DailyZRange", &DailyCheckText, L"INDUSTRY_DailyCheck", {}, L"zRange", Gives({D(25)}), SameOnModel()},
    {"DailyZUserId", &DailyCheckText, L"INDUSTRY_DailyCheck", {}, L"zUserId", Gives({S(L"u1")}), SameOnModel()},
    {"DailyXyComment", &DailyCheckText, L"INDUSTRY_DailyCheck", {}, L"xyComment", Gives({S(L"ok")}), SameOnModel()},
    {"DailyZComment", &DailyCheckText, L"INDUSTRY_DailyCheck", {}, L"zComment", Gives({S(L"")}), SameOnModel()},
    {"DailyNone", &BareText, L"INDUSTRY_DailyCheck", {}, L"xMax", Gives({}), ModelGives(kNotOnModel)},
    {"RepeatabilityXCount", &DailyCheckText, L"INDUSTRY_Repeatability", {}, L"xCount", Gives({I(10)}), RuleOnly()},
    {"RepeatabilityZRange", &DailyCheckText, L"INDUSTRY_Repeatability", {}, L"zRange", Gives({D(25)}), RuleOnly()},
    {"RepeatabilityYMax", &DailyCheckText, L"INDUSTRY_Repeatability", {}, L"yMax", Gives({D(0)}), RuleOnly()},
    // BIO.
    {"BioStartWavelength", &BioText, L"BIO_DetectorLightPath", {{L"channelId", L"CH2"}}, L"startWavelength",
     Gives({D(500)}), RuleOnly()},
    {"BioEndWavelength", &BioText, L"BIO_DetectorLightPath", {{L"channelId", L"CH2"}}, L"endWavelength",
     Gives({D(550.5)}), RuleOnly()},
    {"BioBarrierFilter", &BioText, L"BIO_DetectorLightPath", {{L"channelId", L"CH2"}}, L"barrierFilterName",
     Gives({S(L"BA510")}), RuleOnly()},
    {"BioLightPathUnknownChannel", &BioText, L"BIO_DetectorLightPath", {{L"channelId", L"CH1"}},
     L"startWavelength", Gives({}), RuleOnly()},
    {"BioPinhole", &BioText, L"BIO_PinholeInfo", {{L"channelId", L"CH2"}}, L"value", Gives({D(120.5)}), RuleOnly()},
    {"BioPinholeUnknownChannel", &BioText, L"BIO_PinholeInfo", {{L"channelId", L"CH1"}}, L"value", Gives({}),
     RuleOnly()},
    // Whole slide.
    {"SampleAge", &WholeSlideText, L"SampleInfo", {}, L"age", Gives({I(61)}), SameOnModel()},
    {"SampleName", &WholeSlideText, L"SampleInfo", {}, L"name", Gives({S(L"S-1")}), SameOnModel()},
    {"SampleTissue", &WholeSlideText, L"SampleInfo", {}, L"tissue", Gives({S(L"liver")}), SameOnModel()},
    {"SampleMissingText", &WholeSlideText, L"SampleInfo", {}, L"staining", Gives({S(L"")}), SameOnModel()},
    {"SampleManualInputTrue", &WholeSlideText, L"SampleInfo", {}, L"manualBarcodeIdInput", Gives({I(1)}),
     SameOnModel()},
    {"SampleManualInputCapitals", &WholeSlideCapitalsText, L"SampleInfo", {}, L"manualBarcodeIdInput",
     Gives({I(0)}), SameOnModel()},
    {"ScanFileName", &WholeSlideText, L"ScanInfo", {}, L"fileName", Gives({S(L"slide.nox")}), SameOnModel()},
    {"ScanDeviceId", &WholeSlideText, L"ScanInfo", {}, L"deviceId", Gives({S(L"SLD-7")}), SameOnModel()},
    {"ScanShotCount", &WholeSlideText, L"ScanInfo", {}, L"shotCount", Gives({I(120)}), SameOnModel()},
    {"MacroScanArea", &WholeSlideText, L"MacroImageInfo", {}, L"scanArea", Gives({R(1, 2, 300, 400)}),
     SameOnModel()},
    {"MacroSlideArea", &WholeSlideText, L"MacroImageInfo", {}, L"slideArea", Gives({R(0, 0, 760, 260)}),
     SameOnModel()},
    {"MacroLabelArea", &WholeSlideText, L"MacroImageInfo", {}, L"labelArea", Gives({R(600, 5, 150, 250)}),
     SameOnModel()},
    {"SampleNone", &BareText, L"SampleInfo", {}, L"name", Gives({}), SameOnModel()},
};

// The keys of this table that the model road answers.
bool ModelAnswersKey(const std::wstring& key)
{
    // This list has to agree with the last field of the rows. In kRows a key named here has rows
    // with SameOnModel or ModelGives, and a key left out has RuleOnly. Close relatives fall on
    // different sides: INDUSTRY_DailyCheck is in and INDUSTRY_Repeatability out,
    // INDUSTRY_IntensityInfo in and INDUSTRY_ScaleInfo out. When a key changes roads, both this
    // list and its rows need the change.
    for (const wchar_t* answered :
         {L"PMTInfo", L"LaserInfo", L"IntegrationParam", L"CameraAeInfo", L"CameraContrastFilterInfo",
          L"CameraGammaInfo", L"CameraSharpnessFilterInfo", L"CameraWhiteBalanceInfo", L"INDUSTRY_CameraBrightness",
          L"INDUSTRY_ConforcalRatio", L"INDUSTRY_DicInfo", L"INDUSTRY_BeamExpander", L"INDUSTRY_ShaddingCorrection",
          L"INDUSTRY_HeightSetting", L"INDUSTRY_HeightImageSetting", L"INDUSTRY_IntensityInfo", L"INDUSTRY_DailyCheck",
          L"SampleInfo", L"ScanInfo", L"MacroImageInfo"}) {
        // Compares the characters, not the pointers, since one side is a std::wstring. The match
        // is exact and regards case, so spellings such as INDUSTRY_ConforcalRatio and
        // INDUSTRY_ShaddingCorrection must be kept just as the rows write them.
        if (key == answered) {
            return true;
        }
    }
    return false;
}

// The roads of the first rule table over these rows.
INSTANTIATE_TEST_SUITE_P(DeviceRows, ImagePropertyRuleTable, ::testing::ValuesIn(kRows), RuleRowName);
// The rows chosen through ModelAnswersKey run a second time, now against the model. PmtGain is
// thus tested on both roads, while BrightnessZInfo stays with the rule table. Both suites may
// share the name DeviceRows because gtest joins it with the name of the suite.
INSTANTIATE_TEST_SUITE_P(DeviceRows, ImagePropertyModelTable,
                         ::testing::ValuesIn(RowsOnTheModelRoad(kRows, ModelAnswersKey)), RuleRowName);

// The daily-check names in the order of the fixed key list.
const std::vector<std::wstring> kDailyCheckNames = {
    L"lensTypeId", L"revolverNumber",
    L"xCount", L"xZoom", L"xLine", L"xSigma", L"xSigma3", L"xMax", L"xMin", L"xAvg", L"xDataList", L"xDateTime",
    L"xJudge", L"xCalibration", L"xDiffer", L"xJudgmentValue", L"xUserId",
    L"yCount", L"yZoom", L"yLine", L"ySigma", L"ySigma3", L"yMax", L"yMin", L"yAvg", L"yDataList", L"yDateTime",
    L"yJudge", L"yCalibration", L"yDiffer", L"yJudgmentValue", L"yUserId",
    L"zCount", L"zZoom", L"zMode", L"zRange", L"zSigma", L"zSigma3", L"zMax", L"zMin", L"zAvg", L"zDataList",
    L"zDateTime", L"zJudge", L"zCalibration", L"zDiffer", L"zJudgmentValue", L"zUserId",
    L"xyComment", L"zComment"};

// The keys of each rule's handle, in their order, whether or not the
// record exists.
TEST(DeviceRules, KeyListsInTheirOrder)
{
    // The brightness laser and the laser of a channel are different rules over different elements
    // but share these four names in this order, so one list serves both.
    const std::vector<std::wstring> laser = {L"enable", L"wavelength", L"power", L"transmissivity"};
    // Shared by the contrast, gamma and sharpness filters and by BIO_PinholeInfo, whose handles
    // have this single name.
    const std::vector<std::wstring> value = {L"value"};
    // An entry is the text, the key, the parameters and the names wanted. The order is part of the
    // check and not always the expected one: white balance lists auto, red, blue, green. Several
    // entries ask for something the text does not have, such as step 9, laser L7, detector channel
    // CH9 or the integration of BareText, and still want the full list. For L7 that means four
    // names here, although BrightnessLaserUnknown gets no value for power.
    ExpectRuleKeyLists({
        {&BrightnessText, L"BrightnessAdjustmentIdList", {}, {L"id"}},
        {&BrightnessText, L"BrightnessAdjustmentZInfo", {{L"zId", L"3"}}, {L"z"}},
        {&BrightnessText, L"BrightnessAdjustmentChIdList", {{L"zId", L"9"}}, {L"id"}},
        {&BrightnessText, L"BrightnessAdjustmentDetectorInfo", {{L"zId", L"3"}, {L"channelId", L"D2"}},
         {L"hv", L"gain", L"offset"}},
        {&BrightnessText, L"BrightnessAdjustmentLaserDataIdList", {{L"zId", L"3"}}, {L"id"}},
        {&BrightnessText, L"BrightnessAdjustmentLaserInfo", {{L"laserId", L"L7"}, {L"zId", L"3"}}, laser},
        {&PmtText, L"PMTInfo", {{L"channelId", L"CH9"}}, {L"hv", L"gain", L"offset"}},
        {&LaserLinkText, L"LaserInfo", {{L"channelId", L"CH3"}}, laser},
        {&BareText, L"IntegrationParam", {}, {L"type", L"count"}},
        {&CameraText, L"CameraAeInfo", {{L"channelId", L"C1"}},
         {L"exposureMode", L"locked", L"autoExposureType", L"targetValue", L"maxExposureTime", L"spotSize",
          L"exposureAdjustment", L"sflMode", L"manualExposureTime"}},
        {&CameraText, L"CameraGainInfo", {{L"channelId", L"C1"}}, {L"gainUnitType", L"emGain", L"gain", L"offset"}},
        {&CameraText, L"CameraContrastFilterInfo", {}, value},
        {&CameraText, L"CameraGammaInfo", {}, value},
        {&BareText, L"CameraSharpnessFilterInfo", {}, value},
        {&CameraText, L"CameraWhiteBalanceInfo", {}, {L"auto", L"redGain", L"blueGain", L"greenGain"}},
        {&IndustryText, L"INDUSTRY_CameraBrightness", {}, {L"ColorBrightnessValue"}},
        {&IndustryText, L"INDUSTRY_ConforcalRatio", {}, {L"ConforcalRatio"}},
        {&IndustryText, L"INDUSTRY_DicInfo", {}, {L"dic"}},
        {&IndustryText, L"INDUSTRY_BeamExpander", {}, {L"BeamExpander"}},
        {&IndustryText, L"INDUSTRY_ShaddingCorrection", {}, {L"ShaddingEnabled"}},
        {&IndustryText, L"INDUSTRY_HeightSetting", {},
         {L"autoExtendEnabled", L"manualExtendRangeSetMode", L"autoExtendAcquisitionMode", L"acquisitionMode"}},
        {&IndustryText, L"INDUSTRY_HeightImageSetting", {},
         {L"FieldCurvatureCorrection", L"SaturationCorrection", L"SaturationCorrectionLevel", L"DarkCorrection",
          L"DarkCorrectionLevel", L"OpticalLimitationFilter", L"OpticalLimitationCutoffValue"}},
        {&IndustryText, L"INDUSTRY_IntensityInfo", {{L"channelId", L"CH1"}}, {L"IntensityMax", L"IntensityMin"}},
        {&IndustryText, L"INDUSTRY_ScaleInfo", {{L"channelId", L"CH1"}}, {L"ScaleMax", L"ScaleMin"}},
        {&IndustryText, L"INDUSTRY_HdrInfo", {},
         {L"ImageTrimmingSizeX", L"ImageTrimmingSizeY", L"HDRCorrectionType", L"HDRMode", L"HDRLedLevel",
          L"HDRBrightnessLevel", L"HDRTextureLevel", L"HDRContrastLevel", L"HDRSaturationLevel", L"HDRMeanBase",
          L"HDRUpperLimit", L"HDRLowerLimit"}},
        {&DailyCheckText, L"INDUSTRY_DailyCheck", {}, kDailyCheckNames},
        {&BareText, L"INDUSTRY_Repeatability", {}, kDailyCheckNames},
        {&IndustryText, L"INDUSTRY_ZoomMagnification", {}, {L"zoomMagnification"}},
        {&IndustryText, L"INDUSTRY_ImageCommon", {}, {L"acquisitionMode"}},
        {&IndustryText, L"INDUSTRY_ImageProcessingList", {}, {L"id"}},
        {&IndustryText, L"INDUSTRY_ImageProcessingInfo", {{L"id", L"h1"}}, {L"order", L"name", L"key", L"value"}},
        {&BioText, L"BIO_DetectorLightPath", {{L"channelId", L"CH2"}},
         {L"startWavelength", L"endWavelength", L"barrierFilterName"}},
        {&BioText, L"BIO_PinholeInfo", {{L"channelId", L"CH2"}}, value},
        {&WholeSlideText, L"SampleInfo", {},
         {L"age", L"name", L"sex", L"barcodeId", L"caseId", L"manualBarcodeIdInput", L"hospitalName", L"tissue",
          L"staining"}},
        {&WholeSlideText, L"ScanInfo", {}, {L"fileName", L"userName", L"deviceId", L"shotCount"}},
        {&WholeSlideText, L"MacroImageInfo", {}, {L"scanArea", L"slideArea", L"labelArea"}},
    });
}

// A handle the model answers lists the fixed names, the same as the rule's.
TEST(DeviceRules, DailyCheckModelHandleListsTheFiftyNames)
{
    // The area comes from a default spec, whose properties text is not the one under test, so the
    // text is exchanged before a property is asked for.
    const ImageSetArea area(NoxImageSetSpec{}, AC_OM_READ);
    // The old text must be released before its pointer is overwritten in the next line; afterwards
    // nothing here could reach it.
    DeleteSectionText(area.area().pimage_properties_xml);
    // NewSectionText makes a copy in the form that DeleteSectionText releases. A pointer into the
    // string of DailyCheckText would not do, because that memory belongs to the static string and
    // is shared with the rows.
    area.area().pimage_properties_xml = NewSectionText(DailyCheckText());
    // Made after the exchange, so that the handle is asked for over the daily-check text.
    const AreaProperty property(area.handle(), L"INDUSTRY_DailyCheck", {});
    // An assertion and not an expectation: without a successful result the record read below would
    // have no meaning.
    ASSERT_EQ(property.result(), AC_RESULT_SUCCESS);
    // The full list is wanted although the text has no y record: 2 general names, 15 for x, 15 for
    // y, 16 for z and 2 comments make 50. KeyListsInTheirOrder holds the rule's handle to the same
    // vector over the same text, so a caller that walks the names by position sees no difference
    // between the roads.
    EXPECT_EQ(KeyListOf(&property.record()), kDailyCheckNames);
}

}  // namespace
