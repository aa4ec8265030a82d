/*
 * Builds complete image-properties sections as XML text that update tests edit and compare. Helper
 * functions return fragments by value, and the section functions splice them between string
 * literals and hand the body with a root element name to UpdateFixture. A section is built on the
 * first call, kept in a function-local static and returned by const reference, so later calls give
 * the same unchanged object and may come in any order. Road tests compare stored sections byte for
 * byte against text derived from these strings, so element order, spelling and number format
 * matter as much as the values, and changing a fragment can also affect rows that replace it.
 */
#pragma once
// Two small image-properties sections shaped as the generator writes them,
// with gaps where the generator leaves an empty element out: a laser-scanning
// file (channel "A" without name, no update time, no user calibration, a
// detector without offset, two scanner types) and a camera file (no
// sharpness filter, a white balance without blue gain, processing history
// "a" with two keys and two values); and a channel group with one element
// channel.
#include <string>

#include "NOXAccessor/tests/UpdateRuleSupport.h"

namespace vordal::test {

// Takes the numbers as text and inserts them as given, so "0.5" stays "0.5" and no number
// formatting can alter the expected bytes. Nothing is escaped either: an argument holding markup
// would become part of the XML. Channels of the image branch and of the acquisition branch both
// use this fragment, so the same length text occurs several times in one section.
inline std::string FixtureLength(const std::string& x, const std::string& y, const std::string& z)
{
    // The wrapper belongs to commonphase while x, y and z belong to commonparam. The pixel
    // calibrations also use commonparam:x, y and z, so only the enclosing element tells a length
    // from a calibration.
    return "<commonphase:length><commonparam:x>" + x + "</commonparam:x><commonparam:y>" + y +
           "</commonparam:y><commonparam:z>" + z + "</commonparam:z></commonphase:length>";
}

// The three rectangles of a macro image, all zero.
inline std::string FixtureWholeSlide()
{
    // Both the laser-scanning and the camera section embed this block in their microscope
    // configuration, so a change here alters both. Besides the rectangles it holds a few sample
    // values and, for the scan, just a shot count; edits of other sample or scan fields, such as
    // the probes' "sex" and "userName", therefore find no element of that name yet. The rectangles
    // keep their numbers in attributes, unlike the polygon's shape and rotation, which are element
    // text.
    return "<root:productData><wsiCommonparam:sampleInfo><wsiCommonparam:age>0</wsiCommonparam:age>"
           "<wsiCommonparam:name>s</wsiCommonparam:name><wsiCommonparam:tissue>liver</wsiCommonparam:tissue>"
           "</wsiCommonparam:sampleInfo>"
           "<wsiCommonparam:scanInfo><wsiCommonparam:shotCount>0</wsiCommonparam:shotCount></wsiCommonparam:scanInfo>"
           "<wsiCommonparam:macroImageInfo><wsiCommonparam:scanArea x=\"0\" y=\"0\" width=\"0\" height=\"0\"/>"
           "<wsiCommonparam:slideArea x=\"0\" y=\"0\" width=\"0\" height=\"0\"/>"
           "<wsiCommonparam:labelArea x=\"0\" y=\"0\" width=\"0\" height=\"0\"/></wsiCommonparam:macroImageInfo>"
           "</root:productData>";
}

// Polygon region 1 as the imaging region elements of both branches hold it.
inline std::string FixturePolygonRegion(const std::string& element)
{
    // The element name is written into both the opening and the closing tag, so it must be a bare
    // qualified name without attributes. The image branch passes "commonimage:region" and the
    // acquisition branch "roi:ROI"; everything between the tags is identical, so text inside the
    // region occurs twice in the section and only the tag tells the copies apart. The corners
    // (1,1), (8,1) and (4,6) form a triangle, which cannot be taken for the corner set of a
    // rectangle.
    return "<" + element +
           " xsi:type=\"roi:LSMImagingROI\" id=\"1\" name=\"r\" objectId=\"o1\">"
           "<marker:regionInfo xsi:type=\"marker:polygonRegion\"><marker:shape>Polygon</marker:shape>"
           "<marker:rotation>0</marker:rotation><marker:coordinates x=\"1\" y=\"1\"/>"
           "<marker:coordinates x=\"8\" y=\"1\"/><marker:coordinates x=\"4\" y=\"6\"/></marker:regionInfo>"
           "<marker:coordinateSystem>XY</marker:coordinateSystem><roi:roiType>PolygonROI</roi:roiType>"
           "<roi:transmissivity>30</roi:transmissivity></" +
           element + ">";
}

// Tests also use this function's address as the identity of the section: the road probes pass
// &LsmSection as a DocumentOf and compare against it to decide whether imaging region 1 is
// present. The signature must therefore stay the same as CameraSection's. Region 1 is the imaging
// region in both branches and region 3 the analysis region under processing, so a request for
// roiId 99 matches neither.
inline const std::string& LsmSection()
{
    // Phase P1, group G1 and channels A and B appear under imageInfo and again under acquisition,
    // so an id alone does not name one element. The branches differ in form: bit depth is
    // bitCounts inside imageDefinition on the image side, but bitCount directly in the channel on
    // the acquisition side. Both Z axes run from 0 to 10 in steps of 2.5, giving 10 / 2.5 + 1 = 5
    // positions, the maxSize. The image axis ends with maxSize while the acquisition axis
    // continues with paramName, which lets a test replace one without the other. "GlayScale" is
    // the stored spelling and must be kept.
    static const std::string text = UpdateFixture(
        "lsmimage:imageProperties",
        "<commonimage:general><base:name>Scan 1</base:name><base:description>first</base:description>"
        "<base:creationDateTime>2021-03-02T00:00:05+00:00</base:creationDateTime><base:tags>t1</base:tags>"
        "</commonimage:general>"
        "<commonimage:system><base:systemName>Vordal</base:systemName><base:userName>op</base:userName>"
        "</commonimage:system>"
        "<commonimage:processing><commonimage:region>"
        "<roi:ROI xsi:type=\"roi:AnalysisROI\" id=\"3\" name=\"a\" objectId=\"o3\">"
        "<marker:regionInfo xsi:type=\"marker:rectangleRegion\"><marker:shape>Rectangle</marker:shape>"
        "<marker:rotation>0</marker:rotation><marker:coordinates x=\"0\" y=\"0\" width=\"11\" height=\"6\"/>"
        "</marker:regionInfo><marker:coordinateSystem>XY</marker:coordinateSystem>"
        "<roi:roiType>RectangleROI</roi:roiType></roi:ROI>"
        "</commonimage:region></commonimage:processing>"
        "<commonimage:imageInfo><commonimage:phase id=\"P1\"><commonphase:group id=\"G1\">"
        "<commonphase:channel id=\"A\" order=\"1\"><root:productData/>" +
            FixtureLength("0.5", "0.5", "1") +
            "<commonphase:compression>NONE</commonphase:compression><commonphase:imageDefinition>"
            "<commonphase:depth>2</commonphase:depth><commonphase:bitCounts>12</commonphase:bitCounts>"
            "<commonphase:imageType>INTENSITY</commonphase:imageType></commonphase:imageDefinition>"
            "</commonphase:channel>"
            "<commonphase:channel id=\"B\" order=\"2\"><root:productData/><commonphase:name>Green</commonphase:name>" +
            FixtureLength("0.5", "0.5", "1") +
            "<commonphase:imageDefinition><commonphase:depth>1</commonphase:depth>"
            "<commonphase:bitCounts>8</commonphase:bitCounts><commonphase:colorType>GlayScale</commonphase:colorType>"
            "<commonphase:imageType>INTENSITY</commonphase:imageType></commonphase:imageDefinition>"
            "</commonphase:channel>"
            "</commonphase:group></commonimage:phase>"
            "<commonimage:axis xsi:type=\"commonparam:ZAxisParam\"><commonparam:axis>ZSTACK</commonparam:axis>"
            "<commonparam:startPosition>0</commonparam:startPosition><commonparam:endPosition>10</commonparam:endPosition>"
            "<commonparam:step>2.5</commonparam:step><commonparam:maxSize>5</commonparam:maxSize></commonimage:axis>" +
            FixturePolygonRegion("commonimage:region") +
            "<commonimage:width>512</commonimage:width><commonimage:height>256</commonimage:height>"
            "<commonimage:acquireMethod>XY</commonimage:acquireMethod>"
            "<commonimage:acquireDevice>LSM</commonimage:acquireDevice>"
            "</commonimage:imageInfo>"
            "<commonimage:acquisition xsi:type=\"lsmimage:LSMAcquisition\">"
            "<commonimage:microscopeConfiguration><commonimage:objectiveLens>"
            "<opticalelement:name>UPLSAPO 20X</opticalelement:name>"
            "<opticalelement:magnification>20</opticalelement:magnification>"
            "<opticalelement:naValue>0.75</opticalelement:naValue></commonimage:objectiveLens>"
            "<commonimage:xyStagePosition x=\"-120\" y=\"35\"/>"
            "<commonimage:pixelCalibration><commonparam:x>0.25</commonparam:x><commonparam:y>0.25</commonparam:y>"
            "<commonparam:z>1</commonparam:z></commonimage:pixelCalibration>" +
            FixtureWholeSlide() +
            "</commonimage:microscopeConfiguration>"
            "<commonimage:imagingParam xsi:type=\"lsmparam:LSMImagingParam\"><root:productData/>"
            "<commonparam:region>" +
            FixturePolygonRegion("roi:ROI") +
            "</commonparam:region>"
            "<commonparam:axis xsi:type=\"commonparam:ZAxisParam\" enable=\"true\" paramEnable=\"true\">"
            "<commonparam:axis>ZSTACK</commonparam:axis><commonparam:startPosition>0</commonparam:startPosition>"
            "<commonparam:endPosition>10</commonparam:endPosition><commonparam:step>2.5</commonparam:step>"
            "<commonparam:maxSize>5</commonparam:maxSize><commonparam:paramName>Focus</commonparam:paramName>"
            "</commonparam:axis><commonparam:zDriveUnitType>Motor</commonparam:zDriveUnitType>"
            "<lsmparam:area><lsmparam:zoom>2</lsmparam:zoom></lsmparam:area>"
            "<lsmparam:pmt/><lsmparam:method/><lsmparam:pmtCommon/>"
            "<lsmparam:brightnessAdjustmentParam><lsmparam:enable>true</lsmparam:enable>"
            "<lsmparam:phaseBrightnessAdjustment phaseId=\"P1\" zDriveUnitType=\"Motor\">"
            "<lsmparam:zBrightnessAdjustment><lsmparam:id>Z1</lsmparam:id>"
            "<lsmparam:relativeCoordinate>1.5</lsmparam:relativeCoordinate>"
            "<lsmparam:pmtParam detectorId=\"A\"><lsmparam:voltage>500</lsmparam:voltage>"
            "<lsmparam:gain>1.5</lsmparam:gain></lsmparam:pmtParam>"
            "</lsmparam:zBrightnessAdjustment></lsmparam:phaseBrightnessAdjustment>"
            "</lsmparam:brightnessAdjustmentParam></commonimage:imagingParam>"
            "<commonimage:phase id=\"P1\" xsi:type=\"lsmimage:LSMPhase\"><commonphase:group id=\"G1\">"
            "<commonphase:channel xsi:type=\"lsmimage:NormalChannel\" id=\"A\" order=\"1\" enable=\"true\">"
            "<root:productData/>" +
            FixtureLength("0.5", "0.5", "1") +
            "<commonphase:offset x=\"0\" y=\"0\"/><commonphase:deviceName>PMT1</commonphase:deviceName>"
            "<commonphase:imageType>INTENSITY</commonphase:imageType><commonphase:depth>2</commonphase:depth>"
            "<commonphase:bitCount>12</commonphase:bitCount></commonphase:channel>"
            "<commonphase:channel xsi:type=\"lsmimage:NormalChannel\" id=\"B\" order=\"2\" enable=\"true\">"
            "<root:productData/><commonphase:name>Green</commonphase:name>" +
            FixtureLength("0.5", "0.5", "1") +
            "<commonphase:offset x=\"0\" y=\"0\"/><commonphase:imageType>INTENSITY</commonphase:imageType>"
            "<commonphase:depth>1</commonphase:depth><commonphase:bitCount>8</commonphase:bitCount>"
            "<commonphase:colorType>GlayScale</commonphase:colorType>"
            "<commonphase:barrierFilterName>BA505</commonphase:barrierFilterName></commonphase:channel>"
            "</commonphase:group></commonimage:phase>"
            "<commonimage:configuration xsi:type=\"lsmimage:LSMConfiguration\">"
            "<lsmimage:scannerType>Galvano</lsmimage:scannerType></commonimage:configuration>"
            "<lsmimage:scannerSettings type=\"Galvano\"><lsmimage:param><lsmparam:imageSize>"
            "<commonparam:width>512</commonparam:width><commonparam:height>256</commonparam:height>"
            "</lsmparam:imageSize><lsmparam:speed/></lsmimage:param></lsmimage:scannerSettings>"
            "<lsmimage:scannerSettings type=\"Resonant\"><lsmimage:param><lsmparam:imageSize>"
            "<commonparam:width>256</commonparam:width><commonparam:height>128</commonparam:height>"
            "</lsmparam:imageSize><lsmparam:speed/></lsmimage:param></lsmimage:scannerSettings>"
            "</commonimage:acquisition>");
    // The reference stays valid until static destruction, so callers can hold it without copying.
    // The 512 by 256 size above also yields worked results elsewhere: with a first region of type
    // LINE, an axis maximum size is stored on the acquisition side as the height, 256, and with
    // POINT as 512 * 256 = 131072.
    return text;
}

// The entries argument is finished XML placed between the tags, and an empty string gives a
// history without keys or values. The order is a separate attribute and need not follow the
// position in the document: the camera section writes "a" with order 3 ahead of "B1" with order 1.
inline std::string FixtureHistory(const std::string& id, const std::string& name, const std::string& order,
                                  const std::string& entries)
{
    // The id, name and order go into double-quoted attributes unescaped, so a quote or an
    // ampersand in them would break the XML.
    return "<trmprocessingHistory:trmprocessingHistory id=\"" + id + "\" name=\"" + name + "\" order=\"" + order +
           "\">" + entries + "</trmprocessingHistory:trmprocessingHistory>";
}

// Serves as the second document for the probes, where many laser-scanning requests find no match:
// it has no channel A or B, no axis, no scanner settings and an empty processing region. Its
// imaging region has id -1, so an ImagingROIInfo edit for roiId 1 is answered with
// AC_RESULT_PROPERTY_NOT_FOUND and leaves the text untouched.
inline const std::string& CameraSection()
{
    // Adjacent literals join without an operator, while a plus is needed around a helper call; a
    // plus between two bare literals would not compile. The history "a" lists both keys before
    // both values, so a rule that replaces them handles two runs of elements, not alternating
    // pairs. The background region carries a roiType but no regionInfo, so it has no shape or
    // coordinates. Unlike the laser-scanning section, both pixel calibrations are present, here
    // with zeros, so an edit of the user calibration meets existing elements instead of having to
    // add them.
    static const std::string text = UpdateFixture(
        "cameraimage:imageProperties",
        "<commonimage:general><base:creationDateTime>2021-03-02T00:00:05+00:00</base:creationDateTime>"
        "</commonimage:general><commonimage:system/>"
        "<commonimage:processing><commonimage:region/><commonimage:productData>"
        "<commonimage:trmprocessingHistories>" +
            FixtureHistory("a", "Crop", "3",
                           "<trmprocessingHistory:key>x</trmprocessingHistory:key>"
                           "<trmprocessingHistory:key>y</trmprocessingHistory:key>"
                           "<trmprocessingHistory:value>1</trmprocessingHistory:value>"
                           "<trmprocessingHistory:value>2</trmprocessingHistory:value>") +
            FixtureHistory("B1", "Denoise", "1", "") +
            "</commonimage:trmprocessingHistories></commonimage:productData></commonimage:processing>"
            "<commonimage:imageInfo><commonimage:phase id=\"P\"><commonphase:group id=\"G\">"
            "<commonphase:channel id=\"C1\" order=\"0\"><root:productData/>" +
            FixtureLength("0", "0", "0") +
            "<commonphase:compression>NONE</commonphase:compression><commonphase:imageDefinition>"
            "<commonphase:depth>3</commonphase:depth><commonphase:bitCounts>8</commonphase:bitCounts>"
            "<commonphase:colorType>RGB</commonphase:colorType><commonphase:imageType>COLOR</commonphase:imageType>"
            "</commonphase:imageDefinition></commonphase:channel></commonphase:group></commonimage:phase>"
            "<commonimage:region xsi:type=\"roi:CameraImagingROI\" id=\"-1\" name=\"\">"
            "<roi:roiType>BackgroundROI</roi:roiType></commonimage:region>"
            "<commonimage:width>1920</commonimage:width><commonimage:height>1080</commonimage:height>"
            "<commonimage:acquireDevice>Camera</commonimage:acquireDevice></commonimage:imageInfo>"
            "<commonimage:acquisition xsi:type=\"cameraimage:CameraAcquisition\">"
            "<commonimage:microscopeConfiguration><commonimage:xyStagePosition x=\"0\" y=\"0\"/>"
            "<commonimage:pixelCalibration><commonparam:x>0</commonparam:x><commonparam:y>0</commonparam:y>"
            "<commonparam:z>0</commonparam:z></commonimage:pixelCalibration>"
            "<commonimage:userPixelCalibration><commonparam:x>0</commonparam:x><commonparam:y>0</commonparam:y>"
            "<commonparam:z>0</commonparam:z></commonimage:userPixelCalibration>" +
            FixtureWholeSlide() +
            "</commonimage:microscopeConfiguration>"
            "<commonimage:imagingParam xsi:type=\"cameraparam:CameraImagingParam\">"
            "<root:productData xsi:type=\"trmCameraparam:TRMCameraImagingParam\">"
            "<trmCameraparam:zoomMagnification>2.0</trmCameraparam:zoomMagnification><trmCameraparam:ccdHdr>"
            "<trmCameraparam:imageTrimmingSizeX>0</trmCameraparam:imageTrimmingSizeX>"
            "<trmCameraparam:imageTrimmingSizeY>0</trmCameraparam:imageTrimmingSizeY>"
            "<trmCameraparam:hdrMode>Auto</trmCameraparam:hdrMode>"
            "<trmCameraparam:colorLedLevel>0</trmCameraparam:colorLedLevel></trmCameraparam:ccdHdr>"
            "</root:productData>"
            "<commonparam:region><roi:ROI xsi:type=\"roi:CameraImagingROI\" id=\"-1\" name=\"\">"
            "<roi:roiType>BackgroundROI</roi:roiType></roi:ROI></commonparam:region>"
            "<commonparam:zDriveUnitType>Motor</commonparam:zDriveUnitType>"
            "<cameraparam:colorDepth><cameraparam:colorType>RGB</cameraparam:colorType>"
            "<cameraparam:bitCounts>8</cameraparam:bitCounts></cameraparam:colorDepth>"
            "<cameraparam:gammaCorrection><cameraparam:value>1.5</cameraparam:value></cameraparam:gammaCorrection>"
            "<cameraparam:whiteBalance><cameraparam:manualWhiteBalance><cameraparam:redGain>1</cameraparam:redGain>"
            "<cameraparam:greenGain>1.5</cameraparam:greenGain></cameraparam:manualWhiteBalance>"
            "<cameraparam:autoWhiteBalance><cameraparam:enable>false</cameraparam:enable>"
            "</cameraparam:autoWhiteBalance></cameraparam:whiteBalance>"
            "<cameraparam:contrastFilter><cameraparam:value>2</cameraparam:value>"
            "<cameraparam:enable>true</cameraparam:enable></cameraparam:contrastFilter></commonimage:imagingParam>"
            "<commonimage:phase id=\"P\"><commonphase:group id=\"G\">"
            "<commonphase:channel xsi:type=\"cameraimage:CameraChannel\" id=\"C1\" order=\"0\" enable=\"true\">"
            "<root:productData/>" +
            FixtureLength("0", "0", "0") +
            "<commonphase:offset x=\"0\" y=\"0\"/><commonphase:imageType>COLOR</commonphase:imageType>"
            "<commonphase:depth>3</commonphase:depth><commonphase:bitCount>8</commonphase:bitCount>"
            "<commonphase:colorType>RGB</commonphase:colorType></commonphase:channel>"
            "</commonphase:group></commonimage:phase></commonimage:acquisition>");
    return text;
}

// A channel group "G" of one element channel "G1" without colour type.
inline const std::string& GroupSection()
{
    // The id "G1" is used twice on purpose of structure: the phase's group and the element channel
    // both carry it, while the enclosing channel is "G". A lookup by id must therefore also look
    // at the element name. There is no acquisition branch, and the outer channel has no name,
    // length or imageDefinition of its own; name, depth and bit count sit only in the element
    // channel.
    static const std::string text = UpdateFixture(
        "lsmimage:imageProperties",
        "<commonimage:imageInfo><commonimage:phase id=\"P1\"><commonphase:group id=\"G1\">"
        "<commonphase:channel id=\"G\" order=\"1\"><root:productData/>"
        "<commonphase:elementChannel xsi:type=\"commonphase:ElementChannelInfo\" id=\"G1\" order=\"1\">"
        "<commonphase:name>first</commonphase:name><commonphase:depth>1</commonphase:depth>"
        "<commonphase:bitCount>8</commonphase:bitCount></commonphase:elementChannel>"
        "</commonphase:channel></commonphase:group></commonimage:phase></commonimage:imageInfo>");
    return text;
}

// The section root alone.
inline const std::string& BareLsmRoot()
{
    // Uses the same root name as LsmSection with an empty body, so an edit finds neither an
    // element to change nor a parent or sibling to place a new one beside.
    static const std::string text = UpdateFixture("lsmimage:imageProperties", "");
    return text;
}

}  // namespace vordal::test
