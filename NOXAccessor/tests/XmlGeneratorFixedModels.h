/*
 * Fills a generator handed in by the caller with constant values, so that tests can work from a
 * known model. Some parts are built as local structs and handed over through setters, others are
 * written in place through references the generator returns. Parts belong together through shared
 * ids, such as "CH1" for a channel, its laser and its LUT, so an id has to be changed everywhere
 * at once. Neither filler clears the generator first or generates anything.
 */
#pragma once
// Two fixed area models of the generation tests, one laser-scanning and one
// camera, with every kind of subtree of an image-properties section filled.
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"

namespace xmlgen_test {

constexpr int64_t kFixedClock = 1614643205;  // 2021-03-02 00:00:05 UTC
// The same instant as kFixedClock, with the offset written as "+00:00"; the two constants must
// change together.
constexpr char kFixedClockText[] = "2021-03-02T00:00:05+00:00";

// Sets only the members that the models' regions share. Others, such as zoom or zPosition, stay as
// CRoiData constructs them unless the caller sets them afterwards.
inline CRoiData FixedRoi(const char* type, const char* shape, const char* name, const char* objectId,
                         std::vector<CPointData> points)
{
    CRoiData roi;
    roi.type = type;
    roi.shape = shape;
    roi.name = name;
    roi.objectId = objectId;
    roi.points = std::move(points);
    return roi;
}

inline void FillLsmModel(CNOXXmlGenerator& generator)
{
    generator.SetDeviceType(NOXW_DEVICE_LSM);
    generator.GetWorkInfo().name = "Scan 1";
    generator.GetGeneral().description = "note";
    generator.GetGeneral().tags = {"t1", "t2"};
    generator.GetSystem().systemName = "Vordal";
    generator.GetSystem().userName = "op";

    // The number in the object id repeats the index, here 3 and "o3"; the imaging region (0, "o0")
    // and the frame's region (2, "o2") do the same.
    generator.SetAnalysisRoi(3, FixedRoi("CLIP", "POLYGON", "a", "o3", {{0, 0}, {10, 0}, {10, 5}, {0, 5}}));
    CRoiData multipoint = FixedRoi("MULTI_POINT", "POINT", "m", "o0", {{4, 7}});
    multipoint.transmissivity = 30;
    multipoint.xpan = 1.5;
    multipoint.zoom = 2;
    multipoint.zPosition = 0.25;
    generator.SetImagingRoi(0, multipoint);

    generator.SetPhaseId("P1");
    generator.SetGroupId("G1");
    generator.SetGroupName("Group 1");
    CChannelData channel;
    channel.order = 1;
    channel.name = "Red";
    channel.lengthX = 0.5;
    channel.lengthY = 0.5;
    channel.lengthZ = 1;
    channel.depth = 2;
    channel.bitCount = 12;
    channel.imageType = "INTENSITY";
    channel.laserDataId = "L1";
    channel.deviceName = "PMT1";
    (*generator.GetChannel(NOX_XML_IMAGE_MAIN))["CH1"] = channel;

    // Counted from 0, steps of 2.5 up to 10 give the positions 0, 2.5, 5, 7.5 and 10, which
    // matches the maxSize of 5.
    CAxisData z;
    z.axisName = "ZSTACK";
    z.endPosition = 10;
    z.step = 2.5;
    z.maxSize = 5;
    z.paramName = "Focus";
    z.basePosition = 1.5;
    generator.SetAxis("ZSTACK", z);

    CImageInfoData info;
    info.width = 512;
    info.height = 256;
    info.acquireMethod = "XY";
    info.acquireDevice = "LSM";
    generator.SetImageInfo(NOX_XML_IMAGE_MAIN, info);

    // The reference is needed: a copy would take the assignments below and leave the generator
    // unchanged.
    CLaserParam& laser = generator.GetLaserInfo("CH1");
    laser.enable = true;
    // Written as a whole number, this would be 489 if rounded and 488 if cut off.
    laser.wavelength = 488.9;
    laser.power = 12.5;
    laser.transmissivity = 0.5;
    generator.GetImagingAreaData().zoom = 2;
    generator.GetXyStagePosition() = {-120, 35};
    generator.GetPixelCalibration() = {0.25, 0.25, 1};
    CObjectiveLensData& lens = generator.GetObjectiveLens();
    lens.name = "UPLSAPO 20X";
    lens.magnification = 20;
    lens.naValue = 0.75;
    lens.wdValue = 0.6;
    lens.refraction = 1;

    // The step is looked up by the position 1.5, the same value as the axis's basePosition. Its
    // "L1" is also the laserDataId of channel "CH1".
    CBrightnessAdjustmentInfo& step = generator.GetBrightnessAdjustmentInfo(1.5);
    step.id = "Z1";
    step.pmtParams["D1"] = CPmtParam{500.7, 1.5, 3.9};
    step.laserParams["L1"].power = 10;
    step.laserParams["L1"].transmissivity = 0.25;

    // Annotations, overlay items, a LUT and two frames.
    generator.SetAnnotationRoi("10", CAnnotationData{"label", "POINT", {{12, 34}}, "TEXT", "Cell", {}});
    generator.SetAnnotationRoi("7", CAnnotationData{"", "LINE", {{0, 0}, {5, 7}}, "ARROW", "", {}});
    generator.SetAnnotationRoi("8", CAnnotationData{"bar", "LINE", {{10, 200}, {110, 200}}, "SCALE", "", {20, 190}});
    generator.SetAnnotationRoi("9", CAnnotationData{"cb", "POLYGON", {{412, 0}, {511, 9}}, "COLOR_BAR", "", {}});
    COverlayItemData& top = generator.GetOverlayItemTopLayer("5");
    top.id = "T5";
    top.overlayType = "ANNOTATION";
    top.fontName = "Arial";
    top.size = 12;
    top.textColorR = 255;
    top.fontStyles = {"Bold", "Italic"};
    top.fillBackground = true;
    top.lineColorG = 255;
    top.lineWidth = 2;
    top.lineStyle = "Solid";
    generator.GetOverlayItemMiddleLayer("1").overlayType = "OTHER";

    CLutData& lut = generator.GetLut("CH1");
    lut.name = "Red";
    lut.id = "CH1";
    // 4096 levels fit the channel's 12 bits (2 to the power of 12), and 4095 in the parameters
    // below is the highest of them, counting from 0.
    lut.resolution = 4096;
    lut.linear = true;
    lut.params["all"] = CLutParamData{1.5, 2, 0.8, 4095, 99, 0, 1};
    lut.params["red"].gamma = 1;
    lut.data = "0 0 0";

    CFrameData frame;
    frame.creationDateTime = "2020-01-02T03:04:05+00:00";
    // Position 7.5 is three steps of 2.5, in line with the "z3" of the frame's name.
    frame.axisPositions["ZSTACK"] = 7.5;
    frame.stimulationRois[2] = FixedRoi("CLIP", "ELLIPSE", "s", "o2", {{1, 1}, {4, 3}});
    generator.SetFrameData("z3_0", frame);
}

inline void FillCameraModel(CNOXXmlGenerator& generator)
{
    generator.SetDeviceType(NOXW_DEVICE_CAMERA);
    // Created out of byte order on purpose.
    auto& history = generator.GetImageProcessingInfo();
    // The keys are created as b2, B1, a, while byte order is B1, a, b2 and the leading numbers
    // give B1, b2, a, so the three orders can be told apart. This entry also has two names, one of
    // them empty, but a single value.
    history["b2"] = CImageProcessingInfo{2, "Sharpen", {"k1", ""}, {"v1"}};
    history["B1"] = CImageProcessingInfo{1, "Denoise", {}, {}};
    history["a"] = CImageProcessingInfo{3, "Crop", {"x", "y"}, {"1", "2"}};

    generator.SetPhaseId("P");
    generator.SetGroupId("G");
    CChannelData channel;
    channel.depth = 3;
    channel.bitCount = 8;
    channel.colorType = "RGB";
    channel.imageType = "COLOR";
    (*generator.GetChannel(NOX_XML_IMAGE_MAIN))["C1"] = channel;

    CImageInfoData info;
    info.width = 1920;
    info.height = 1080;
    info.acquireDevice = "Camera";
    generator.SetImageInfo(NOX_XML_IMAGE_MAIN, info);

    CCameraParamData& camera = generator.GetCameraParam();
    camera.hasZoomMagnification = true;
    camera.zoomMagnification = 2;
    camera.redGain = 1;
    camera.greenGain = 1.5;
    camera.blueGain = 2;
    generator.GetHdrInfoData().hdrMode = "Auto";
    // Uses the id of the channel added above, so that the exposure values belong to it.
    CCameraChannelParamData& exposure = generator.FindCameraChannelParam("C1");
    exposure.emGain = 1;
    exposure.gain = 2.5;
    exposure.offset = 3;
    exposure.exposureTime = 10;
    exposure.locked = true;
    exposure.autoExposureType = "Spot";
    exposure.targetValue = 50;
    exposure.maxExposureTime = 100;
    exposure.spotSize = 0.5;
    exposure.exposureAdjustment = -1;
    generator.SetGammaCorrection(1.5);
    generator.SetContrastFilter(2);
}

}  // namespace xmlgen_test
