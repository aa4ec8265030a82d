/*
 * Builds a table of expected document edits once and hands it out by constant reference, so a test
 * can loop over the cases as plain data. The small functions at the top shape a row's later
 * columns: one packs the expected read-back, two build the extra parameter record that goes with
 * region points or a rectangle. UpdateRows combines them with named parameter sets and long XML
 * prefixes that several rows share. Every region row starts from the same unedited shape, so the
 * rows hold only if each edit is applied to a fresh section and not on top of the row before.
 */
#pragma once
// The rows of the "Update" rule table, over the two fixture sections. Each
// row names the edit, the fragments it changes in the identity output and,
// where the key's "Get" rule reads the edited place, the value read back.
#include <vector>

#include "NOXAccessor/tests/UpdateRuleFixtures.h"

namespace vordal::test {

// Packs the read-back column of a row. The name is passed separately from the edited one because
// the two can differ: region points are written as "roiData" but read as "data", and a time
// written as "dataTime" is read as "dateTime". The values can differ too: a barcode flag written
// as 2 reads back as 0, and a rotation written as the integer 12 reads back as the floating-point
// 12.0. So pass what the read should give, not a copy of the edit.
inline UpdateReadBack ReadsBack(std::wstring key, RuleParams params, std::wstring name, std::vector<RuleValue> values)
{
    // The parameters are taken by value, so these moves empty this function's own copies. The
    // caller's shared sets, such as A or roi1, are const and stay intact for the rows after it.
    // The values go through Gives, which turns the plain list into the expected result that
    // UpdateReadBack holds; the other three members pass through unchanged.
    return UpdateReadBack{std::move(key), std::move(params), std::move(name), Gives(std::move(values))};
}

// The ROI record of a complete "type", "shape", "data" set, as the gathering
// maps it to the file's names.
inline RuleParams RoiNamesRecord(const wchar_t* type, const wchar_t* shape)
{
    // The two names are independent and end up in different places: type becomes the text of
    // roi:roiType, while shape becomes the text of marker:shape and goes with the xsi:type of
    // marker:regionInfo. The MappingROI row shows why both are needed: with the shape Rectangle it
    // expects marker:rectangleRegion, yet keeps MappingROI as the region type. Spelling counts,
    // since the free line has the type "FreeLineROI" but the shape "Free Line" with a space. The
    // points are not part of this record; they travel in the row's value column.
    return {{L"type", type}, {L"shape", shape}};
}

// The rectangle's members as the dispatcher adds them for "MacroImageInfo".
inline RuleParams RectRecord(const wchar_t* x, const wchar_t* y, const wchar_t* width, const wchar_t* height)
{
    // Takes the four numbers as text, and the row passes the same rectangle as a value beside it,
    // so the two must agree: R(1, 2, 30, 40) goes with "1", "2", "30", "40". They are expected
    // unchanged in the attributes of labelArea. Width and height are sizes here, not corner
    // points, so nothing is added to them, unlike the boxes that the region rows derive from
    // points.
    return {{L"x", x}, {L"y", y}, {L"width", width}, {L"height", height}};
}

// Returns the same vector on every call. The function is inline, so all source files that include
// this header share one table. The first call builds it, and the language makes that step safe
// when several threads arrive together. The named sets and prefixes below are ordinary locals:
// each call builds them again, but only the first call's are used, and they are copied into the
// rows. The table therefore holds no reference to them after the function returns.
inline const std::vector<UpdateRow>& UpdateRows()
{
    // Channel A of the laser scanning section occurs twice, in the image definition and among the
    // acquired channels, and the key decides which one is edited: ChannelInfo or
    // AcquisitionChannelInfo. It has no name in either place, which makes it the channel for the
    // insertion rows. There the new name has to come directly after root:productData, not at the
    // end of the channel.
    const RuleParams A = {{L"channelId", L"A"}};
    // Channel B already has the name Green and order 2, so its rows mostly replace text that
    // exists, such as depth 1 by 4 or order 2 by 5. The same set also selects the detector light
    // path, where the filter BA505 is replaced but a missing start wavelength has to be inserted
    // in front of the filter name.
    const RuleParams B = {{L"channelId", L"B"}};
    // The camera section's channel, which already stores the colour type RGB. Its rows pin down
    // how the spelling of a colour space is treated. "grayscale" in lower case goes through
    // ChannelInfo as given, whereas "GrayScale" through AcquisitionChannelInfo is stored as
    // GlayScale. So is "GRAYSCALE" on channel A, which then reads back as "GRAYSCALE". GlayScale
    // is the spelling expected in the stored text; changing it in these rows would make them
    // disagree with the read-back mapping.
    const RuleParams C1 = {{L"channelId", L"C1"}};
    // A channel of the group section, whose layout differs: the colour space goes into
    // commonphase:elementType after the name, not into commonphase:colorType. The GRAYSCALE to
    // GlayScale mapping still applies. Compression has no place in this layout, so that row
    // expects an edit without effect and no read-back, while the same property on C1 replaces NONE
    // by LZ4.
    const RuleParams G1 = {{L"channelId", L"G1"}};
    // Selects the Z axis both in the image definition and in the acquisition settings. Both store
    // a maximum size of 5, so the size alone does not tell them apart. The fragments therefore
    // include what follows: the image axis closes right after the size, while the acquired one
    // goes on with commonparam:paramName. Keep that tail when editing these rows, or the fragment
    // no longer says which axis is meant.
    const RuleParams zStack = {{L"axisName", L"ZSTACK"}};
    // Matches the type attribute of lsmimage:scannerSettings. The Galvano settings hold 512 by
    // 256, the same numbers as the image's own size, so the row's fragment starts at the
    // scannerSettings tag. The ImageSize key edits the other pair and needs no parameters.
    const RuleParams galvano = {{L"type", L"Galvano"}};
    // The second scanner type in the same section, with a height of 128 and no bit count yet. Its
    // row expects lsmparam:bitCount to be created directly after the closing imageSize tag, inside
    // the Resonant settings and not in the Galvano ones.
    const RuleParams resonant = {{L"type", L"Resonant"}};
    // A detector is addressed by two ids together, the Z id and the channel. Its voltage is 500
    // and it has no offset, so one row replaces and the other inserts the offset behind the
    // voltage. The property is called "hv" in the rule but stored as lsmparam:voltage. Whole
    // numbers are written without a decimal part: 600.0 becomes 600.
    const RuleParams detectorA = {{L"zId", L"Z1"}, {L"channelId", L"A"}};
    // Region 1 exists as an image region and as an acquired region, with the same id, name and
    // object id in both. ImagingROIInfo and AcquisitionImagingROIInfo choose between them. A zoom
    // on the image region has no property element to go into, so that row expects a whole
    // roi:property of type roi:MultipointProperty, placed between roi:roiType and
    // roi:transmissivity.
    const RuleParams roi1 = {{L"roiId", L"1"}};
    // The analysis region starts as a rectangle at 0, 0 with width 11 and height 6, so its rows
    // show the change away from a box, where the other regions start from a polygon. Turning it
    // into a point drops the marker:rotation element as well as the width and height. Its missing
    // annotationObjectId is an attribute, not an element, and is expected after the existing ones.
    const RuleParams roi3 = {{L"roiId", L"3"}};
    // The processing entry that already holds two keys, x and y, and two values, 1 and 2. Writing
    // a list replaces the old list as a whole: three keys take the place of two in the given
    // order, and a single value "10" leaves no trace of the second old value. The order, by
    // contrast, is an attribute and changes from 3 to 7 in place.
    const RuleParams historyA = {{L"id", L"a"}};
    // An entry without children, stored as a self-closing tag. Adding a key to it must open the
    // tag and write a matching end tag, which is why the row's fragment begins at the attributes
    // and includes the closing "/>". The camera section's empty commonimage:system element is a
    // similar case for the user name.
    const RuleParams historyB1 = {{L"id", L"B1"}};
    // Opening tag of region 1 in the image definition. The shape markup that follows is not unique
    // to it, so the region rows put this tag in front to say which region changes. The rename row
    // uses the tag alone, because the name is one of its attributes; id and objectId must stay as
    // they are.
    const std::string imagingRegion = "<commonimage:region xsi:type=\"roi:LSMImagingROI\" id=\"1\" name=\"r\" objectId=\"o1\">";
    // Differs from the tag above only in the element name; the attributes are equal. The ellipse
    // row for the acquired region relies on it. There the points 2, 2 and 6, 4 give a box of width
    // 5 and height 3, since both end points count: 6 - 2 + 1 and 4 - 2 + 1.
    const std::string acquiredRegion = "<roi:ROI xsi:type=\"roi:LSMImagingROI\" id=\"1\" name=\"r\" objectId=\"o1\">";
    // The unedited shape of region 1, from regionInfo through roiType, because an edit of the
    // points replaces all of that together. Boxes are the smallest ones around the points, with
    // both ends included. For the ellipse, x runs from -3 to 7 and y from -4 to 12, so the result
    // is x -3, y -4, width 11, height 17, whatever the order of the points. A line stores x1, y1,
    // x2, y2 and has no rotation element; polygons and free lines keep each point in the given
    // order.
    const std::string polygon =
        "<marker:regionInfo xsi:type=\"marker:polygonRegion\"><marker:shape>Polygon</marker:shape>"
        "<marker:rotation>0</marker:rotation><marker:coordinates x=\"1\" y=\"1\"/><marker:coordinates x=\"8\" y=\"1\"/>"
        "<marker:coordinates x=\"4\" y=\"6\"/></marker:regionInfo><marker:coordinateSystem>XY</marker:coordinateSystem>"
        "<roi:roiType>PolygonROI</roi:roiType>";
    // Channel A as acquired, up to the end of root:productData. Unlike the image channel it
    // carries an xsi:type and the enable attribute, which keeps the two apart. In this channel the
    // length follows directly, so the same prefix serves two rows: the one that inserts a name at
    // this point and the one that changes the length behind it.
    const std::string acquiredChannelA =
        "<commonphase:channel xsi:type=\"lsmimage:NormalChannel\" id=\"A\" order=\"1\" enable=\"true\"><root:productData/>";
    // Channel B as acquired. It has to run on past the name Green, because here the name stands
    // between root:productData and the length. Without it the prefix and the length would not be
    // adjacent, and the joined fragment would not occur in the section.
    const std::string acquiredChannelB =
        "<commonphase:channel xsi:type=\"lsmimage:NormalChannel\" id=\"B\" order=\"2\" enable=\"true\"><root:productData/>"
        "<commonphase:name>Green</commonphase:name>";
    // Channel B in the image definition, again including its name so that the length can follow.
    // The pixel length key takes no channel id and is expected to change the image channels A and
    // B together, hence two fragment pairs in that row. Its new value equals the old one, 0.5, so
    // the read-back alone would not prove the edit; the change of text to twenty decimals does.
    const std::string imageChannelB =
        "<commonphase:channel id=\"B\" order=\"2\"><root:productData/><commonphase:name>Green</commonphase:name>";
    // The start of an acquired channel's length, with x and y both 0.5. The row sets y to 0.25 and
    // expects 0.25000000000000000000, while x keeps its short form: only the edited member is
    // written anew. Lengths and calibrations get twenty decimals, and the values used are exact in
    // binary, so the added digits are zeros. A value such as 0.1 would show other digits at the
    // end. Zoom, voltage or gamma are written short, as in 3.5.
    const std::string xyHalf = "<commonphase:length><commonparam:x>0.5</commonparam:x><commonparam:y>0.5</commonparam:y>";

    // Columns in order: case name, section, key, selecting parameters, property, new values, extra
    // record, pairs of old and new text, expected read-back. An empty pair list means the output
    // must stay the same, and such rows have no read-back. The reverse does not hold: the acquired
    // bit count, for one, changes text but has no read-back. For an insertion, the old text is the
    // neighbour of the new element, so it also fixes the position. Values are given raw and
    // expected escaped, as with a<b>&c in the comment row.
    static const std::vector<UpdateRow> rows = {
        // Channels.
        {"ChannelNameInsertedInBuilderOrder", LsmSection, L"ChannelInfo", A, L"name", {S(L"Ch µ")}, {},
         {{"<commonphase:channel id=\"A\" order=\"1\"><root:productData/>",
           "<commonphase:channel id=\"A\" order=\"1\"><root:productData/><commonphase:name>Ch µ</commonphase:name>"}},
         ReadsBack(L"ChannelInfo", A, L"name", {S(L"Ch µ")})},
        {"ChannelGrayscaleStoredAsGlayScale", LsmSection, L"ChannelInfo", A, L"colorSpace", {S(L"GRAYSCALE")}, {},
         {{"<commonphase:bitCounts>12</commonphase:bitCounts>",
           "<commonphase:bitCounts>12</commonphase:bitCounts><commonphase:colorType>GlayScale</commonphase:colorType>"}},
         ReadsBack(L"ChannelInfo", A, L"colorSpace", {S(L"GRAYSCALE")})},
        {"ChannelOtherColorSpaceAsGiven", CameraSection, L"ChannelInfo", C1, L"colorSpace", {S(L"grayscale")}, {},
         {{"<commonphase:colorType>RGB</commonphase:colorType><commonphase:imageType>",
           "<commonphase:colorType>grayscale</commonphase:colorType><commonphase:imageType>"}},
         ReadsBack(L"ChannelInfo", C1, L"colorSpace", {S(L"grayscale")})},
        {"ChannelDepthInTheImageDefinition", LsmSection, L"ChannelInfo", B, L"depth", {I(4)}, {},
         {{"<commonphase:depth>1</commonphase:depth><commonphase:bitCounts>",
           "<commonphase:depth>4</commonphase:depth><commonphase:bitCounts>"}},
         ReadsBack(L"ChannelInfo", B, L"depth", {I(4)})},
        {"ChannelOrderAttribute", LsmSection, L"ChannelInfo", B, L"order", {I(5)}, {},
         {{"<commonphase:channel id=\"B\" order=\"2\">", "<commonphase:channel id=\"B\" order=\"5\">"}},
         ReadsBack(L"ChannelInfo", B, L"order", {I(5)})},
        {"ChannelCompression", CameraSection, L"ChannelInfo", C1, L"compression", {S(L"LZ4")}, {},
         {{"<commonphase:compression>NONE</commonphase:compression>",
           "<commonphase:compression>LZ4</commonphase:compression>"}},
         ReadsBack(L"ChannelInfo", C1, L"compression", {S(L"LZ4")})},
        {"ChannelDeviceNameWhereItIsRead", LsmSection, L"ChannelInfo", A, L"deviceName", {S(L"PMT9")}, {},
         {{"<commonphase:deviceName>PMT1</commonphase:deviceName>", "<commonphase:deviceName>PMT9</commonphase:deviceName>"}},
         ReadsBack(L"ChannelInfo", A, L"deviceName", {S(L"PMT9")})},
        {"ChannelFormatChangesNothing", LsmSection, L"ChannelInfo", A, L"format", {S(L"RAW")}, {}, {}, std::nullopt},
        {"ElementChannelColorSpaceInserted", GroupSection, L"ChannelInfo", G1, L"colorSpace", {S(L"GRAYSCALE")}, {},
         {{"<commonphase:name>first</commonphase:name>",
           "<commonphase:name>first</commonphase:name><commonphase:elementType>GlayScale</commonphase:elementType>"}},
         ReadsBack(L"ChannelInfo", G1, L"colorSpace", {S(L"GRAYSCALE")})},
        {"ElementChannelName", GroupSection, L"ChannelInfo", G1, L"name", {S(L"second")}, {},
         {{">first<", ">second<"}}, ReadsBack(L"ChannelInfo", G1, L"name", {S(L"second")})},
        {"ElementChannelCompressionChangesNothing", GroupSection, L"ChannelInfo", G1, L"compression", {S(L"LZ4")}, {},
         {}, std::nullopt},
        {"AcquisitionChannelNameInserted", LsmSection, L"AcquisitionChannelInfo", A, L"name", {S(L"acq")}, {},
         {{acquiredChannelA, acquiredChannelA + "<commonphase:name>acq</commonphase:name>"}},
         ReadsBack(L"AcquisitionChannelInfo", A, L"name", {S(L"acq")})},
        {"AcquisitionChannelBitCount", LsmSection, L"AcquisitionChannelInfo", B, L"bitCount", {I(16)}, {},
         {{"<commonphase:bitCount>8</commonphase:bitCount>", "<commonphase:bitCount>16</commonphase:bitCount>"}},
         std::nullopt},
        {"AcquisitionChannelGrayscale", CameraSection, L"AcquisitionChannelInfo", C1, L"colorSpace", {S(L"GrayScale")},
         {},
         {{"<commonphase:colorType>RGB</commonphase:colorType></commonphase:channel>",
           "<commonphase:colorType>GlayScale</commonphase:colorType></commonphase:channel>"}},
         std::nullopt},
        {"AcquisitionChannelOrder", LsmSection, L"AcquisitionChannelInfo", A, L"order", {I(3)}, {},
         {{"id=\"A\" order=\"1\" enable=\"true\">", "id=\"A\" order=\"3\" enable=\"true\">"}},
         ReadsBack(L"AcquisitionChannelInfo", A, L"order", {I(3)})},
        // Axes and sizes.
        {"AxisMaxSize", LsmSection, L"AxisInfo", zStack, L"maxSize", {I(12)}, {},
         {{"<commonparam:maxSize>5</commonparam:maxSize></commonimage:axis>",
           "<commonparam:maxSize>12</commonparam:maxSize></commonimage:axis>"}},
         ReadsBack(L"AxisInfo", zStack, L"maxSize", {I(12)})},
        {"AxisParamNameInserted", LsmSection, L"AxisInfo", zStack, L"paramName", {S(L"Focus")}, {},
         {{"<commonparam:maxSize>5</commonparam:maxSize></commonimage:axis>",
           "<commonparam:maxSize>5</commonparam:maxSize><commonparam:paramName>Focus</commonparam:paramName>"
           "</commonimage:axis>"}},
         ReadsBack(L"AxisInfo", zStack, L"paramName", {S(L"Focus")})},
        {"AcquisitionAxisMaxSize", LsmSection, L"AcquisitionAxisInfo", zStack, L"maxSize", {I(6)}, {},
         {{"<commonparam:maxSize>5</commonparam:maxSize><commonparam:paramName>",
           "<commonparam:maxSize>6</commonparam:maxSize><commonparam:paramName>"}},
         ReadsBack(L"AcquisitionAxisInfo", zStack, L"maxSize", {I(6)})},
        {"AcquisitionAxisStep", LsmSection, L"AcquisitionAxisInfo", zStack, L"step", {D(0.5)}, {},
         {{"<commonparam:step>2.5</commonparam:step><commonparam:maxSize>5</commonparam:maxSize><commonparam:paramName>",
           "<commonparam:step>0.5</commonparam:step><commonparam:maxSize>5</commonparam:maxSize><commonparam:paramName>"}},
         ReadsBack(L"AcquisitionAxisInfo", zStack, L"step", {D(0.5)})},
        {"ImageSize", LsmSection, L"ImageSize", {}, L"size", {P(640, 480)}, {},
         {{"<commonimage:width>512</commonimage:width><commonimage:height>256</commonimage:height>",
           "<commonimage:width>640</commonimage:width><commonimage:height>480</commonimage:height>"}},
         ReadsBack(L"ImageSize", {}, L"size", {P(640, 480)})},
        {"AcquisitionImageSizeOfTheScannerType", LsmSection, L"AcquisitionImageInfo", galvano, L"size", {P(640, 480)},
         {},
         {{"<lsmimage:scannerSettings type=\"Galvano\"><lsmimage:param><lsmparam:imageSize>"
           "<commonparam:width>512</commonparam:width><commonparam:height>256</commonparam:height>",
           "<lsmimage:scannerSettings type=\"Galvano\"><lsmimage:param><lsmparam:imageSize>"
           "<commonparam:width>640</commonparam:width><commonparam:height>480</commonparam:height>"}},
         ReadsBack(L"AcquisitionImageInfo", galvano, L"size", {P(640, 480)})},
        {"AcquisitionBitCountInserted", LsmSection, L"AcquisitionImageInfo", resonant, L"bitCount", {I(12)}, {},
         {{"<commonparam:height>128</commonparam:height></lsmparam:imageSize>",
           "<commonparam:height>128</commonparam:height></lsmparam:imageSize><lsmparam:bitCount>12</lsmparam:bitCount>"}},
         ReadsBack(L"AcquisitionImageInfo", resonant, L"bitCount", {I(12)})},
        {"AcquireInfoTotalMethodInserted", LsmSection, L"AcquireInfo", {}, L"totalAcquireMethod", {S(L"XYZ")}, {},
         {{"<commonimage:acquireDevice>LSM</commonimage:acquireDevice>",
           "<commonimage:acquireDevice>LSM</commonimage:acquireDevice>"
           "<commonimage:totalAcquireMethod>XYZ</commonimage:totalAcquireMethod>"}},
         ReadsBack(L"AcquireInfo", {}, L"totalAcquireMethod", {S(L"XYZ")})},
        {"AcquireInfoMethodInsertedBeforeTheDevice", CameraSection, L"AcquireInfo", {}, L"acquireMethod", {S(L"XY")},
         {},
         {{"<commonimage:height>1080</commonimage:height>",
           "<commonimage:height>1080</commonimage:height><commonimage:acquireMethod>XY</commonimage:acquireMethod>"}},
         ReadsBack(L"AcquireInfo", {}, L"acquireMethod", {S(L"XY")})},
        // Lengths and calibrations, at full precision.
        {"PixelLengthInEveryImageChannel", LsmSection, L"PixelLength", {}, L"xLength", {D(0.5)}, {},
         {{"<commonphase:channel id=\"A\" order=\"1\"><root:productData/><commonphase:length><commonparam:x>0.5<",
           "<commonphase:channel id=\"A\" order=\"1\"><root:productData/><commonphase:length>"
           "<commonparam:x>0.50000000000000000000<"},
          {imageChannelB + "<commonphase:length><commonparam:x>0.5<",
           imageChannelB + "<commonphase:length><commonparam:x>0.50000000000000000000<"}},
         ReadsBack(L"PixelLength", {}, L"xLength", {D(0.5)})},
        {"PixelLengthOfACamera", CameraSection, L"PixelLength", {}, L"zLength", {D(0.25)}, {},
         {{"<commonparam:z>0</commonparam:z></commonphase:length><commonphase:compression>",
           "<commonparam:z>0.25000000000000000000</commonparam:z></commonphase:length><commonphase:compression>"}},
         ReadsBack(L"PixelLength", {}, L"zLength", {D(0.25)})},
        {"AcquisitionPixelLengthInEveryChannel", LsmSection, L"AcquisitionPixelLength", {}, L"yLength", {D(0.25)}, {},
         {{acquiredChannelA + xyHalf,
           acquiredChannelA + "<commonphase:length><commonparam:x>0.5</commonparam:x>"
                              "<commonparam:y>0.25000000000000000000</commonparam:y>"},
          {acquiredChannelB + xyHalf,
           acquiredChannelB + "<commonphase:length><commonparam:x>0.5</commonparam:x>"
                              "<commonparam:y>0.25000000000000000000</commonparam:y>"}},
         ReadsBack(L"AcquisitionPixelLength", {}, L"yLength", {D(0.25)})},
        {"PixelCalibration", LsmSection, L"PixelCalibration", {}, L"x", {D(0.125)}, {},
         {{"<commonimage:pixelCalibration><commonparam:x>0.25<",
           "<commonimage:pixelCalibration><commonparam:x>0.12500000000000000000<"}},
         ReadsBack(L"PixelCalibration", {}, L"x", {D(0.125)})},
        {"UserPixelCalibrationInserted", LsmSection, L"UserPixelCalibration", {}, L"z", {D(2.0)}, {},
         {{"</commonimage:pixelCalibration><root:productData>",
           "</commonimage:pixelCalibration><commonimage:userPixelCalibration>"
           "<commonparam:z>2.00000000000000000000</commonparam:z></commonimage:userPixelCalibration><root:productData>"}},
         ReadsBack(L"UserPixelCalibration", {}, L"z", {D(2.0)})},
        {"UserPixelCalibrationOfACamera", CameraSection, L"UserPixelCalibration", {}, L"y", {D(1.5)}, {},
         {{"<commonimage:userPixelCalibration><commonparam:x>0</commonparam:x><commonparam:y>0<",
           "<commonimage:userPixelCalibration><commonparam:x>0</commonparam:x>"
           "<commonparam:y>1.50000000000000000000<"}},
         ReadsBack(L"UserPixelCalibration", {}, L"y", {D(1.5)})},
        // Microscope configuration.
        {"ObjectiveLensImmersionInserted", LsmSection, L"ObjectiveLensInfo", {}, L"immersion", {S(L"Oil")}, {},
         {{"<opticalelement:naValue>0.75</opticalelement:naValue>",
           "<opticalelement:naValue>0.75</opticalelement:naValue><opticalelement:immersion>Oil</opticalelement:immersion>"}},
         ReadsBack(L"ObjectiveLensInfo", {}, L"immersion", {S(L"Oil")})},
        {"ObjectiveLensNa", LsmSection, L"ObjectiveLensInfo", {}, L"na", {D(0.9)}, {},
         {{"<opticalelement:naValue>0.75<", "<opticalelement:naValue>0.9<"}},
         ReadsBack(L"ObjectiveLensInfo", {}, L"na", {D(0.9)})},
        {"ObjectiveLensInsertedWithTheLens", CameraSection, L"ObjectiveLensInfo", {}, L"name", {S(L"UPLFLN 4X")}, {},
         {{"<commonimage:microscopeConfiguration>",
           "<commonimage:microscopeConfiguration><commonimage:objectiveLens>"
           "<opticalelement:name>UPLFLN 4X</opticalelement:name></commonimage:objectiveLens>"}},
         ReadsBack(L"ObjectiveLensInfo", {}, L"name", {S(L"UPLFLN 4X")})},
        {"OpticalZoom", LsmSection, L"OpticalZoom", {}, L"zoom", {D(3.5)}, {},
         {{"<lsmparam:zoom>2</lsmparam:zoom>", "<lsmparam:zoom>3.5</lsmparam:zoom>"}},
         ReadsBack(L"OpticalZoom", {}, L"zoom", {D(3.5)})},
        {"OpticalZoomOfACameraChangesNothing", CameraSection, L"OpticalZoom", {}, L"zoom", {D(3.5)}, {}, {},
         std::nullopt},
        {"XYStagePosition", LsmSection, L"XYStagePosition", {}, L"position", {P(10, -20)}, {},
         {{"<commonimage:xyStagePosition x=\"-120\" y=\"35\"/>", "<commonimage:xyStagePosition x=\"10\" y=\"-20\"/>"}},
         ReadsBack(L"XYStagePosition", {}, L"position", {P(10, -20)})},
        // General and system information.
        {"SystemVersionInserted", LsmSection, L"SystemInfo", {}, L"version", {S(L"2.1")}, {},
         {{"<base:systemName>Vordal</base:systemName>",
           "<base:systemName>Vordal</base:systemName><base:systemVersion>2.1</base:systemVersion>"}},
         ReadsBack(L"SystemInfo", {}, L"version", {S(L"2.1")})},
        {"SystemUserIntoAnEmptySystem", CameraSection, L"SystemInfo", {}, L"userName", {S(L"op2")}, {},
         {{"<commonimage:system/>", "<commonimage:system><base:userName>op2</base:userName></commonimage:system>"}},
         ReadsBack(L"SystemInfo", {}, L"userName", {S(L"op2")})},
        {"UserCommentReplacesTheDescription", LsmSection, L"UserComment", {}, L"comment", {S(L"second")}, {},
         {{"<base:description>first</base:description>", "<base:description>second</base:description>"}},
         ReadsBack(L"UserComment", {}, L"comment", {S(L"second")})},
        {"UserCommentMarkupIsEscaped", LsmSection, L"UserComment", {}, L"comment", {S(L"a<b>&c")}, {},
         {{"<base:description>first</base:description>", "<base:description>a&lt;b&gt;&amp;c</base:description>"}},
         ReadsBack(L"UserComment", {}, L"comment", {S(L"a<b>&c")})},
        {"UserCommentInsertedFirst", CameraSection, L"UserComment", {}, L"comment", {S(L"Ch µ")}, {},
         {{"<commonimage:general>", "<commonimage:general><base:description>Ch µ</base:description>"}},
         ReadsBack(L"UserComment", {}, L"comment", {S(L"Ch µ")})},
        {"UpdateDataTimeInserted", LsmSection, L"UpdateDataTime", {}, L"dateTime", {S(L"2026-12-17T10:00:00+00:00")},
         {},
         {{"</base:creationDateTime>",
           "</base:creationDateTime><base:updateDateTime>2026-12-17T10:00:00+00:00</base:updateDateTime>"}},
         ReadsBack(L"UpdateDataTime", {}, L"dateTime", {S(L"2026-12-17T10:00:00+00:00")})},
        {"UpdateDateTimeUnderItsOtherName", CameraSection, L"UpdateDateTime", {}, L"dataTime",
         {S(L"2026-12-17T11:00:00+00:00")}, {},
         {{"</base:creationDateTime>",
           "</base:creationDateTime><base:updateDateTime>2026-12-17T11:00:00+00:00</base:updateDateTime>"}},
         ReadsBack(L"UpdateDateTime", {}, L"dateTime", {S(L"2026-12-17T11:00:00+00:00")})},
        {"WorkSampleNameInserted", LsmSection, L"WorkInfo", {}, L"sampleName", {S(L"liver")}, {},
         {{"</base:creationDateTime><base:tags>",
           "</base:creationDateTime><base:sampleName>liver</base:sampleName><base:tags>"}},
         ReadsBack(L"WorkInfo", {}, L"sampleName", {S(L"liver")})},
        {"WorkNameInsertedFirst", CameraSection, L"WorkInfo", {}, L"name", {S(L"W")}, {},
         {{"<commonimage:general>", "<commonimage:general><base:name>W</base:name>"}},
         ReadsBack(L"WorkInfo", {}, L"name", {S(L"W")})},
        // Camera settings.
        {"CameraContrastFilter", CameraSection, L"CameraContrastFilterInfo", {}, L"value", {D(3.0)}, {},
         {{"<cameraparam:contrastFilter><cameraparam:value>2<", "<cameraparam:contrastFilter><cameraparam:value>3<"}},
         ReadsBack(L"CameraContrastFilterInfo", {}, L"value", {D(3.0)})},
        {"CameraSharpnessFilterInserted", CameraSection, L"CameraSharpnessFilterInfo", {}, L"value", {D(1.5)}, {},
         {{"</cameraparam:whiteBalance>",
           "</cameraparam:whiteBalance><cameraparam:sharpnessFilter><cameraparam:value>1.5</cameraparam:value>"
           "</cameraparam:sharpnessFilter>"}},
         ReadsBack(L"CameraSharpnessFilterInfo", {}, L"value", {D(1.5)})},
        {"CameraGamma", CameraSection, L"CameraGammaInfo", {}, L"value", {D(2.2)}, {},
         {{"<cameraparam:gammaCorrection><cameraparam:value>1.5<",
           "<cameraparam:gammaCorrection><cameraparam:value>2.2<"}},
         ReadsBack(L"CameraGammaInfo", {}, L"value", {D(2.2)})},
        {"CameraGammaOfAnLsmChangesNothing", LsmSection, L"CameraGammaInfo", {}, L"value", {D(2.2)}, {}, {},
         std::nullopt},
        {"WhiteBalanceBlueGainInserted", CameraSection, L"CameraWhiteBalanceInfo", {}, L"blueGain", {D(2.0)}, {},
         {{"<cameraparam:redGain>1</cameraparam:redGain>",
           "<cameraparam:redGain>1</cameraparam:redGain><cameraparam:blueGain>2</cameraparam:blueGain>"}},
         ReadsBack(L"CameraWhiteBalanceInfo", {}, L"blueGain", {D(2.0)})},
        {"WhiteBalanceAutoAsAWord", CameraSection, L"CameraWhiteBalanceInfo", {}, L"auto", {S(L"true")}, {},
         {{"<cameraparam:enable>false</cameraparam:enable>", "<cameraparam:enable>true</cameraparam:enable>"}},
         ReadsBack(L"CameraWhiteBalanceInfo", {}, L"auto", {S(L"true")})},
        {"WhiteBalanceOfAnLsmChangesNothing", LsmSection, L"CameraWhiteBalanceInfo", {}, L"redGain", {D(2.0)}, {}, {},
         std::nullopt},
        {"HdrCorrectionTypeInserted", CameraSection, L"INDUSTRY_HdrInfo", {}, L"HDRCorrectionType", {S(L"Linear")}, {},
         {{"</trmCameraparam:imageTrimmingSizeY>",
           "</trmCameraparam:imageTrimmingSizeY><trmCameraparam:hdrCorrectionType>Linear"
           "</trmCameraparam:hdrCorrectionType>"}},
         ReadsBack(L"INDUSTRY_HdrInfo", {}, L"HDRCorrectionType", {S(L"Linear")})},
        {"HdrLedLevel", CameraSection, L"INDUSTRY_HdrInfo", {}, L"HDRLedLevel", {D(0.5)}, {},
         {{"<trmCameraparam:colorLedLevel>0<", "<trmCameraparam:colorLedLevel>0.5<"}},
         ReadsBack(L"INDUSTRY_HdrInfo", {}, L"HDRLedLevel", {D(0.5)})},
        {"HdrImageAspectRatioChangesNothing", CameraSection, L"INDUSTRY_HdrInfo", {}, L"imageAspectRatio", {D(1.5)},
         {}, {}, std::nullopt},
        // Detectors.
        {"DetectorOffsetInserted", LsmSection, L"BrightnessAdjustmentDetectorInfo", detectorA, L"offset", {D(3.0)}, {},
         {{"<lsmparam:voltage>500</lsmparam:voltage>",
           "<lsmparam:voltage>500</lsmparam:voltage><lsmparam:offset>3</lsmparam:offset>"}},
         ReadsBack(L"BrightnessAdjustmentDetectorInfo", detectorA, L"offset", {D(3.0)})},
        {"DetectorVoltage", LsmSection, L"BrightnessAdjustmentDetectorInfo", detectorA, L"hv", {D(600.0)}, {},
         {{"<lsmparam:voltage>500<", "<lsmparam:voltage>600<"}},
         ReadsBack(L"BrightnessAdjustmentDetectorInfo", detectorA, L"hv", {D(600.0)})},
        {"LightPathStartInserted", LsmSection, L"BIO_DetectorLightPath", B, L"startWavelength", {D(500.0)}, {},
         {{"<commonphase:barrierFilterName>",
           "<commonphase:startWavelength>500</commonphase:startWavelength><commonphase:barrierFilterName>"}},
         ReadsBack(L"BIO_DetectorLightPath", B, L"startWavelength", {D(500.0)})},
        {"LightPathBarrierFilter", LsmSection, L"BIO_DetectorLightPath", B, L"barrierFilterName", {S(L"BA510")}, {},
         {{">BA505<", ">BA510<"}}, ReadsBack(L"BIO_DetectorLightPath", B, L"barrierFilterName", {S(L"BA510")})},
        // Whole-slide information.
        {"SampleManualBarcodeOneIsTrue", LsmSection, L"SampleInfo", {}, L"manualBarcodeIdInput", {I(1)}, {},
         {{"<wsiCommonparam:name>s</wsiCommonparam:name>",
           "<wsiCommonparam:name>s</wsiCommonparam:name>"
           "<wsiCommonparam:manualBarcodeIdInput>true</wsiCommonparam:manualBarcodeIdInput>"}},
         ReadsBack(L"SampleInfo", {}, L"manualBarcodeIdInput", {I(1)})},
        {"SampleManualBarcodeOtherIsFalse", CameraSection, L"SampleInfo", {}, L"manualBarcodeIdInput", {I(2)}, {},
         {{"<wsiCommonparam:name>s</wsiCommonparam:name>",
           "<wsiCommonparam:name>s</wsiCommonparam:name>"
           "<wsiCommonparam:manualBarcodeIdInput>false</wsiCommonparam:manualBarcodeIdInput>"}},
         ReadsBack(L"SampleInfo", {}, L"manualBarcodeIdInput", {I(0)})},
        {"SampleAge", LsmSection, L"SampleInfo", {}, L"age", {I(42)}, {},
         {{"<wsiCommonparam:age>0<", "<wsiCommonparam:age>42<"}}, ReadsBack(L"SampleInfo", {}, L"age", {I(42)})},
        {"ScanFileNameInserted", LsmSection, L"ScanInfo", {}, L"fileName", {S(L"slide.vsi")}, {},
         {{"<wsiCommonparam:scanInfo>",
           "<wsiCommonparam:scanInfo><wsiCommonparam:fileName>slide.vsi</wsiCommonparam:fileName>"}},
         ReadsBack(L"ScanInfo", {}, L"fileName", {S(L"slide.vsi")})},
        {"ScanShotCount", CameraSection, L"ScanInfo", {}, L"shotCount", {I(3)}, {},
         {{"<wsiCommonparam:shotCount>0<", "<wsiCommonparam:shotCount>3<"}},
         ReadsBack(L"ScanInfo", {}, L"shotCount", {I(3)})},
        {"MacroLabelArea", LsmSection, L"MacroImageInfo", {}, L"labelArea", {R(1, 2, 30, 40)},
         RectRecord(L"1", L"2", L"30", L"40"),
         {{"<wsiCommonparam:labelArea x=\"0\" y=\"0\" width=\"0\" height=\"0\"/>",
           "<wsiCommonparam:labelArea x=\"1\" y=\"2\" width=\"30\" height=\"40\"/>"}},
         ReadsBack(L"MacroImageInfo", {}, L"labelArea", {R(1, 2, 30, 40)})},
        // Regions of interest.
        {"ImagingRoiPolygonOfACornerSetIsARectangle", LsmSection, L"ImagingROIInfo", roi1, L"roiData",
         {P(0, 0), P(10, 0), P(0, 5), P(10, 5)}, RoiNamesRecord(L"RectangleROI", L"Rectangle"),
         {{imagingRegion + polygon,
           imagingRegion +
               "<marker:regionInfo xsi:type=\"marker:rectangleRegion\"><marker:shape>Rectangle</marker:shape>"
               "<marker:rotation>0</marker:rotation><marker:coordinates x=\"0\" y=\"0\" width=\"11\" height=\"6\"/>"
               "</marker:regionInfo><marker:coordinateSystem>XY</marker:coordinateSystem>"
               "<roi:roiType>RectangleROI</roi:roiType>"}},
         ReadsBack(L"ImagingROIInfo", roi1, L"data", {P(0, 0), P(10, 0), P(10, 5), P(0, 5)})},
        {"ImagingRoiTwoPointLine", LsmSection, L"ImagingROIInfo", roi1, L"roiData", {P(2, 3), P(9, 7)},
         RoiNamesRecord(L"LineROI", L"Line"),
         {{imagingRegion + polygon,
           imagingRegion +
               "<marker:regionInfo xsi:type=\"marker:lineRegion\"><marker:shape>Line</marker:shape>"
               "<marker:coordinates x1=\"2\" y1=\"3\" x2=\"9\" y2=\"7\"/></marker:regionInfo>"
               "<marker:coordinateSystem>XY</marker:coordinateSystem><roi:roiType>LineROI</roi:roiType>"}},
         ReadsBack(L"ImagingROIInfo", roi1, L"data", {P(2, 3), P(9, 7)})},
        {"ImagingRoiPolygonOfOtherPointsKeepsEachPoint", LsmSection, L"ImagingROIInfo", roi1, L"roiData",
         {P(0, 0), P(10, 0), P(10, 5), P(0, 5)}, RoiNamesRecord(L"PolygonROI", L"Polygon"),
         {{imagingRegion + polygon,
           imagingRegion +
               "<marker:regionInfo xsi:type=\"marker:polygonRegion\"><marker:shape>Polygon</marker:shape>"
               "<marker:rotation>0</marker:rotation><marker:coordinates x=\"0\" y=\"0\"/>"
               "<marker:coordinates x=\"10\" y=\"0\"/><marker:coordinates x=\"10\" y=\"5\"/>"
               "<marker:coordinates x=\"0\" y=\"5\"/></marker:regionInfo>"
               "<marker:coordinateSystem>XY</marker:coordinateSystem><roi:roiType>PolygonROI</roi:roiType>"}},
         ReadsBack(L"ImagingROIInfo", roi1, L"data", {P(0, 0), P(10, 0), P(10, 5), P(0, 5)})},
        {"ImagingRoiFreeLineOfThreePoints", LsmSection, L"ImagingROIInfo", roi1, L"roiData", {P(1, 2), P(3, 4), P(5, 1)},
         RoiNamesRecord(L"FreeLineROI", L"Free Line"),
         {{imagingRegion + polygon,
           imagingRegion +
               "<marker:regionInfo xsi:type=\"marker:freeLineRegion\"><marker:shape>Free Line</marker:shape>"
               "<marker:rotation>0</marker:rotation><marker:coordinates x=\"1\" y=\"2\"/>"
               "<marker:coordinates x=\"3\" y=\"4\"/><marker:coordinates x=\"5\" y=\"1\"/></marker:regionInfo>"
               "<marker:coordinateSystem>XY</marker:coordinateSystem><roi:roiType>FreeLineROI</roi:roiType>"}},
         ReadsBack(L"ImagingROIInfo", roi1, L"data", {P(1, 2), P(3, 4), P(5, 1)})},
        {"ImagingRoiMappingOfTwoCorners", LsmSection, L"ImagingROIInfo", roi1, L"roiData", {P(-2, 3), P(4, -1)},
         RoiNamesRecord(L"MappingROI", L"Rectangle"),
         {{imagingRegion + polygon,
           imagingRegion +
               "<marker:regionInfo xsi:type=\"marker:rectangleRegion\"><marker:shape>Rectangle</marker:shape>"
               "<marker:rotation>0</marker:rotation><marker:coordinates x=\"-2\" y=\"-1\" width=\"7\" height=\"5\"/>"
               "</marker:regionInfo><marker:coordinateSystem>XY</marker:coordinateSystem>"
               "<roi:roiType>MappingROI</roi:roiType>"}},
         std::nullopt},
        {"ImagingRoiEllipseBoxOfUnorderedPoints", LsmSection, L"ImagingROIInfo", roi1, L"roiData",
         {P(5, 9), P(-3, 2), P(7, -4), P(0, 12)}, RoiNamesRecord(L"EllipseROI", L"Ellipse"),
         {{imagingRegion + polygon,
           imagingRegion +
               "<marker:regionInfo xsi:type=\"marker:ellipseRegion\"><marker:shape>Ellipse</marker:shape>"
               "<marker:rotation>0</marker:rotation><marker:coordinates x=\"-3\" y=\"-4\" width=\"11\" height=\"17\"/>"
               "</marker:regionInfo><marker:coordinateSystem>XY</marker:coordinateSystem>"
               "<roi:roiType>EllipseROI</roi:roiType>"}},
         std::nullopt},
        {"ImagingRoiRotationAsTheDispatcherTruncatesIt", LsmSection, L"ImagingROIInfo", roi1, L"rotation", {I(12)}, {},
         {{imagingRegion + "<marker:regionInfo xsi:type=\"marker:polygonRegion\"><marker:shape>Polygon</marker:shape>"
                           "<marker:rotation>0<",
           imagingRegion + "<marker:regionInfo xsi:type=\"marker:polygonRegion\"><marker:shape>Polygon</marker:shape>"
                           "<marker:rotation>12<"}},
         ReadsBack(L"ImagingROIInfo", roi1, L"rotation", {D(12.0)})},
        {"ImagingRoiName", LsmSection, L"ImagingROIInfo", roi1, L"name", {S(L"renamed")}, {},
         {{imagingRegion,
           "<commonimage:region xsi:type=\"roi:LSMImagingROI\" id=\"1\" name=\"renamed\" objectId=\"o1\">"}},
         ReadsBack(L"ImagingROIInfo", roi1, L"name", {S(L"renamed")})},
        {"ImagingRoiZoomInsertsTheProperties", LsmSection, L"ImagingROIInfo", roi1, L"zoom", {D(2.0)}, {},
         {{"<roi:roiType>PolygonROI</roi:roiType><roi:transmissivity>30</roi:transmissivity></commonimage:region>",
           "<roi:roiType>PolygonROI</roi:roiType><roi:property xsi:type=\"roi:MultipointProperty\">"
           "<roi:zoom>2</roi:zoom></roi:property><roi:transmissivity>30</roi:transmissivity></commonimage:region>"}},
         ReadsBack(L"ImagingROIInfo", roi1, L"zoom", {D(2.0)})},
        {"AcquisitionRoiTransmissivity", LsmSection, L"AcquisitionImagingROIInfo", roi1, L"transmissivity", {I(50)}, {},
         {{"<roi:transmissivity>30</roi:transmissivity></roi:ROI>", "<roi:transmissivity>50</roi:transmissivity></roi:ROI>"}},
         ReadsBack(L"AcquisitionImagingROIInfo", roi1, L"transmissivity", {I(50)})},
        {"AcquisitionRoiEllipse", LsmSection, L"AcquisitionImagingROIInfo", roi1, L"roiData", {P(2, 2), P(6, 4)},
         RoiNamesRecord(L"EllipseROI", L"Ellipse"),
         {{acquiredRegion + polygon,
           acquiredRegion +
               "<marker:regionInfo xsi:type=\"marker:ellipseRegion\"><marker:shape>Ellipse</marker:shape>"
               "<marker:rotation>0</marker:rotation><marker:coordinates x=\"2\" y=\"2\" width=\"5\" height=\"3\"/>"
               "</marker:regionInfo><marker:coordinateSystem>XY</marker:coordinateSystem>"
               "<roi:roiType>EllipseROI</roi:roiType>"}},
         ReadsBack(L"AcquisitionImagingROIInfo", roi1, L"shape", {S(L"Ellipse")})},
        {"AnalysisRoiAnnotationObjectIdAppended", LsmSection, L"AnalysisROIInfo", roi3, L"annotationObjectId",
         {S(L"an1")}, {},
         {{"id=\"3\" name=\"a\" objectId=\"o3\">", "id=\"3\" name=\"a\" objectId=\"o3\" annotationObjectId=\"an1\">"}},
         ReadsBack(L"AnalysisROIInfo", roi3, L"annotationObjectId", {S(L"an1")})},
        {"AnalysisRoiRotation", LsmSection, L"AnalysisROIInfo", roi3, L"rotation", {I(45)}, {},
         {{"<marker:rotation>0</marker:rotation><marker:coordinates x=\"0\" y=\"0\" width=\"11\"",
           "<marker:rotation>45</marker:rotation><marker:coordinates x=\"0\" y=\"0\" width=\"11\""}},
         ReadsBack(L"AnalysisROIInfo", roi3, L"rotation", {D(45.0)})},
        {"AnalysisRoiPoint", LsmSection, L"AnalysisROIInfo", roi3, L"roiData", {P(4, 7)}, RoiNamesRecord(L"PointROI", L"Point"),
         {{"<marker:regionInfo xsi:type=\"marker:rectangleRegion\"><marker:shape>Rectangle</marker:shape>"
           "<marker:rotation>0</marker:rotation><marker:coordinates x=\"0\" y=\"0\" width=\"11\" height=\"6\"/>"
           "</marker:regionInfo><marker:coordinateSystem>XY</marker:coordinateSystem>"
           "<roi:roiType>RectangleROI</roi:roiType>",
           "<marker:regionInfo xsi:type=\"marker:pointRegion\"><marker:shape>Point</marker:shape>"
           "<marker:coordinates x=\"4\" y=\"7\"/></marker:regionInfo><marker:coordinateSystem>XY"
           "</marker:coordinateSystem><roi:roiType>PointROI</roi:roiType>"}},
         ReadsBack(L"AnalysisROIInfo", roi3, L"data", {P(4, 7)})},
        // Image processing.
        {"ProcessingKeysReplacedInOrder", CameraSection, L"INDUSTRY_ImageProcessingInfo", historyA, L"key",
         {S(L"k1"), S(L"k2"), S(L"k3")}, {},
         {{"<trmprocessingHistory:key>x</trmprocessingHistory:key><trmprocessingHistory:key>y</trmprocessingHistory:key>",
           "<trmprocessingHistory:key>k1</trmprocessingHistory:key><trmprocessingHistory:key>k2"
           "</trmprocessingHistory:key><trmprocessingHistory:key>k3</trmprocessingHistory:key>"}},
         ReadsBack(L"INDUSTRY_ImageProcessingInfo", historyA, L"key", {S(L"k1"), S(L"k2"), S(L"k3")})},
        {"ProcessingValuesReplaced", CameraSection, L"INDUSTRY_ImageProcessingInfo", historyA, L"value", {S(L"10")}, {},
         {{"<trmprocessingHistory:value>1</trmprocessingHistory:value><trmprocessingHistory:value>2"
           "</trmprocessingHistory:value>",
           "<trmprocessingHistory:value>10</trmprocessingHistory:value>"}},
         ReadsBack(L"INDUSTRY_ImageProcessingInfo", historyA, L"value", {S(L"10")})},
        {"ProcessingKeysIntoAnEmptyEntry", CameraSection, L"INDUSTRY_ImageProcessingInfo", historyB1, L"key",
         {S(L"k")}, {},
         {{"id=\"B1\" name=\"Denoise\" order=\"1\"/>",
           "id=\"B1\" name=\"Denoise\" order=\"1\"><trmprocessingHistory:key>k</trmprocessingHistory:key>"
           "</trmprocessingHistory:trmprocessingHistory>"}},
         ReadsBack(L"INDUSTRY_ImageProcessingInfo", historyB1, L"key", {S(L"k")})},
        {"ProcessingOrder", CameraSection, L"INDUSTRY_ImageProcessingInfo", historyA, L"order", {I(7)}, {},
         {{"id=\"a\" name=\"Crop\" order=\"3\"", "id=\"a\" name=\"Crop\" order=\"7\""}},
         ReadsBack(L"INDUSTRY_ImageProcessingInfo", historyA, L"order", {I(7)})},
    };
    // The reference stays valid until static objects are destroyed at program end, so a caller may
    // keep it or point into the rows without copying. A table element is const, which keeps one
    // test from altering the input of another. When adding a row, take the old text from the
    // section's unedited output and include enough of its surroundings to name one place. Text
    // with characters such as µ appears once wide, as input, and once narrow, as output, so the
    // compiler's narrow encoding has to match that of the output.
    return rows;
}

}  // namespace vordal::test
