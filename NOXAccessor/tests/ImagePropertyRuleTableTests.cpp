// The image-properties "Get" rules (size, axes, dates, system, optics,
// acquisition) over the image-properties texts of the fixed laser-scanning
// and camera models and over small hand-written texts, answered through the
// value side.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NOXAccessor/tests/RuleTableSupport.h"

namespace {

using namespace vordal::test;

// The fixed laser-scanning model with every record these rules read set.
void FillRuleTableLsmModel(CNOXXmlGenerator& generator)
{
    // The common model comes first, because the lines after it overwrite or add to it. ZSTACK is
    // not set here: the values the rows expect of it, such as step 2.5, end 10 and 5 planes, come
    // from FillLsmModel.
    xmlgen_test::FillLsmModel(generator);
    // One day after the creation date the rows expect, so a rule that reads the wrong date gives a
    // different answer.
    generator.GetGeneral().updateDateTime = "2021-03-03T00:00:05+00:00";
    generator.GetWorkInfo().sampleName = "Sample A";
    generator.GetSystem().systemVersion = "2.1";
    generator.GetSystem().deviceName = "FV";
    generator.GetObjectiveLens().immersion = "Oil";
    // Kept different from the plain pixel calibration, which the rows expect as 0.25, 0.25, 1, so
    // neither rule can pass with the other's numbers.
    generator.GetUserPixelCalibration() = {0.5, 0.5, 2};
    // The size is not square, and the total method and device differ from the plain ones (XYZ
    // against XY, LSM+ against LSM), so swapped numbers or a mixed-up field show in the answer.
    // The local record counts for nothing until SetImageInfo stores it as the main image.
    CImageInfoData info;
    info.width = 512;
    info.height = 256;
    info.acquireMethod = "XY";
    info.acquireDevice = "LSM";
    info.totalAcquireMethod = "XYZ";
    info.totalAcquireDevice = "LSM+";
    generator.SetImageInfo(NOX_XML_IMAGE_MAIN, info);
    // From 400 to 700 in steps of 10 makes 300 / 10 + 1 = 31 positions, the maxSize given here.
    // The size is set by hand, so a change to a bound or the step needs a new one, and the
    // AxisInfo rows must follow.
    CAxisData lambda;
    lambda.axisName = "LAMBDA";
    lambda.startPosition = 400;
    lambda.endPosition = 700;
    lambda.step = 10;
    lambda.maxSize = 31;
    generator.SetAxis("LAMBDA", lambda);
    // Only the step and the size are set besides the name; start and end stay as CAxisData makes
    // them, and no row asks this text for them.
    CAxisData time;
    time.axisName = "TIMELAPSE";
    time.step = 0.5;
    time.maxSize = 30;
    generator.SetAxis("TIMELAPSE", time);
}

// The fixed camera model with dates stored in UTC ("Z") and a comment.
void FillRuleTableCameraModel(CNOXXmlGenerator& generator)
{
    xmlgen_test::FillCameraModel(generator);
    // The date rules turn the Z into +00:00: 12:00:00Z is expected as 12:00:00+00:00. The
    // exception is the dateTime value of UpdateDataTime, which the rule road hands out with its Z
    // while the model road converts it.
    generator.GetGeneral().creationDateTime = "2019-06-01T12:00:00Z";
    generator.GetGeneral().updateDateTime = "2019-06-02T08:30:00Z";
    // The µ is outside ASCII, so the comment row also checks that narrow text from the model comes
    // back right as wide characters.
    generator.GetGeneral().description = "µ comment";
}

// Documents are made on first use: the generator needs the XML library.
const std::string& LsmText()
{
    // The local static is filled on the first call and shared by the later ones. The row table
    // stores the address of this function, not the text, which keeps the generator out of static
    // initialisation.
    static const std::string text = ImagePropertiesOf(FillRuleTableLsmModel);
    return text;
}

const std::string& CameraText()
{
    static const std::string text = ImagePropertiesOf(FillRuleTableCameraModel);
    return text;
}

// The hand-written bodies take their element prefixes from this list. XML with namespaces needs a
// prefix to be declared, so a body that uses a new one needs it added here.
const std::vector<std::string> kPrefixes = {"base", "commonimage", "commonparam", "commonphase", "lsmimage",
                                            "lsmparam", "opticalelement"};

// Puts a body under the imageProperties root. An empty body gives the root alone, which BareText
// uses.
std::string Lsm(const std::string& body) { return SectionDocument("lsmimage:imageProperties", kPrefixes, body); }

// Texts the generator never writes.
const std::string& ScannersText()
{
    // Made so that a wrong choice shows. Of the three configurations the answer comes from the
    // last, and in it from the first scannerType: Resonant, not Galvano or Other. The settings are
    // picked by their type attribute, so Resonant gives 1024 by 256 and 16 bits. The first
    // settings element has no type; a request without a type does not get its 8 bits but fails as
    // empty.
    static const std::string text = Lsm(
    "<commonimage:acquisition>"
    "<commonimage:configuration><lsmimage:scannerType>Galvano</lsmimage:scannerType></commonimage:configuration>"
    "<commonimage:configuration/>"
    "<commonimage:configuration><lsmimage:scannerType>Resonant</lsmimage:scannerType>"
    "<lsmimage:scannerType>Other</lsmimage:scannerType></commonimage:configuration>"
    "<lsmimage:scannerSettings><lsmimage:param><lsmparam:bitCount>8</lsmparam:bitCount></lsmimage:param>"
    "</lsmimage:scannerSettings>"
    "<lsmimage:scannerSettings type=\"Galvano\"><lsmimage:param><lsmparam:imageSize>"
    "<commonparam:width>512</commonparam:width><commonparam:height>512</commonparam:height></lsmparam:imageSize>"
    "<lsmparam:bitCount>12</lsmparam:bitCount></lsmimage:param></lsmimage:scannerSettings>"
    "<lsmimage:scannerSettings type=\"Resonant\"><lsmimage:param><lsmparam:imageSize>"
    "<commonparam:width>1024</commonparam:width><commonparam:height>256</commonparam:height></lsmparam:imageSize>"
    "<lsmparam:bitCount>16</lsmparam:bitCount></lsmimage:param></lsmimage:scannerSettings>"
    "</commonimage:acquisition>");
    return text;
}

// Channels B (listed first) and A; lengths with a decimal comma, an id-less
// channel with a length that is not counted.
const std::string& TwoChannelsText()
{
    // Channels are taken in id order, A before B, and the first length that is not zero wins. For
    // x, A has 0 and B has 0.5, so 0.5; for y, A's 1.5 comes before B's 0,25; for z nothing but a
    // zero is stored, so 0. The 9 of the channel without an id is passed over. The y unit is A's
    // MILLI_METER; a z unit is stored in neither channel and is not found. The acquisition part
    // has its own lengths, with z 2.
    static const std::string text = Lsm(
    "<commonimage:imageInfo><commonimage:phase><commonphase:group>"
    "<commonphase:channel><commonphase:length><commonparam:x>9</commonparam:x></commonphase:length>"
    "</commonphase:channel>"
    "<commonphase:channel id=\"B\"><commonphase:length><commonparam:x>0.5</commonparam:x>"
    "<commonparam:y>0,25</commonparam:y><commonparam:z>0</commonparam:z></commonphase:length>"
    "<commonphase:pixelUnit><commonphase:x>NANO_METER</commonphase:x></commonphase:pixelUnit></commonphase:channel>"
    "<commonphase:channel id=\"A\"><commonphase:length><commonparam:x>0</commonparam:x>"
    "<commonparam:y>1.5</commonparam:y></commonphase:length>"
    "<commonphase:pixelUnit><commonphase:x>MICRO_METER</commonphase:x><commonphase:y>MILLI_METER</commonphase:y>"
    "</commonphase:pixelUnit></commonphase:channel>"
    "</commonphase:group></commonimage:phase></commonimage:imageInfo>"
    "<commonimage:acquisition><commonimage:phase><commonphase:group>"
    "<commonphase:channel id=\"B\"><commonphase:length><commonparam:z>2</commonparam:z></commonphase:length>"
    "</commonphase:channel></commonphase:group></commonimage:phase>"
    "<commonimage:microscopeConfiguration><commonimage:pixelCalibration><commonparam:x>0.1</commonparam:x>"
    "</commonimage:pixelCalibration><commonimage:xyStagePosition x=\"7\"/></commonimage:microscopeConfiguration>"
    "<commonimage:imagingParam><lsmparam:area/></commonimage:imagingParam>"
    "</commonimage:acquisition>");
    return text;
}

// General information without a creation date; a second image information
// and stray axes are not read.
const std::string& SparseText()
{
    // Shows what a missing or repeated element turns into. Of two descriptions the last, b, is the
    // comment. The axis without a name is still listed, as an empty string, and a start of 1,5
    // reads as 1.5. The missing maxSize reads as 0 through AxisInfo, while AxisInfo_Streaming
    // fails with property not found for its missing end.
    static const std::string text = Lsm(
    "<commonimage:general><base:description>a</base:description><base:description>b</base:description>"
    "</commonimage:general>"
    "<commonimage:imageInfo><commonimage:axis><commonparam:axis>ZSTACK</commonparam:axis>"
    "<commonparam:startPosition>1,5</commonparam:startPosition></commonimage:axis>"
    "<commonimage:axis><commonparam:startPosition>2</commonparam:startPosition></commonimage:axis>"
    "</commonimage:imageInfo>"
    "<commonimage:imageInfo><commonimage:axis><commonparam:axis>TIMELAPSE</commonparam:axis></commonimage:axis>"
    "</commonimage:imageInfo>");
    return text;
}

// The bare root of the image-properties section.
const std::string& BareText()
{
    // With nothing below the root, the rows can tell a missing parent from a missing child. Pixel
    // calibration x is 0 here, where there is no configuration, but y is 1 in TwoChannelsText,
    // where a calibration exists without that number.
    static const std::string text = Lsm("");
    return text;
}

// A row holds its name, the text, the rule key, the key's parameters, the value asked for, the
// rule road's answer and what the model road does: the same, an answer of its own, or no part in
// it. Three outcomes are kept apart and must not be swapped: Gives({}) is success without a value,
// as for a missing creation date; an empty string is one value, as for a missing update date;
// Fails names a result code. A key marked RuleOnly must stay out of ModelAnswersKey.
const RuleRow kRows[] = {
    // Image size.
    {"ImageSizeLsm", &LsmText, L"ImageSize", {}, L"size", Gives({P(512, 256)}), SameOnModel()},
    {"ImageSizeCamera", &CameraText, L"ImageSize", {}, L"size", Gives({P(1920, 1080)}), SameOnModel()},
    // Axes of the image and of the acquisition.
    {"Axes", &LsmText, L"Axes", {}, L"axisName", Gives({S(L"LAMBDA"), S(L"TIMELAPSE"), S(L"ZSTACK")}), SameOnModel()},
    {"AxesFirstImageInfoOnly", &SparseText, L"Axes", {}, L"axisName", Gives({S(L"ZSTACK"), S(L"")}), SameOnModel()},
    {"AxesNone", &CameraText, L"Axes", {}, L"axisName", Gives({}), SameOnModel()},
    {"AcquisitionAxes", &LsmText, L"AcquisitionAxes", {}, L"axisName",
     Gives({S(L"LAMBDA"), S(L"TIMELAPSE"), S(L"ZSTACK")}), SameOnModel()},
    {"AcquisitionAxesNone", &CameraText, L"AcquisitionAxes", {}, L"axisName",
     Fails(AC_RESULT_DESERIALIZED_ELEMENT_EMPTY), ModelGives(Fails(AC_RESULT_INVALID_PARAM))},
    {"AxisInfoStart", &LsmText, L"AxisInfo", {{L"axisName", L"LAMBDA"}}, L"start", Gives({D(400)}), SameOnModel()},
    {"AxisInfoEnd", &LsmText, L"AxisInfo", {{L"axisName", L"ZSTACK"}}, L"end", Gives({D(10)}), SameOnModel()},
    {"AxisInfoStep", &LsmText, L"AxisInfo", {{L"axisName", L"TIMELAPSE"}}, L"step", Gives({D(0.5)}), SameOnModel()},
    {"AxisInfoMaxSize", &LsmText, L"AxisInfo", {{L"axisName", L"LAMBDA"}}, L"maxSize", Gives({I(31)}), SameOnModel()},
    {"AxisInfoParamNameOfImageAxis", &LsmText, L"AxisInfo", {{L"axisName", L"ZSTACK"}}, L"paramName", Gives({S(L"")}),
     SameOnModel()},
    {"AxisInfoBasePosition", &LsmText, L"AxisInfo", {{L"axisName", L"ZSTACK"}}, L"basePosition", Gives({D(0)}),
     SameOnModel()},
    {"AxisInfoCommaStart", &SparseText, L"AxisInfo", {{L"axisName", L"ZSTACK"}}, L"start", Gives({D(1.5)}),
     SameOnModel()},
    {"AxisInfoMissingNumberIsZero", &SparseText, L"AxisInfo", {{L"axisName", L"ZSTACK"}}, L"maxSize", Gives({I(0)}),
     SameOnModel()},
    // The gate hands an axis the model does not hold to the key's rule.
    {"AxisInfoUnknownAxis", &LsmText, L"AxisInfo", {{L"axisName", L"NONE"}}, L"start",
     Fails(AC_RESULT_DESERIALIZED_ELEMENT_EMPTY), SameOnModel()},
    {"AxisInfoOfAnotherImageInfo", &SparseText, L"AxisInfo", {{L"axisName", L"TIMELAPSE"}}, L"start",
     Fails(AC_RESULT_DESERIALIZED_ELEMENT_EMPTY), SameOnModel()},
    {"AcquisitionAxisInfoStart", &LsmText, L"AcquisitionAxisInfo", {{L"axisName", L"LAMBDA"}}, L"start",
     Gives({D(400)}), SameOnModel()},
    {"AcquisitionAxisInfoEnd", &LsmText, L"AcquisitionAxisInfo", {{L"axisName", L"ZSTACK"}}, L"end", Gives({D(10)}),
     SameOnModel()},
    {"AcquisitionAxisInfoStep", &LsmText, L"AcquisitionAxisInfo", {{L"axisName", L"ZSTACK"}}, L"step",
     Gives({D(2.5)}), SameOnModel()},
    {"AcquisitionAxisInfoMaxSize", &LsmText, L"AcquisitionAxisInfo", {{L"axisName", L"TIMELAPSE"}}, L"maxSize",
     Gives({I(30)}), SameOnModel()},
    {"AcquisitionAxisInfoParamName", &LsmText, L"AcquisitionAxisInfo", {{L"axisName", L"ZSTACK"}}, L"paramName",
     Fails(AC_RESULT_PROPERTY_NOT_FOUND), ModelGives(Fails(AC_RESULT_INVALID_PARAM))},
    {"AcquisitionAxisInfoUnknownAxis", &LsmText, L"AcquisitionAxisInfo", {{L"axisName", L"NONE"}}, L"start",
     Fails(AC_RESULT_DESERIALIZED_ELEMENT_EMPTY), SameOnModel()},
    {"AxesStreaming", &LsmText, L"Axes_Streaming", {}, L"axisName",
     Gives({S(L"LAMBDA"), S(L"TIMELAPSE"), S(L"ZSTACK")}), RuleOnly()},
    {"AxesStreamingNone", &CameraText, L"Axes_Streaming", {}, L"axisName",
     Fails(AC_RESULT_DESERIALIZED_ELEMENT_EMPTY), RuleOnly()},
    {"AxisInfoStreamingStart", &LsmText, L"AxisInfo_Streaming", {{L"axisName", L"LAMBDA"}}, L"start", Gives({D(400)}),
     RuleOnly()},
    {"AxisInfoStreamingEnd", &LsmText, L"AxisInfo_Streaming", {{L"axisName", L"ZSTACK"}}, L"end", Gives({D(10)}),
     RuleOnly()},
    {"AxisInfoStreamingStep", &LsmText, L"AxisInfo_Streaming", {{L"axisName", L"ZSTACK"}}, L"step", Gives({D(2.5)}),
     RuleOnly()},
    {"AxisInfoStreamingMaxSize", &LsmText, L"AxisInfo_Streaming", {{L"axisName", L"ZSTACK"}}, L"maxSize",
     Gives({I(5)}), RuleOnly()},
    {"AxisInfoStreamingNotStored", &SparseText, L"AxisInfo_Streaming", {{L"axisName", L"ZSTACK"}}, L"end",
     Fails(AC_RESULT_PROPERTY_NOT_FOUND), RuleOnly()},
    // Dates, comment, system and work.
    {"CreationDateTime", &LsmText, L"CreationDateTime", {}, L"dateTime", Gives({S(L"2021-03-02T00:00:05+00:00")}),
     SameOnModel()},
    {"CreationDateTimeInUtc", &CameraText, L"CreationDateTime", {}, L"dateTime",
     Gives({S(L"2019-06-01T12:00:00+00:00")}), SameOnModel()},
    {"CreationDateTimeNone", &SparseText, L"CreationDateTime", {}, L"dateTime", Gives({}), SameOnModel()},
    {"UpdateDateTime", &LsmText, L"UpdateDateTime", {}, L"dateTime", Gives({S(L"2021-03-03T00:00:05+00:00")}),
     SameOnModel()},
    {"UpdateDateTimeInUtc", &CameraText, L"UpdateDateTime", {}, L"dataTime", Gives({S(L"2019-06-02T08:30:00+00:00")}),
     SameOnModel()},
    {"UpdateDataTimeKeepsItsZ", &CameraText, L"UpdateDataTime", {}, L"dateTime", Gives({S(L"2019-06-02T08:30:00Z")}),
     ModelGives(Gives({S(L"2019-06-02T08:30:00+00:00")}))},
    {"UpdateDataTimeDataTime", &LsmText, L"UpdateDataTime", {}, L"dataTime", Gives({S(L"2021-03-03T00:00:05+00:00")}),
     SameOnModel()},
    {"UpdateDateTimeNone", &SparseText, L"UpdateDateTime", {}, L"dateTime", Gives({S(L"")}), SameOnModel()},
    {"UserComment", &CameraText, L"UserComment", {}, L"comment", Gives({S(L"µ comment")}), SameOnModel()},
    {"UserCommentLastDescription", &SparseText, L"UserComment", {}, L"comment", Gives({S(L"b")}), SameOnModel()},
    {"UserCommentNone", &BareText, L"UserComment", {}, L"comment", Gives({S(L"")}), SameOnModel()},
    {"SystemInfoName", &LsmText, L"SystemInfo", {}, L"name", Gives({S(L"Vordal")}), SameOnModel()},
    {"SystemInfoVersion", &LsmText, L"SystemInfo", {}, L"version", Gives({S(L"2.1")}), SameOnModel()},
    {"SystemInfoDeviceName", &LsmText, L"SystemInfo", {}, L"deviceName", Gives({S(L"FV")}), SameOnModel()},
    {"SystemInfoUserName", &LsmText, L"SystemInfo", {}, L"userName", Gives({S(L"op")}), SameOnModel()},
    {"SystemInfoNotStored", &CameraText, L"SystemInfo", {}, L"userName", Gives({S(L"")}), SameOnModel()},
    {"WorkInfoSampleName", &LsmText, L"WorkInfo", {}, L"sampleName", Gives({S(L"Sample A")}), SameOnModel()},
    {"WorkInfoName", &LsmText, L"WorkInfo", {}, L"name", Gives({S(L"Scan 1")}), SameOnModel()},
    // The model road asks no presence: an absent name is an empty one.
    {"WorkInfoNoGeneral", &BareText, L"WorkInfo", {}, L"name", Fails(AC_RESULT_DESERIALIZED_ELEMENT_EMPTY),
     ModelGives(Gives({S(L"")}))},
    // Optics and calibration.
    {"ObjectiveLensName", &LsmText, L"ObjectiveLensInfo", {}, L"name", Gives({S(L"UPLSAPO 20X")}), SameOnModel()},
    {"ObjectiveLensMagnification", &LsmText, L"ObjectiveLensInfo", {}, L"magnification", Gives({D(20)}),
     SameOnModel()},
    {"ObjectiveLensImmersion", &LsmText, L"ObjectiveLensInfo", {}, L"immersion", Gives({S(L"Oil")}), SameOnModel()},
    {"ObjectiveLensNa", &LsmText, L"ObjectiveLensInfo", {}, L"na", Gives({D(0.75)}), SameOnModel()},
    {"ObjectiveLensWd", &LsmText, L"ObjectiveLensInfo", {}, L"wd", Gives({D(0.6)}), SameOnModel()},
    {"ObjectiveLensRefraction", &LsmText, L"ObjectiveLensInfo", {}, L"refraction", Gives({D(1)}), SameOnModel()},
    {"ObjectiveLensNone", &CameraText, L"ObjectiveLensInfo", {}, L"na", Gives({}), SameOnModel()},
    {"PixelLengthX", &LsmText, L"PixelLength", {}, L"xLength", Gives({D(0.5)}), SameOnModel()},
    {"PixelLengthZ", &LsmText, L"PixelLength", {}, L"zLength", Gives({D(1)}), SameOnModel()},
    {"PixelLengthFirstNonZeroInIdOrder", &TwoChannelsText, L"PixelLength", {}, L"xLength", Gives({D(0.5)}),
     SameOnModel()},
    {"PixelLengthIdOrderOverDocumentOrder", &TwoChannelsText, L"PixelLength", {}, L"yLength", Gives({D(1.5)}),
     SameOnModel()},
    {"PixelLengthAllZero", &TwoChannelsText, L"PixelLength", {}, L"zLength", Gives({D(0)}), SameOnModel()},
    {"PixelLengthNone", &SparseText, L"PixelLength", {}, L"xLength", Fails(AC_RESULT_DESERIALIZED_ELEMENT_EMPTY),
     ModelGives(Fails(AC_RESULT_PROPERTY_NOT_FOUND))},
    {"AcquisitionPixelLengthX", &LsmText, L"AcquisitionPixelLength", {}, L"xLength", Gives({D(0.5)}), RuleOnly()},
    {"AcquisitionPixelLengthY", &LsmText, L"AcquisitionPixelLength", {}, L"yLength", Gives({D(0.5)}), RuleOnly()},
    {"AcquisitionPixelLengthZ", &TwoChannelsText, L"AcquisitionPixelLength", {}, L"zLength", Gives({D(2)}),
     RuleOnly()},
    {"AcquisitionPixelLengthNone", &SparseText, L"AcquisitionPixelLength", {}, L"zLength",
     Fails(AC_RESULT_DESERIALIZED_ELEMENT_EMPTY), RuleOnly()},
    {"PixelUnitX", &LsmText, L"PixelUnit", {}, L"x", Gives({S(L"MICRO_METER")}), RuleOnly()},
    {"PixelUnitYOfFirstChannelInIdOrder", &TwoChannelsText, L"PixelUnit", {}, L"y", Gives({S(L"MILLI_METER")}),
     RuleOnly()},
    {"PixelUnitZNotStored", &TwoChannelsText, L"PixelUnit", {}, L"z", Fails(AC_RESULT_PROPERTY_NOT_FOUND), RuleOnly()},
    {"PixelCalibrationX", &LsmText, L"PixelCalibration", {}, L"x", Gives({D(0.25)}), SameOnModel()},
    {"PixelCalibrationY", &LsmText, L"PixelCalibration", {}, L"y", Gives({D(0.25)}), SameOnModel()},
    {"PixelCalibrationZ", &LsmText, L"PixelCalibration", {}, L"z", Gives({D(1)}), SameOnModel()},
    {"PixelCalibrationNotStoredIsUncalibrated", &TwoChannelsText, L"PixelCalibration", {}, L"y", Gives({D(1)}),
     SameOnModel()},
    {"PixelCalibrationWithoutConfiguration", &BareText, L"PixelCalibration", {}, L"x", Gives({D(0)}), SameOnModel()},
    {"UserPixelCalibrationX", &LsmText, L"UserPixelCalibration", {}, L"x", Gives({D(0.5)}), SameOnModel()},
    {"UserPixelCalibrationY", &LsmText, L"UserPixelCalibration", {}, L"y", Gives({D(0.5)}), SameOnModel()},
    {"UserPixelCalibrationZ", &LsmText, L"UserPixelCalibration", {}, L"z", Gives({D(2)}), SameOnModel()},
    {"XYStagePosition", &LsmText, L"XYStagePosition", {}, L"position", Gives({P(-120, 35)}), SameOnModel()},
    {"XYStagePositionMissingY", &TwoChannelsText, L"XYStagePosition", {}, L"position", Gives({P(7, 0)}),
     SameOnModel()},
    {"XYStagePositionNone", &BareText, L"XYStagePosition", {}, L"position", Gives({}), SameOnModel()},
    {"OpticalZoom", &LsmText, L"OpticalZoom", {}, L"zoom", Gives({D(2)}), SameOnModel()},
    {"OpticalZoomAreaWithoutZoom", &TwoChannelsText, L"OpticalZoom", {}, L"zoom", Gives({D(0)}), SameOnModel()},
    {"OpticalZoomNoArea", &CameraText, L"OpticalZoom", {}, L"zoom", Fails(AC_RESULT_DESERIALIZED_ELEMENT_EMPTY),
     ModelGives(Fails(AC_RESULT_PROPERTY_NOT_FOUND))},
    // Acquisition.
    {"AcquireMethod", &LsmText, L"AcquireInfo", {}, L"acquireMethod", Gives({S(L"XY")}), SameOnModel()},
    {"AcquireDevice", &CameraText, L"AcquireInfo", {}, L"acquireDevice", Gives({S(L"Camera")}), SameOnModel()},
    {"TotalAcquireMethod", &LsmText, L"AcquireInfo", {}, L"totalAcquireMethod", Gives({S(L"XYZ")}), SameOnModel()},
    {"TotalAcquireDevice", &LsmText, L"AcquireInfo", {}, L"totalAcquireDevice", Gives({S(L"LSM+")}), SameOnModel()},
    {"AcquireMethodNotStored", &CameraText, L"AcquireInfo", {}, L"acquireMethod", Fails(AC_RESULT_PROPERTY_NOT_FOUND),
     SameOnModel()},
    {"ScannerType", &ScannersText, L"ScannerType", {}, L"type", Gives({S(L"Resonant")}), RuleOnly()},
    {"ScannerTypeNone", &LsmText, L"ScannerType", {}, L"type", Fails(AC_RESULT_DESERIALIZED_ELEMENT_EMPTY), RuleOnly()},
    {"AcquisitionImageSize", &ScannersText, L"AcquisitionImageInfo", {{L"type", L"Resonant"}}, L"size",
     Gives({P(1024, 256)}), RuleOnly()},
    {"AcquisitionImageBitCount", &ScannersText, L"AcquisitionImageInfo", {{L"type", L"Resonant"}}, L"bitCount",
     Gives({I(16)}), RuleOnly()},
    {"AcquisitionImageOfAnotherSetting", &ScannersText, L"AcquisitionImageInfo", {{L"type", L"Galvano"}}, L"size",
     Gives({P(512, 512)}), RuleOnly()},
    {"AcquisitionImageOfUnknownType", &ScannersText, L"AcquisitionImageInfo", {{L"type", L"Other"}}, L"size",
     Fails(AC_RESULT_DESERIALIZED_ELEMENT_EMPTY), RuleOnly()},
    {"AcquisitionImageWithoutType", &ScannersText, L"AcquisitionImageInfo", {}, L"bitCount",
     Fails(AC_RESULT_DESERIALIZED_ELEMENT_EMPTY), RuleOnly()},
};

// The keys of this table that the model road answers.
bool ModelAnswersKey(const std::wstring& key)
{
    // Kept by hand in step with the last column of the rows. The keys marked RuleOnly there are
    // absent here: Axes_Streaming, AxisInfo_Streaming, AcquisitionPixelLength, PixelUnit,
    // ScannerType and AcquisitionImageInfo. RowsOnTheModelRoad gets this function along with the
    // rows to choose which run on the second road.
    for (const wchar_t* landed :
         {L"ImageSize", L"Axes", L"AxisInfo", L"AcquisitionAxes", L"AcquisitionAxisInfo", L"PixelLength",
          L"AcquireInfo", L"CreationDateTime", L"UpdateDateTime", L"UpdateDataTime", L"UserComment", L"SystemInfo",
          L"WorkInfo", L"ObjectiveLensInfo", L"PixelCalibration", L"UserPixelCalibration", L"XYStagePosition",
          L"OpticalZoom"}) {
        // Compares the whole text, not pointers, since one side is a wstring: Axes does not match
        // Axes_Streaming, and case counts.
        if (key == landed) {
            return true;
        }
    }
    return false;
}

TEST_P(ImagePropertyRuleTable, RuleRoadGivesTheRowsAnswer)
{
    // No row is left out on this road, RuleOnly ones included. The answer is compared whole, so a
    // failing row must fail with the very result code it names.
    const RuleRow& row = GetParam();
    EXPECT_EQ(RuleRoadAnswer(row), row.expected);
}

// RuleRowName supplies the test names. GoogleTest wants them unique within the suite and made of
// letters, digits and underscores, so a new row needs a name that no other row has.
INSTANTIATE_TEST_SUITE_P(Rows, ImagePropertyRuleTable, ::testing::ValuesIn(kRows), RuleRowName);

TEST_P(ImagePropertyModelTable, ModelRoadGivesTheSameAnswerOrTheRowsOwn)
{
    const RuleRow& row = GetParam();
    // differs is empty for a row marked SameOnModel, and the rule road's answer is then expected
    // here too. Where the roads part, the row's own answer wins: for OpticalZoomNoArea the rule
    // road fails with an empty element, the model road with property not found; for
    // WorkInfoNoGeneral the model road even succeeds, with an empty name.
    EXPECT_EQ(ModelRoadAnswer(row), row.model.differs.value_or(row.expected));
}

// The rows are filtered before the tests are made, so a key outside ModelAnswersKey has no test
// here rather than a skipped one.
INSTANTIATE_TEST_SUITE_P(Rows, ImagePropertyModelTable,
                         ::testing::ValuesIn(RowsOnTheModelRoad(kRows, ModelAnswersKey)), RuleRowName);

// The keys of each rule's handle, in their order.
TEST(ImagePropertyRules, KeyListsInTheirOrder)
{
    // The order is checked as well as the content. AxisInfo has paramName and basePosition, which
    // AcquisitionAxisInfo and AxisInfo_Streaming lack; asking AcquisitionAxisInfo for paramName
    // therefore fails in the rows with property not found. Both update keys offer dateTime and
    // dataTime, and both spellings must stay. The two scanner rules use ScannersText, because
    // LsmText has no scannerType to answer with.
    ExpectRuleKeyLists({
        {&LsmText, L"ImageSize", {}, {L"size"}},
        {&LsmText, L"Axes", {}, {L"axisName"}},
        {&LsmText, L"AcquisitionAxes", {}, {L"axisName"}},
        {&LsmText, L"AxisInfo", {{L"axisName", L"ZSTACK"}}, {L"start", L"end", L"step", L"maxSize", L"paramName",
                                                           L"basePosition"}},
        {&LsmText, L"AcquisitionAxisInfo", {{L"axisName", L"ZSTACK"}}, {L"start", L"end", L"step", L"maxSize"}},
        {&LsmText, L"Axes_Streaming", {}, {L"axisName"}},
        {&LsmText, L"AxisInfo_Streaming", {{L"axisName", L"ZSTACK"}}, {L"start", L"end", L"step", L"maxSize"}},
        {&LsmText, L"CreationDateTime", {}, {L"dateTime"}},
        {&LsmText, L"UpdateDataTime", {}, {L"dateTime", L"dataTime"}},
        {&LsmText, L"UpdateDateTime", {}, {L"dateTime", L"dataTime"}},
        {&LsmText, L"UserComment", {}, {L"comment"}},
        {&LsmText, L"SystemInfo", {}, {L"name", L"version", L"deviceName", L"userName"}},
        {&LsmText, L"WorkInfo", {}, {L"sampleName", L"name"}},
        {&LsmText, L"ObjectiveLensInfo", {}, {L"name", L"magnification", L"immersion", L"na", L"wd", L"refraction"}},
        {&LsmText, L"PixelLength", {}, {L"xLength", L"yLength", L"zLength"}},
        {&LsmText, L"AcquisitionPixelLength", {}, {L"xLength", L"yLength", L"zLength"}},
        {&LsmText, L"PixelUnit", {}, {L"x", L"y", L"z"}},
        {&LsmText, L"PixelCalibration", {}, {L"x", L"y", L"z"}},
        {&LsmText, L"UserPixelCalibration", {}, {L"x", L"y", L"z"}},
        {&LsmText, L"XYStagePosition", {}, {L"position"}},
        {&LsmText, L"OpticalZoom", {}, {L"zoom"}},
        {&LsmText, L"AcquireInfo", {}, {L"acquireMethod", L"acquireDevice", L"totalAcquireMethod", L"totalAcquireDevice"}},
        {&ScannersText, L"ScannerType", {}, {L"type"}},
        {&ScannersText, L"AcquisitionImageInfo", {{L"type", L"Galvano"}}, {L"size", L"bitCount"}},
    });
}

}  // namespace

namespace {

// Through the accessor's entry points over a written image set: a
// read-write open answers these keys by their rules.
TEST(ImagePropertyRules, EndToEndOnAWrittenImageSet)
{
    // Declared before the area so that it is destroyed after it, as locals end in reverse order:
    // the rules these keys need stay installed for as long as the area is open.
    const RuleFolderInstall install;
    NoxImageSetSpec spec;
    // The spec holds the model by shared pointer, which must be set before FillImageSetModel is
    // given the object. The values after it go on top of what that call fills in.
    spec.model = std::make_shared<CNOXXmlGenerator>();
    FillImageSetModel(spec, *spec.model);
    spec.model->GetGeneral().creationDateTime = "2019-06-01T12:00:00Z";
    spec.model->GetSystem().systemName = "Vordal";
    spec.model->GetObjectiveLens().name = "UPlan";
    spec.model->GetObjectiveLens().naValue = 0.75;
    // The area is opened last, because a later change to the model would not be in the written
    // image set.
    const ImageSetArea area(spec, AC_OM_READ_WRITE);

    // A case names one value to read and the full key list of its handle. AcquireInfo has nothing
    // stored: its handle is still made, but the value fails as empty and the key list is empty. In
    // the row AcquireMethodNotStored, where the device is stored and the method is not, the result
    // is property not found instead.
    const struct {
        const wchar_t* key;
        const wchar_t* parameter;
        RuleAnswer expected;
        std::vector<std::wstring> keys;
    } cases[] = {
        {L"ImageSize", L"size", Gives({P(4, 2)}), {L"size"}},
        {L"Axes", L"axisName", Gives({S(L"TIMELAPSE")}), {L"axisName"}},
        {L"CreationDateTime", L"dateTime", Gives({S(L"2019-06-01T12:00:00+00:00")}), {L"dateTime"}},
        {L"SystemInfo", L"name", Gives({S(L"Vordal")}), {L"name", L"version", L"deviceName", L"userName"}},
        {L"ObjectiveLensInfo", L"na", Gives({D(0.75)}),
         {L"name", L"magnification", L"immersion", L"na", L"wd", L"refraction"}},
        {L"AcquireInfo", L"acquireMethod", Fails(AC_RESULT_DESERIALIZED_ELEMENT_EMPTY), {}},
    };
    for (const auto& c : cases) {
        // Adds the key to a failure message, since the cases share the checks below.
        SCOPED_TRACE(Utf16ToUtf8(c.key));
        AC_HPROPERTY handle = nullptr;
        // A failed assertion here leaves the whole test, not just this case, because the lines
        // below need a valid handle. Success says nothing about the value: AcquireInfo passes here
        // and fails when its value is read.
        ASSERT_EQ(_AC_GetAreaProperty(area.handle(), c.key, nullptr, &handle), AC_RESULT_SUCCESS);
        EXPECT_EQ(AnswerOf(handle, c.parameter), c.expected);
        EXPECT_EQ(KeyListOf(handle), c.keys);
        // The release comes after the value and the keys have been read from the handle. The
        // second release is refused, so a released property handle no longer counts as valid.
        EXPECT_EQ(_AC_ReleaseProperty(handle), AC_RESULT_SUCCESS);
        EXPECT_EQ(_AC_ReleaseProperty(handle), AC_RESULT_INVALID_PARAM);
    }
}

}  // namespace
