/*
 * Builds, on first use, one constant table of update cases over the fixture documents and hands
 * out a reference to it. A case joins a fixture function with a rule key, its parameters and the
 * new values, and states the result as text replacements, so whatever lies outside the replaced
 * fragments is expected to stay as it was. Cases with a read-back also carry a function that sets
 * the edited document into a full body, so the value is looked up among its neighbours. The cases
 * are independent: they start from the unedited fixture text, not from the result of an earlier
 * row.
 */
#pragma once
// The rows of the table of the look-up-table, reference-image, annotation
// and overlay "Update" rules. Each row names the edit, the fragments it
// changes in the identity output of its document and, where the key's
// "Get" rule reads the edited place, the value read back.
#include <vector>

#include "NOXAccessor/tests/LutReferenceOverlayRuleFixtures.h"

namespace vordal::test {

// The key, parameters and property are passed again because the read-back is a lookup of its own;
// nothing here compares them with the row's, so keep the two in step by hand. The expected values
// are what the lookup gives, which need not be what was written: a linear value of 7 is stored as
// an empty element and read back as 1, and a fill colour of 5 is not stored at all and read back
// as 0.
inline SectionReadBack ReadsBackFrom(BodyWith body, std::wstring key, RuleParams params, std::wstring name,
                                     std::vector<RuleValue> values)
{
    // The arguments were taken by value, so moving from them empties only this function's copies.
    // Parameter sets such as red stay intact for the rows that use them later.
    return SectionReadBack{body, std::move(key), std::move(params), std::move(name), Gives(std::move(values))};
}

// Rule values are wide strings while the expected fragments are UTF-8 bytes, so a value that
// appears in both needs this conversion. Fragments typed by hand spell the bytes out: the micro
// sign U+00B5 is written \xc2\xb5. A hex escape takes in every hex digit that follows it, so text
// beginning with a digit or a letter from a to f would need a separate literal after the escape.
inline std::string Utf8Of(const std::wstring& text) { return Utf16ToUtf8(text); }

// The parameter sets below are plain locals rebuilt on each call, but the table is static and
// copies them during the first call only. Initialisation of a function-local static is
// thread-safe, so the first call may come from several threads at once.
inline const std::vector<SectionUpdateRow>& LutReferenceOverlayRows()
{
    // CH1 is the second record of the look-up table body, behind CH10. A lookup that matched
    // channel ids by prefix would stop at CH10 and read its red gamma of 3, where the gamma row
    // expects 1.5. The red plane is also given for linear, name, resolution and id, which belong
    // to the whole document and not to a plane; those rows expect the edit directly under the root
    // or on the root tag.
    const RuleParams red = {{L"channelId", L"CH1"}, {L"planeName", L"red"}};
    // Green has its highlightHighResolutionPercent at the end, behind the shadow values. Updating
    // it must move the element as well as change it: 97.5 after shadowPercent becomes 96 right
    // after highlightPercent. A rule that replaced the text in place would get the number right
    // and still fail the row.
    const RuleParams green = {{L"channelId", L"CH1"}, {L"planeName", L"green"}};
    // Blue holds nothing but a gamma, so setting shadow has to create the element. The expected
    // place is after gamma, even though no highlight elements stand between them.
    const RuleParams blue = {{L"channelId", L"CH1"}, {L"planeName", L"blue"}};
    // CH1 has no alpha plane. The update is expected to create one holding just the gamma that was
    // set, placed before lut:data so that the table stays the last element.
    const RuleParams alpha = {{L"channelId", L"CH1"}, {L"planeName", L"alpha"}};
    // The plane name data selects no colour plane. Together with the property lut it addresses the
    // lut:data element directly under the root, which holds the table text. The rows that write it
    // have no read-back.
    const RuleParams table = {{L"channelId", L"CH1"}, {L"planeName", L"data"}};
    // The _ref ending exists in the parameter only: the row edits the same CH1 document as the
    // plain red row and reads it back from the same body, whose records are named CH10 and CH1.
    // The rule therefore has to reduce CH1_ref to CH1 before it looks for the channel.
    const RuleParams refRed = {{L"channelId", L"CH1_ref"}, {L"planeName", L"red"}};
    const RuleParams refTable = {{L"channelId", L"CH1_ref"}, {L"planeName", L"data"}};
    // The channel documents carry bare ids, so 1_ref has to match id 1. Definition documents have
    // no id of their own; they belong to a channel through their position beside it in the
    // reference body. An update for one channel must leave another channel's document alone, which
    // the rows with an empty replacement list check. Rows that pass no parameters at all address
    // every channel or definition instead.
    const RuleParams ref1 = {{L"channelId", L"1_ref"}};
    // Channel 2 lacks a name, a device name and, in its definition, a colour type, so it serves
    // the insertions. The name goes before the length, the device name after the pixel units and
    // the colour type before the width. GRAYSCALE is stored as GlayScale; that spelling is the
    // file's own and has to be kept, since the read-back turns it into GRAYSCALE again.
    const RuleParams ref2 = {{L"channelId", L"2_ref"}};
    // The camera channel stores a depth in its own document and in its definition, and the update
    // changes both, from 2 to 4. The read-back is attached to the definition row only, as that is
    // the copy the lookup uses. An LSM channel document has no depth element, and there the same
    // update changes nothing.
    const RuleParams ref3 = {{L"channelId", L"3_ref"}};
    // The colour bar is stored as 500 by 1000, which at ten thousand units to the full extent is
    // 50 of 1000 and 80 of 800 pixels. Its far corner position becomes x 1000 - 50 = 950 and y 800
    // - 80 = 720. The four corner points give the same rectangle in any order, with both ends
    // counted: 999 - 950 + 1 = 50 wide and 799 - 720 + 1 = 80 high. These rows have no read-back,
    // because the expected text holds pixels and not the stored units.
    const RuleParams a1 = {{L"objectId", L"a1"}};
    // The arrow keeps its kind in two places, the xsi:type attribute and the annotationType
    // element, so a change of type needs two replacements in one row. Its data is a line of two
    // points; a single point is expected to leave the document unchanged and not to write half a
    // line.
    const RuleParams a2 = {{L"objectId", L"a2"}};
    const RuleParams a3 = {{L"objectId", L"a3"}};
    // The texts a4 and a5 have the same type and shape elements, so a fragment made of these alone
    // would not tell which one is meant. The expected fragments therefore include the coordinates,
    // 12 and 34 for a4 and 1 and 2 for a5. Keep such an anchor when adding rows for either.
    const RuleParams a4 = {{L"objectId", L"a4"}};
    const RuleParams a5 = {{L"objectId", L"a5"}};
    // Object id o1 occurs in both layers, so the layer has to decide which item is edited. The
    // name is compared with its case: the row that passes top in lower case expects the middle
    // item's size to go from 9 to 10, while the top item keeps its 12.
    const RuleParams top = {{L"layer", L"TOP"}, {L"objectId", L"o1"}};
    const RuleParams middle = {{L"layer", L"MIDDLE"}, {L"objectId", L"o1"}};
    // Item o3 has neither a text nor a line attribute element, so the first value set must create
    // the parent too, after overlayType. Only what was set is written: a red of 9 gives a colour
    // element with a red attribute and no green or blue.
    const RuleParams bare = {{L"layer", L"MIDDLE"}, {L"objectId", L"o3"}};
    // This body sets the edited document in as CH1's, so it fits rows that start from Ch1Lut.
    // Reference rows name their body function in place, because the slot is a template argument:
    // it must be the same slot as in the row's ReferenceText, or the edited document would
    // overwrite a different text.
    const BodyWith lut = LutTableWith;
    const BodyWith xml = XmlBodyWith;
    // Held in a variable because it is used twice, as the value written and, in UTF-8, as the
    // content expected in lut:data.
    const std::wstring tableText = LutTableText(256);
    // Marks the point after which a missing device name or offset is inserted. It is a std::string
    // and not a literal so that the rows can append to it with +, which two literals would not
    // allow.
    const std::string pixelUnit = "</commonphase:pixelUnit>";

    // The fields of a row are its name, the document function, the rule key, the parameters, the
    // property, the new values, the replacements as pairs of old and new text, and the read-back
    // or std::nullopt. An empty replacement list means the document must come out unchanged; an
    // empty new text means the fragment is removed, as for the italic style. Write numbers as the
    // rule formats them: pixel lengths have twenty decimals, 0.125 becoming
    // 0.12500000000000000000, while look-up table values are short, 96.0 becoming 96.
    static const std::vector<SectionUpdateRow> rows = {
        // A channel's look-up table.
        {"LutTableText", Ch1Lut, L"LUTInfo", table, L"lut", {S(tableText)},
         {{"<lut:data>ff000000</lut:data>", "<lut:data>" + Utf8Of(tableText) + "</lut:data>"}}, std::nullopt},
        {"LutGammaOfThePlane", Ch1Lut, L"LUTInfo", red, L"gamma", {D(1.5)},
         {{"<lut:gamma>2.2</lut:gamma>", "<lut:gamma>1.5</lut:gamma>"}},
         ReadsBackFrom(lut, L"LUTInfo", red, L"gamma", {D(1.5)})},
        {"LutLinearZeroIsFalse", Ch1Lut, L"LUTInfo", red, L"linear", {I(0)},
         {{"<lut:linear>true</lut:linear>", "<lut:linear>false</lut:linear>"}},
         ReadsBackFrom(lut, L"LUTInfo", red, L"linear", {I(0)})},
        {"LutLinearOtherIsEmpty", Ch1Lut, L"LUTInfo", red, L"linear", {I(7)},
         {{"<lut:linear>true</lut:linear>", "<lut:linear/>"}},
         ReadsBackFrom(lut, L"LUTInfo", red, L"linear", {I(1)})},
        {"LutHighResolutionRightAfterItsSibling", Ch1Lut, L"LUTInfo", red, L"highlightHighResolutionPercent", {D(99.5)},
         {{"<lut:highlightPercent>99</lut:highlightPercent>",
           "<lut:highlightPercent>99</lut:highlightPercent>"
           "<lut:highlightHighResolutionPercent>99.5</lut:highlightHighResolutionPercent>"}},
         ReadsBackFrom(lut, L"LUTInfo", red, L"highlightHighResolutionPercent", {D(99.5)})},
        {"LutMisplacedHighResolutionMoved", Ch1Lut, L"LUTInfo", green, L"highlightHighResolutionPercent", {D(96.0)},
         {{"<lut:highlightPercent>98</lut:highlightPercent><lut:shadow>0</lut:shadow><lut:shadowPercent>0</lut:shadowPercent>"
           "<lut:highlightHighResolutionPercent>97.5</lut:highlightHighResolutionPercent>",
           "<lut:highlightPercent>98</lut:highlightPercent>"
           "<lut:highlightHighResolutionPercent>96</lut:highlightHighResolutionPercent>"
           "<lut:shadow>0</lut:shadow><lut:shadowPercent>0</lut:shadowPercent>"}},
         ReadsBackFrom(lut, L"LUTInfo", green, L"highlightHighResolutionPercent", {D(96.0)})},
        {"LutShadowHighResolution", Ch1Lut, L"LUTInfo", red, L"shadowHighResolutionPercent", {D(0.25)},
         {{"<lut:shadowPercent>1</lut:shadowPercent>",
           "<lut:shadowPercent>1</lut:shadowPercent>"
           "<lut:shadowHighResolutionPercent>0.25</lut:shadowHighResolutionPercent>"}},
         ReadsBackFrom(lut, L"LUTInfo", red, L"shadowHighResolutionPercent", {D(0.25)})},
        {"LutName", Ch1Lut, L"LUTInfo", red, L"name", {S(L"first \u00b5")},
         {{"<lut:name>one</lut:name>", "<lut:name>first \xc2\xb5</lut:name>"}},
         ReadsBackFrom(lut, L"LUTInfo", red, L"name", {S(L"first \u00b5")})},
        {"LutResolution", Ch1Lut, L"LUTInfo", red, L"resolution", {I(256)},
         {{"<lut:resolution>4096</lut:resolution>", "<lut:resolution>256</lut:resolution>"}},
         ReadsBackFrom(lut, L"LUTInfo", red, L"resolution", {I(256)})},
        {"LutIdAttribute", Ch1Lut, L"LUTInfo", red, L"id", {S(L"L9")}, {{" id=\"L1\"", " id=\"L9\""}}, std::nullopt},
        {"LutMissingPlaneInserted", Ch1Lut, L"LUTInfo", alpha, L"gamma", {D(0.8)},
         {{"<lut:data>", "<lut:alpha><lut:gamma>0.8</lut:gamma></lut:alpha><lut:data>"}},
         ReadsBackFrom(lut, L"LUTInfo", alpha, L"gamma", {D(0.8)})},
        {"LutMissingValueInBuilderOrder", Ch1Lut, L"LUTInfo", blue, L"shadow", {I(5)},
         {{"<lut:blue><lut:gamma>1</lut:gamma></lut:blue>",
           "<lut:blue><lut:gamma>1</lut:gamma><lut:shadow>5</lut:shadow></lut:blue>"}},
         ReadsBackFrom(lut, L"LUTInfo", blue, L"shadow", {I(5)})},
        {"ReferenceLutGamma", Ch1Lut, L"ReferenceLUTInfo", refRed, L"gamma", {D(1.5)},
         {{"<lut:gamma>2.2</lut:gamma>", "<lut:gamma>1.5</lut:gamma>"}},
         ReadsBackFrom(lut, L"ReferenceLUTInfo", refRed, L"gamma", {D(1.5)})},
        {"ReferenceLutTableText", Ch1Lut, L"ReferenceLUTInfo", refTable, L"lut", {S(L"01020300")},
         {{"<lut:data>ff000000</lut:data>", "<lut:data>01020300</lut:data>"}}, std::nullopt},

        // Reference channels: a channel document changes only for its own id.
        {"ReferenceNameOfTheNamedChannel", ReferenceText<kLsmChannel2>, L"ReferenceChannelInfo", ref2, L"name",
         {S(L"Second")},
         {{"<commonphase:length>", "<commonphase:name>Second</commonphase:name><commonphase:length>"}},
         ReadsBackFrom(ReferenceBodyWith<kLsmChannel2>, L"ReferenceChannelInfo", ref2, L"name", {S(L"Second")})},
        {"ReferenceNameLeavesOtherChannels", ReferenceText<kLsmChannel1>, L"ReferenceChannelInfo", ref2, L"name",
         {S(L"Second")}, {}, std::nullopt},
        {"ReferenceNameReplaced", ReferenceText<kLsmChannel1>, L"ReferenceChannelInfo", ref1, L"name", {S(L"Red")},
         {{"<commonphase:name>Ch1</commonphase:name>", "<commonphase:name>Red</commonphase:name>"}},
         ReadsBackFrom(ReferenceBodyWith<kLsmChannel1>, L"ReferenceChannelInfo", ref1, L"name", {S(L"Red")})},
        {"ReferenceDepthOfACameraChannel", ReferenceText<kCameraChannel3>, L"ReferenceChannelInfo", ref3, L"depth",
         {I(4)}, {{"<commonphase:depth>2</commonphase:depth>", "<commonphase:depth>4</commonphase:depth>"}},
         std::nullopt},
        {"ReferenceDepthInTheDefinition", ReferenceText<kCameraDefinition3>, L"ReferenceChannelInfo", ref3, L"depth",
         {I(4)}, {{"<base:depth>2</base:depth>", "<base:depth>4</base:depth>"}},
         ReadsBackFrom(ReferenceBodyWith<kCameraDefinition3>, L"ReferenceChannelInfo", ref3, L"depth", {I(4)})},
        {"ReferenceLsmChannelHoldsNoDepth", ReferenceText<kLsmChannel1>, L"ReferenceChannelInfo", ref1, L"depth",
         {I(4)}, {}, std::nullopt},
        {"ReferenceGrayscaleInsertedAsGlayScale", ReferenceText<kLsmDefinition2>, L"ReferenceChannelInfo", ref2,
         L"colorSpace", {S(L"GRAYSCALE")},
         {{"<base:width>", "<base:colorType>GlayScale</base:colorType><base:width>"}},
         ReadsBackFrom(ReferenceBodyWith<kLsmDefinition2>, L"ReferenceChannelInfo", ref2, L"colorSpace",
                       {S(L"GRAYSCALE")})},
        {"ReferenceBitCountInTheDefinition", ReferenceText<kLsmDefinition1>, L"ReferenceChannelInfo", ref1,
         L"bitCount", {I(16)}, {{"<base:bitCounts>8</base:bitCounts>", "<base:bitCounts>16</base:bitCounts>"}},
         ReadsBackFrom(ReferenceBodyWith<kLsmDefinition1>, L"ReferenceChannelInfo", ref1, L"bitCount", {I(16)})},
        {"ReferenceOrderAttribute", ReferenceText<kLsmChannel2>, L"ReferenceChannelInfo", ref2, L"order", {I(5)},
         {{" order=\"2\"", " order=\"5\""}},
         ReadsBackFrom(ReferenceBodyWith<kLsmChannel2>, L"ReferenceChannelInfo", ref2, L"order", {I(5)})},
        {"ReferenceDeviceNameInserted", ReferenceText<kLsmChannel2>, L"ReferenceChannelInfo", ref2, L"deviceName",
         {S(L"PMT2")}, {{pixelUnit, pixelUnit + "<commonphase:deviceName>PMT2</commonphase:deviceName>"}},
         ReadsBackFrom(ReferenceBodyWith<kLsmChannel2>, L"ReferenceChannelInfo", ref2, L"deviceName", {S(L"PMT2")})},
        {"ReferenceCompressionLast", ReferenceText<kLsmChannel1>, L"ReferenceChannelInfo", ref1, L"compression",
         {S(L"LZ4")},
         {{"<commonphase:deviceName>PMT1</commonphase:deviceName>",
           "<commonphase:deviceName>PMT1</commonphase:deviceName><commonphase:compression>LZ4</commonphase:compression>"}},
         ReadsBackFrom(ReferenceBodyWith<kLsmChannel1>, L"ReferenceChannelInfo", ref1, L"compression", {S(L"LZ4")})},
        {"ReferenceFormatIsFixed", ReferenceText<kLsmChannel1>, L"ReferenceChannelInfo", ref1, L"format",
         {S(L"JPEG")}, {}, std::nullopt},
        {"ReferencePixelLengthOfEveryChannel", ReferenceText<kLsmChannel1>, L"ReferencePixelLength", {}, L"xLength",
         {D(0.125)}, {{"<commonparam:x>0.5</commonparam:x>", "<commonparam:x>0.12500000000000000000</commonparam:x>"}},
         ReadsBackFrom(ReferenceBodyWith<kLsmChannel1>, L"ReferencePixelLength", {}, L"xLength", {D(0.125)})},
        {"ReferencePixelLengthOfACamera", ReferenceText<kCameraChannel3>, L"ReferencePixelLength", {}, L"zLength",
         {D(2.0)}, {{"<commonparam:z>0</commonparam:z>", "<commonparam:z>2.00000000000000000000</commonparam:z>"}},
         ReadsBackFrom(ReferenceBodyWith<kCameraChannel3>, L"ReferencePixelLength", {}, L"zLength", {D(2.0)})},
        {"ReferencePixelLengthOfTheNamedChannelOnly", ReferenceText<kLsmChannel1>, L"ReferencePixelLength", ref2,
         L"xLength", {D(0.125)}, {}, std::nullopt},
        {"ReferenceDefinitionHoldsNoLength", ReferenceText<kLsmDefinition1>, L"ReferencePixelLength", {}, L"xLength",
         {D(0.125)}, {}, std::nullopt},
        {"ReferenceOffsetX", ReferenceText<kCameraChannel3>, L"ReferenceChannelAdditionalInfo", ref3, L"offsetX",
         {I(7)}, {{"x=\"10\"", "x=\"7\""}},
         ReadsBackFrom(ReferenceBodyWith<kCameraChannel3>, L"ReferenceChannelAdditionalInfo", ref3, L"offsetX",
                       {I(7)})},
        {"ReferenceOffsetInserted", ReferenceText<kLsmChannel1>, L"ReferenceChannelAdditionalInfo", ref1, L"offsetY",
         {I(-3)}, {{pixelUnit, pixelUnit + "<commonphase:offset y=\"-3\"/>"}},
         ReadsBackFrom(ReferenceBodyWith<kLsmChannel1>, L"ReferenceChannelAdditionalInfo", ref1, L"offsetY",
                       {I(-3)})},
        {"ReferenceOffsetOfAnotherChannel", ReferenceText<kCameraChannel3>, L"ReferenceChannelAdditionalInfo", ref1,
         L"offsetX", {I(7)}, {}, std::nullopt},
        {"ReferenceImageSizeOfEveryDefinition", ReferenceText<kLsmDefinition1>, L"ReferenceImageSize", {}, L"size",
         {P(320, 240)},
         {{"<base:width>512</base:width><base:height>256</base:height>",
           "<base:width>320</base:width><base:height>240</base:height>"}},
         std::nullopt},
        {"ReferenceImageSizeReadFromTheLastDefinition", ReferenceText<kCameraDefinition3>, L"ReferenceImageSize", {},
         L"size", {P(320, 240)},
         {{"<base:width>640</base:width><base:height>480</base:height>",
           "<base:width>320</base:width><base:height>240</base:height>"}},
         ReadsBackFrom(ReferenceBodyWith<kCameraDefinition3>, L"ReferenceImageSize", {}, L"size", {P(320, 240)})},
        {"ReferenceChannelHoldsNoSize", ReferenceText<kLsmChannel1>, L"ReferenceImageSize", {}, L"size",
         {P(320, 240)}, {}, std::nullopt},

        // Annotations: values in the model's words, stored in the file's.
        {"AnnotationText", AnnotationSection, L"AnnotationInfo", a4, L"text", {S(L"10 \u00b5m")},
         {{"<annotation:text>5 \xc2\xb5m</annotation:text>", "<annotation:text>10 \xc2\xb5m</annotation:text>"}},
         ReadsBackFrom(xml, L"AnnotationInfo", a4, L"text", {S(L"10 \u00b5m")})},
        {"AnnotationTextInsertedAfterTheType", AnnotationSection, L"AnnotationInfo", a5, L"text", {S(L"new")},
         {{"<marker:coordinates x=\"1\" y=\"2\"/></marker:regionInfo><marker:coordinateSystem>XY</marker:coordinateSystem>"
           "<annotation:annotationType>Text</annotation:annotationType>",
           "<marker:coordinates x=\"1\" y=\"2\"/></marker:regionInfo><marker:coordinateSystem>XY</marker:coordinateSystem>"
           "<annotation:annotationType>Text</annotation:annotationType><annotation:text>new</annotation:text>"}},
         ReadsBackFrom(xml, L"AnnotationInfo", a5, L"text", {S(L"new")})},
        {"AnnotationName", AnnotationSection, L"AnnotationInfo", a2, L"name", {S(L"pointer")},
         {{"name=\"arrow\"", "name=\"pointer\""}}, ReadsBackFrom(xml, L"AnnotationInfo", a2, L"name", {S(L"pointer")})},
        {"AnnotationTypeInTheFilesWords", AnnotationSection, L"AnnotationInfo", a2, L"type", {S(L"SCALE")},
         {{"annotation:ArrowAnnotation", "annotation:ScaleAnnotation"},
          {"<annotation:annotationType>Arrow</annotation:annotationType>",
           "<annotation:annotationType>Scale</annotation:annotationType>"}},
         ReadsBackFrom(xml, L"AnnotationInfo", a2, L"type", {S(L"SCALE")})},
        {"AnnotationShapeInTheFilesWords", AnnotationSection, L"AnnotationInfo", a4, L"shape", {S(L"POLYGON")},
         {{"<marker:shape>Point</marker:shape><marker:coordinates x=\"12\"",
           "<marker:shape>Rectangle</marker:shape><marker:coordinates x=\"12\""}},
         ReadsBackFrom(xml, L"AnnotationInfo", a4, L"shape", {S(L"POLYGON")})},
        {"AnnotationRotationInserted", AnnotationSection, L"AnnotationInfo", a4, L"rotation", {D(12.5)},
         {{"<marker:shape>Point</marker:shape><marker:coordinates x=\"12\"",
           "<marker:shape>Point</marker:shape><marker:rotation>12.5</marker:rotation><marker:coordinates x=\"12\""}},
         ReadsBackFrom(xml, L"AnnotationInfo", a4, L"rotation", {D(12.5)})},
        {"AnnotationTextPosition", AnnotationSection, L"AnnotationInfo", a3, L"textPosition", {P(70, 15)},
         {{"<annotation:textPosition x=\"60\" y=\"10\"/>", "<annotation:textPosition x=\"70\" y=\"15\"/>"}},
         ReadsBackFrom(xml, L"AnnotationInfo", a3, L"textPosition", {P(70, 15)})},
        {"AnnotationTextPositionInserted", AnnotationSection, L"AnnotationInfo", a2, L"textPosition", {P(1, 2)},
         {{"<annotation:annotationType>Arrow</annotation:annotationType>",
           "<annotation:annotationType>Arrow</annotation:annotationType><annotation:textPosition x=\"1\" y=\"2\"/>"}},
         ReadsBackFrom(xml, L"AnnotationInfo", a2, L"textPosition", {P(1, 2)})},
        {"AnnotationArrowData", AnnotationSection, L"AnnotationInfo", a2, L"data", {P(3, 4), P(30, 40)},
         {{"x1=\"0\" y1=\"0\" x2=\"5\" y2=\"7\"", "x1=\"3\" y1=\"4\" x2=\"30\" y2=\"40\""}},
         ReadsBackFrom(xml, L"AnnotationInfo", a2, L"data", {P(3, 4), P(30, 40)})},
        {"AnnotationTextData", AnnotationSection, L"AnnotationInfo", a4, L"data", {P(100, 200)},
         {{"x=\"12\" y=\"34\"", "x=\"100\" y=\"200\""}},
         ReadsBackFrom(xml, L"AnnotationInfo", a4, L"data", {P(100, 200)})},
        // The rule sees and writes colour bars in pixels; the edit converts.
        {"AnnotationColourBarRectangle", AnnotationSection, L"AnnotationInfo", a1, L"data", {R(950, 720, 50, 80)},
         {{"x=\"1\" y=\"1\" width=\"500\" height=\"1000\"", "x=\"950\" y=\"720\" width=\"50\" height=\"80\""}},
         std::nullopt},
        {"AnnotationColourBarCorners", AnnotationSection, L"AnnotationInfo", a1, L"data",
         {P(950, 799), P(999, 720), P(950, 720), P(999, 799)},
         {{"x=\"1\" y=\"1\" width=\"500\" height=\"1000\"", "x=\"950\" y=\"720\" width=\"50\" height=\"80\""}},
         std::nullopt},
        {"AnnotationArrowNeedsTwoPoints", AnnotationSection, L"AnnotationInfo", a2, L"data", {P(1, 1)}, {},
         std::nullopt},

        // Overlay items.
        {"OverlayTypeInTheFilesWords", OverlaySection, L"OverlayItemInfo", middle, L"overlayType",
         {S(L"ANNOTATION")},
         {{"<overlay:overlayType>Auxiliary</overlay:overlayType>", "<overlay:overlayType>Annotation</overlay:overlayType>"}},
         ReadsBackFrom(xml, L"OverlayItemInfo", middle, L"overlayType", {S(L"ANNOTATION")})},
        {"OverlayBoldAfterTheStyles", OverlaySection, L"OverlayItemInfo", top, L"isBoldStyle", {I(1)},
         {{"<overlay:style>Italic</overlay:style>", "<overlay:style>Italic</overlay:style><overlay:style>Bold</overlay:style>"}},
         ReadsBackFrom(xml, L"OverlayItemInfo", top, L"isBoldStyle", {I(1)})},
        {"OverlayBoldBeforeTheBackground", OverlaySection, L"OverlayItemInfo", middle, L"isBoldStyle", {I(1)},
         {{"<overlay:fillBackground>false", "<overlay:style>Bold</overlay:style><overlay:fillBackground>false"}},
         ReadsBackFrom(xml, L"OverlayItemInfo", middle, L"isBoldStyle", {I(1)})},
        {"OverlayItalicRemoved", OverlaySection, L"OverlayItemInfo", top, L"isItalicStyle", {I(0)},
         {{"<overlay:style>Italic</overlay:style>", ""}},
         ReadsBackFrom(xml, L"OverlayItemInfo", top, L"isItalicStyle", {I(0)})},
        {"OverlayItalicAlreadySet", OverlaySection, L"OverlayItemInfo", top, L"isItalicStyle", {I(1)}, {},
         std::nullopt},
        {"OverlayFontNameInserted", OverlaySection, L"OverlayItemInfo", middle, L"fontName", {S(L"Mono")},
         {{"<overlay:textAttribute><overlay:size>9",
           "<overlay:textAttribute><overlay:facename>Mono</overlay:facename><overlay:size>9"}},
         ReadsBackFrom(xml, L"OverlayItemInfo", middle, L"fontName", {S(L"Mono")})},
        {"OverlayFontSize", OverlaySection, L"OverlayItemInfo", top, L"size", {I(14)},
         {{"<overlay:size>12</overlay:size>", "<overlay:size>14</overlay:size>"}},
         ReadsBackFrom(xml, L"OverlayItemInfo", top, L"size", {I(14)})},
        {"OverlayTextColour", OverlaySection, L"OverlayItemInfo", top, L"textColorG", {I(20)},
         {{"red=\"1\" green=\"2\" blue=\"3\"", "red=\"1\" green=\"20\" blue=\"3\""}},
         ReadsBackFrom(xml, L"OverlayItemInfo", top, L"textColorG", {I(20)})},
        {"OverlayLineColour", OverlaySection, L"OverlayItemInfo", top, L"lineColorB", {I(60)},
         {{"blue=\"6\"", "blue=\"60\""}}, ReadsBackFrom(xml, L"OverlayItemInfo", top, L"lineColorB", {I(60)})},
        {"OverlayLineWidth", OverlaySection, L"OverlayItemInfo", middle, L"lineWidth", {I(3)},
         {{"<overlay:width>0</overlay:width>", "<overlay:width>3</overlay:width>"}},
         ReadsBackFrom(xml, L"OverlayItemInfo", middle, L"lineWidth", {I(3)})},
        {"OverlayLineStyleInserted", OverlaySection, L"OverlayItemInfo", middle, L"lineStyle", {S(L"Dot")},
         {{"<overlay:width>0</overlay:width>", "<overlay:width>0</overlay:width><overlay:style>Dot</overlay:style>"}},
         ReadsBackFrom(xml, L"OverlayItemInfo", middle, L"lineStyle", {S(L"Dot")})},
        {"OverlayFillBackground", OverlaySection, L"OverlayItemInfo", middle, L"fillBackGround", {I(1)},
         {{"<overlay:fillBackground>false</overlay:fillBackground>", "<overlay:fillBackground>true</overlay:fillBackground>"}},
         ReadsBackFrom(xml, L"OverlayItemInfo", middle, L"fillBackGround", {I(1)})},
        {"OverlayItemId", OverlaySection, L"OverlayItemInfo", top, L"id", {S(L"item9")},
         {{"id=\"item1\"", "id=\"item9\""}}, ReadsBackFrom(xml, L"OverlayItemInfo", top, L"id", {S(L"item9")})},
        {"OverlayTextAttributeCreated", OverlaySection, L"OverlayItemInfo", bare, L"size", {I(8)},
         {{"<overlay:overlayType>Custom</overlay:overlayType>",
           "<overlay:overlayType>Custom</overlay:overlayType><overlay:textAttribute><overlay:size>8</overlay:size>"
           "</overlay:textAttribute>"}},
         ReadsBackFrom(xml, L"OverlayItemInfo", bare, L"size", {I(8)})},
        {"OverlayLineAttributeCreated", OverlaySection, L"OverlayItemInfo", bare, L"lineColorR", {I(9)},
         {{"<overlay:overlayType>Custom</overlay:overlayType>",
           "<overlay:overlayType>Custom</overlay:overlayType><overlay:lineAttribute><overlay:color red=\"9\"/>"
           "</overlay:lineAttribute>"}},
         ReadsBackFrom(xml, L"OverlayItemInfo", bare, L"lineColorR", {I(9)})},
        {"OverlayLowerCaseTopIsTheMiddleLayer", OverlaySection, L"OverlayItemInfo",
         {{L"layer", L"top"}, {L"objectId", L"o1"}}, L"size", {I(10)},
         {{"<overlay:size>9</overlay:size>", "<overlay:size>10</overlay:size>"}}, std::nullopt},
        {"OverlayStoresNoFillColour", OverlaySection, L"OverlayItemInfo", top, L"fillBackGroundColorR", {I(5)}, {},
         ReadsBackFrom(xml, L"OverlayItemInfo", top, L"fillBackGroundColorR", {I(0)})},
    };
    // The table lives until the program ends, so callers may keep the reference and need no copy.
    return rows;
}

}  // namespace vordal::test
