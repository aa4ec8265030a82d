// Acquisition and device values of the model road: over generated
// laser-scanning and camera image sets, and over hand-written texts for
// what the generator never writes (detectors, scanner speeds, the Kalman
// count).
#include <string>

#include "NOXAccessor/tests/ModelPropertyTestSupport.h"

using namespace vordal::test;

namespace {

// Fills a laser-scanning model for GeneratedSpec. Fields that sit side by side in one record get
// different values, so a reader that picks a neighbouring field returns a number or text the test
// does not expect.
void FillLsm(CNOXXmlGenerator& model)
{
    // This is a copy of the image information: the four assignments reach the model only through
    // SetImageInfo below. Without that call the AcquireInfo rows would not find "XY" or "LSM+".
    // The lens and the laser further down are edited through references and need no such step.
    CImageInfoData info = model.GetImageInfo(NOX_XML_IMAGE_MAIN);
    info.acquireMethod = "XY";
    info.acquireDevice = "LSM";
    info.totalAcquireMethod = "XYZ";
    info.totalAcquireDevice = "LSM+";
    model.SetImageInfo(NOX_XML_IMAGE_MAIN, info);
    model.GetImagingAreaData().zoom = 2;
    model.GetXyStagePosition() = {-120, 35};
    // Both calibrations use the same axis names, so they differ on each axis. For x the pixel
    // calibration holds 0.25 and the user's one 0.75, which shows at once which record an answer
    // came from.
    model.GetPixelCalibration() = {0.25, 0.5, 1};
    model.GetUserPixelCalibration() = {0.75, 1.25, 2};
    CObjectiveLensData& lens = model.GetObjectiveLens();
    lens.name = "UPLSAPO 20X";
    lens.magnification = 20;
    lens.immersion = "Oil";
    lens.naValue = 0.75;
    lens.wdValue = 0.6;
    lens.refraction = 1.5;
    // The laser is linked to its channel through the image information.
    (*model.GetChannel(NOX_XML_IMAGE_MAIN))["CH1"].laserDataId = "L1";
    // The laser is looked up by the channel id "CH1", not by its data id "L1". The test therefore
    // passes CH1 as laserId when it asks for the power or the wavelength.
    CLaserParam& laser = model.GetLaserInfo("CH1");
    laser.enable = true;
    laser.wavelength = 488;
    laser.power = 12.5;
    laser.transmissivity = 0.5;
}

// Fills a camera model for GeneratedSpec. It leaves the exposure mode, objective lens, stage
// position and acquisition method alone on purpose: the camera test also checks what is answered
// for values that were not set.
void FillCamera(CNOXXmlGenerator& model)
{
    model.SetDeviceType(NOXW_DEVICE_CAMERA);
    CCameraParamData& camera = model.GetCameraParam();
    camera.autoWhiteBalance = true;
    camera.redGain = 1;
    camera.greenGain = 1.5;
    camera.blueGain = 2;
    model.SetGammaCorrection(1.5);
    model.SetContrastFilter(2);
    model.SetSharpnessFilter(0.25);
    // The reference leads to the model's own record of CH1. CH1 gets the exposure fields but no
    // sflMode, and CH2 gets nothing but sflMode, so the pair of answers "false" and "true" proves
    // that the value is read by channel.
    CCameraChannelParamData& exposure = model.FindCameraChannelParam("CH1");
    exposure.exposureTime = 10;
    exposure.locked = true;
    exposure.autoExposureType = "Spot";
    exposure.targetValue = 50;
    exposure.maxExposureTime = 100;
    exposure.spotSize = 0.5;
    exposure.exposureAdjustment = -1;
    model.FindCameraChannelParam("CH2").sflMode = true;
}

// Detectors, scanner speeds of the configured scanner type and the Kalman
// count, as a laser-scanning system writes them.
const std::string& DetectorText()
{
    // Static because the text is handed out by reference, and DevicesTheModelLacks even stores its
    // address in a table. The Resonant settings stand before the Galvano ones with focus 9 against
    // 7, so a reader that took the first block instead of the configured scanner type would fail.
    // No line speed is given, which lets the test check the value of a missing speed.
    static const std::string text = ImagePropertiesText(
        "<commonimage:acquisition>"
        "<commonimage:configuration><lsmimage:scannerType>Galvano</lsmimage:scannerType></commonimage:configuration>"
        "<commonimage:imagingParam>"
        "<lsmparam:pmt channelId=\"D1\"><lsmparam:voltage>500.5</lsmparam:voltage><lsmparam:gain>1.5</lsmparam:gain>"
        "<lsmparam:offset>3</lsmparam:offset></lsmparam:pmt>"
        "<root:productData><qdLsmparam:integration><qdLsmparam:accumulateKalmanCount>4"
        "</qdLsmparam:accumulateKalmanCount></qdLsmparam:integration></root:productData>"
        "</commonimage:imagingParam>"
        "<lsmimage:scannerSettings type=\"Resonant\"><lsmimage:param><lsmparam:speed>"
        "<commonparam:focus>9</commonparam:focus></lsmparam:speed></lsmimage:param></lsmimage:scannerSettings>"
        "<lsmimage:scannerSettings type=\"Galvano\"><lsmimage:param><lsmparam:speed>"
        "<commonparam:speed>2.5</commonparam:speed><commonparam:roundtrip>true</commonparam:roundtrip>"
        "<commonparam:focus>7</commonparam:focus><commonparam:speedInformation>"
        "<commonparam:pixelSpeed>2</commonparam:pixelSpeed><commonparam:frameSpeed>0.5</commonparam:frameSpeed>"
        "</commonparam:speedInformation></lsmparam:speed></lsmimage:param></lsmimage:scannerSettings>"
        "</commonimage:acquisition>");
    return text;
}

// An acquisition without configuration, lens or image information.
const std::string& BareText()
{
    static const std::string text = ImagePropertiesText("<commonimage:acquisition/>");
    return text;
}

}  // namespace

TEST(ModelDeviceValues, GeneratedLaserScanningImage)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    ImageSetArea area(GeneratedSpec(FillLsm), AC_OM_READ);
    // Lasers are selected by the id of their channel, matching the key used in FillLsm.
    const Params laser = {{L"laserId", L"CH1"}};
    // A row holds the key, the selecting parameters, the asked parameter, then the expected
    // result, count and values. Parameter names are case-sensitive: "acquireMethod" is answered
    // while "AcquireMethod" is refused, and so are "na" and "NA". A refused name goes with a count
    // of -1 here. The enable flag comes back as the text "true", not as a number.
    CheckRows(area.handle(),
              {
                  {L"AcquireInfo", {}, L"acquireMethod", kOk, 1, {L"XY"}},
                  {L"AcquireInfo", {}, L"totalAcquireDevice", kOk, 1, {L"LSM+"}},
                  {L"AcquireInfo", {}, L"AcquireMethod", kRefused, -1, {}},
                  {L"OpticalZoom", {}, L"zoom", kOk, 1, {2.0}},
                  {L"OpticalZoom", {}, L"value", kRefused, -1, {}},
                  // The same parameter, two records.
                  {L"PixelCalibration", {}, L"x", kOk, 1, {0.25}},
                  {L"UserPixelCalibration", {}, L"x", kOk, 1, {0.75}},
                  {L"PixelCalibration", {}, L"y", kOk, 1, {0.5}},
                  {L"UserPixelCalibration", {}, L"z", kOk, 1, {2.0}},
                  {L"UserPixelCalibration", {}, L"w", kRefused, -1, {}},
                  {L"ObjectiveLensInfo", {}, L"name", kOk, 1, {L"UPLSAPO 20X"}},
                  {L"ObjectiveLensInfo", {}, L"magnification", kOk, 1, {20.0}},
                  {L"ObjectiveLensInfo", {}, L"immersion", kOk, 1, {L"Oil"}},
                  {L"ObjectiveLensInfo", {}, L"na", kOk, 1, {0.75}},
                  {L"ObjectiveLensInfo", {}, L"wd", kOk, 1, {0.6}},
                  {L"ObjectiveLensInfo", {}, L"refraction", kOk, 1, {1.5}},
                  {L"ObjectiveLensInfo", {}, L"NA", kRefused, -1, {}},
                  {L"XYStagePosition", {}, L"position", kOk, 1, {AC_POINT{-120, 35}}},
                  {L"LaserInfo", laser, L"enable", kOk, 1, {L"true"}},
                  {L"LaserInfo", laser, L"wavelength", kOk, 1, {488}},
                  {L"LaserInfo", laser, L"power", kOk, 1, {12.5}},
                  {L"LaserInfo", laser, L"transmissivity", kOk, 1, {0.5}},
                  {L"LaserInfo", laser, L"id", kRefused, -1, {}},
              });
}

// Works in two stages on one open area: first the values the generator wrote, then an answer after
// the model itself was changed in memory.
TEST(ModelDeviceValues, GeneratedCameraImage)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    ImageSetArea area(GeneratedSpec(FillCamera), AC_OM_READ);
    const Params ch1 = {{L"channelId", L"CH1"}};
    const Params ch2 = {{L"channelId", L"CH2"}};
    // The three image filters share the parameter name "value" and differ by key alone. Some names
    // differ from the model's fields: the exposureTime of 10 is asked as manualExposureTime.
    // Missing parts are not reported alike: the lens gives success with no values, while the
    // acquisition method and the zoom are absent. A caller has to look at the count as well as the
    // result.
    CheckRows(area.handle(),
              {
                  {L"CameraGammaInfo", {}, L"value", kOk, 1, {1.5}},
                  {L"CameraContrastFilterInfo", {}, L"value", kOk, 1, {2.0}},
                  {L"CameraSharpnessFilterInfo", {}, L"value", kOk, 1, {0.25}},
                  {L"CameraGammaInfo", {}, L"gamma", kRefused, -1, {}},
                  {L"CameraWhiteBalanceInfo", {}, L"auto", kOk, 1, {L"true"}},
                  {L"CameraWhiteBalanceInfo", {}, L"greenGain", kOk, 1, {1.5}},
                  {L"CameraWhiteBalanceInfo", {}, L"blueGain", kOk, 1, {2.0}},
                  // Never set: the generator writes the camera's default mode.
                  {L"CameraAeInfo", ch1, L"exposureMode", kOk, 1, {L"Auto"}},
                  {L"CameraAeInfo", ch2, L"exposureMode", kOk, 1, {L"Auto"}},
                  {L"CameraAeInfo", ch1, L"sflMode", kOk, 1, {L"false"}},
                  {L"CameraAeInfo", ch2, L"sflMode", kOk, 1, {L"true"}},
                  {L"CameraAeInfo", ch1, L"locked", kOk, 1, {L"true"}},
                  {L"CameraAeInfo", ch1, L"autoExposureType", kOk, 1, {L"Spot"}},
                  {L"CameraAeInfo", ch1, L"targetValue", kOk, 1, {50}},
                  {L"CameraAeInfo", ch1, L"maxExposureTime", kOk, 1, {100.0}},
                  {L"CameraAeInfo", ch1, L"spotSize", kOk, 1, {0.5}},
                  {L"CameraAeInfo", ch1, L"exposureAdjustment", kOk, 1, {-1}},
                  {L"CameraAeInfo", ch1, L"manualExposureTime", kOk, 1, {10.0}},
                  {L"CameraAeInfo", ch1, L"mode", kRefused, -1, {}},
                  // No objective lens, stage position or acquisition method.
                  {L"ObjectiveLensInfo", {}, L"na", kOk, 0, {}},
                  {L"AcquireInfo", {}, L"acquireMethod", kAbsent, 0, {}},
                  {L"OpticalZoom", {}, L"zoom", kAbsent, 0, {}},
              });
    // The camera's mode, whatever the channel, once the channel exists.
    area.area().xml_generator.strExposureMode() = "Manual";
    // The area was not reopened, so this also shows that an answer follows the model's present
    // state. CH2 had "Auto" in the table above and has "Manual" now.
    CheckRows(area.handle(), {{L"CameraAeInfo", ch2, L"exposureMode", kOk, 1, {L"Manual"}}});
    // The property is obtained for CH2 and then asked for CH9, so the refusal arises when the
    // value is fetched. The count is 0, whereas a wrong parameter name in the table above goes
    // with -1: the two refusals can be told apart.
    const Answer unknown = AskAsOtherId(area.handle(), L"CameraAeInfo", ch2, L"CH9", L"exposureMode");
    EXPECT_EQ(unknown.result, kRefused);
    EXPECT_EQ(unknown.count, 0);
}

TEST(ModelDeviceValues, HandWrittenDetectorsAndScanner)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    // The empty function leaves the generated model as it is. The hand-written text is put in once
    // the area is open and before the first question, so the values below come from DetectorText.
    ImageSetArea area(GeneratedSpec([](CNOXXmlGenerator&) {}), AC_OM_READ);
    SetImageProperties(area.area(), DetectorText());
    const Params d1 = {{L"channelId", L"D1"}};
    // The names asked are not always those of the text: the voltage element is answered as "hv",
    // and "voltage" is refused. A missing number inside an existing record reads as zero, as
    // lineSpeed shows, and so does the z calibration. For the Kalman count a wrong name is
    // reported as absent with a count of -1, not as refused like the other wrong names here.
    CheckRows(area.handle(),
              {
                  {L"PMTInfo", d1, L"hv", kOk, 1, {500.5}},
                  {L"PMTInfo", d1, L"gain", kOk, 1, {1.5}},
                  {L"PMTInfo", d1, L"offset", kOk, 1, {3.0}},
                  {L"PMTInfo", d1, L"voltage", kRefused, -1, {}},
                  // The settings of the configured scanner type.
                  {L"ScannerSettings", {}, L"focus", kOk, 1, {7}},
                  {L"ScannerSettings", {}, L"speed", kOk, 1, {2.5}},
                  {L"ScannerSettings", {}, L"roundtrip", kOk, 1, {L"true"}},
                  {L"ScannerSettings", {}, L"pixelSpeed", kOk, 1, {2.0}},
                  {L"ScannerSettings", {}, L"lineSpeed", kOk, 1, {0.0}},
                  {L"ScannerSettings", {}, L"frameSpeed", kOk, 1, {0.5}},
                  {L"ScannerSettings", {}, L"Focus", kRefused, -1, {}},
                  {L"BIO_AccumulateKalmanCount", {}, L"number", kOk, 1, {4}},
                  {L"BIO_AccumulateKalmanCount", {}, L"value", kAbsent, -1, {}},
                  // Neither a microscope configuration nor a lens here.
                  {L"XYStagePosition", {}, L"position", kOk, 0, {}},
                  {L"ObjectiveLensInfo", {}, L"name", kOk, 0, {}},
                  {L"PixelCalibration", {}, L"z", kOk, 1, {0.0}},
              });
}

// A device the model does not hold, asked on the handle of one it holds.
TEST(ModelDeviceValues, DevicesTheModelLacks)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    // One case of the table: the property to obtain, with an id that exists, and the parameter to
    // ask once the id has been exchanged.
    struct Row {
        const wchar_t* key;
        Params params;
        const wchar_t* parameter;
        const std::string* text;  // null: the generated one
    };
    // The ids must exist in the model of their row, since a handle is first obtained for them:
    // laser CH1 comes from FillLsm and detector D1 from DetectorText.
    const Row rows[] = {
        {L"LaserInfo", {{L"laserId", L"CH1"}}, L"power", nullptr},
        {L"PMTInfo", {{L"channelId", L"D1"}}, L"gain", &DetectorText()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        // A new area for each row keeps the text set for the detector row from reaching the laser
        // row.
        ImageSetArea area(GeneratedSpec(FillLsm), AC_OM_READ);
        if (row.text != nullptr) SetImageProperties(area.area(), *row.text);
        // "NONE" is an id neither model holds. It takes the place of the row's valid id after the
        // handle was made, so the refusal must come from the lookup of the value.
        const Answer answer = AskAsOtherId(area.handle(), row.key, row.params, L"NONE", row.parameter);
        EXPECT_EQ(answer.result, kRefused);
        EXPECT_EQ(answer.count, 0);
    }
}

TEST(ModelDeviceValues, NothingAcquiredInTheText)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    ImageSetArea area(GeneratedSpec([](CNOXXmlGenerator&) {}), AC_OM_READ);
    // The text replaces the generator's defaults by an acquisition element with nothing in it.
    SetImageProperties(area.area(), BareText());
    // Three outcomes on an empty acquisition. The lens and the stage position succeed with no
    // values; the acquire device, scanner focus, gamma and white balance are absent with a count
    // of 0. The name "device" is still refused with -1, so a wrong name is reported as such even
    // when there is nothing to read.
    CheckRows(area.handle(), {
                                 {L"ObjectiveLensInfo", {}, L"magnification", kOk, 0, {}},
                                 {L"XYStagePosition", {}, L"position", kOk, 0, {}},
                                 {L"AcquireInfo", {}, L"acquireDevice", kAbsent, 0, {}},
                                 {L"AcquireInfo", {}, L"device", kRefused, -1, {}},
                                 {L"ScannerSettings", {}, L"focus", kAbsent, 0, {}},
                                 {L"CameraGammaInfo", {}, L"value", kAbsent, 0, {}},
                                 {L"CameraWhiteBalanceInfo", {}, L"auto", kAbsent, 0, {}},
                             });
}
