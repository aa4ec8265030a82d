// The region, annotation and overlay "Get" rules over sections the metadata
// generator writes from a laser-scanning model, answered through the value
// side: region lists and entries of the image information, the acquisition
// and the processing; annotations (colour bars in image pixels) and overlay
// items of both layers.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "NOXAccessor/tests/SectionRuleTableSupport.h"
#include "NOXAccessor/tests/SetterTestSupport.h"

namespace {

using namespace vordal::test;
using xmlgen_test::FixedRoi;

// The region and overlay sections hold no colour bar, so nothing in them has to be scaled by an
// image size and a zero size serves them.
constexpr AC_POINT kNoImageSize = {0, 0};
// The image of the annotation section: its colour bar is stored in
// ten-thousandths of this size.
constexpr AC_POINT kAnnotatedImage = {1000, 800};

// The background region (-1, from the generator), imaging region 1 set as
// CLIP/POLYGON over four corners (stored as a rectangle 11 x 6), imaging
// region 2 a two-point line, an analysis ellipse and an analysis multipoint
// region with its pan, zoom and focus.
void FillRegionModel(CNOXXmlGenerator& generator)
{
    generator.SetDeviceType(NOXW_DEVICE_LSM);
    // The four corners lie on an upright rectangle, which is why the stored shape becomes a
    // rectangle although the model says POLYGON. Its size counts both end pixels: 10 - 0 + 1 = 11
    // wide and 5 - 0 + 1 = 6 high. Reading has to undo this to give the corner (10, 5) again, not
    // (11, 6). Moving one corner off the rectangle would change what the clip rows below test.
    CRoiData clip = FixedRoi("CLIP", "POLYGON", "clip", "o1", {{0, 0}, {10, 0}, {10, 5}, {0, 5}});
    // Rotation and transmissivity get different non-zero values, so an answer taken from the wrong
    // element, or a default of zero, cannot pass for the stored one. Pan is left unset on this
    // region, and the ClipPanIsZero row relies on that.
    clip.rotation = 30;
    clip.transmissivity = 40;
    generator.SetImagingRoi(1, clip);
    CRoiData line = FixedRoi("LINE", "LINE", "line", "o2", {{1, 2}, {30, 40}});
    // The rotation is set on purpose although a line region stores none. LineStoresNoRotation
    // expects 0, and only a non-zero value here shows that the section dropped it rather than that
    // it was never given.
    line.rotation = 12;
    // This value differs from the 40 of region 1. AcquisitionTransmissivity asks for region 2 and
    // expects 5, so a lookup that took the first region whatever the id would be noticed.
    line.transmissivity = 5;
    generator.SetImagingRoi(2, line);
    // An ellipse is given by the corners of the box around it, here x from 2 to 21 and y from 3 to
    // 12, and the same four corners are expected back in the same order. The type is CLIP as for
    // the polygon region, so the shape alone tells the two apart. Transmissivity stays unset
    // because analysis regions do not store it.
    CRoiData ellipse = FixedRoi("CLIP", "ELLIPSE", "ellipse", "o4", {{2, 3}, {21, 3}, {21, 12}, {2, 12}});
    ellipse.rotation = 45;
    generator.SetAnalysisRoi(4, ellipse);
    // The multipoint region holds a single point. Type and shape must both come back, as
    // MULTI_POINT and POINT, so the stored form has to keep it apart from a plain point region.
    CRoiData points = FixedRoi("MULTI_POINT", "POINT", "points", "o5", {{4, 7}});
    // The pan, zoom and focus values are sums of powers of two, such as 2.25 = 2 + 1/4, so a
    // double holds them exactly and the tests can compare them for equality after the trip through
    // text. A value such as 0.1 would make that depend on how many digits are written.
    points.xpan = 1.5;
    points.ypan = -2.25;
    points.zoom = 2;
    points.zPosition = 0.25;
    generator.SetAnalysisRoi(5, points);
}

// Annotations of each written kind and a colour bar at the far corner of a
// 1000 x 800 image, 50 x 80 pixels (stored as 1, 1, 500, 1000).
void FillAnnotationModel(CNOXXmlGenerator& generator)
{
    // The image size has to be in the model before the section is generated, because the colour
    // bar is stored as a fraction of it. The same kAnnotatedImage goes with the section when it is
    // read, so that the fractions turn back into the same pixels. Changing the size in one place
    // only would move the expected corners.
    CImageInfoData info;
    info.width = kAnnotatedImage.x;
    info.height = kAnnotatedImage.y;
    generator.SetImageInfo(NOX_XML_IMAGE_MAIN, info);
    CAnnotationData bar;
    bar.name = "bar";
    bar.type = "COLOR_BAR";
    bar.shape = "POLYGON";
    // Both end pixels count: 999 - 950 + 1 = 50 wide and 799 - 720 + 1 = 80 high. In
    // ten-thousandths of the image that is 50 * 10000 / 1000 = 500 and 80 * 10000 / 800 = 1000.
    // Both divisions come out even, so the bar reads back without a rounding error. A bar of
    // another size may not have this property.
    bar.points = {{950, 720}, {999, 720}, {999, 799}, {950, 799}};
    // The bar is the first annotation set and has the smallest id, yet the AnnotationList row
    // expects it last, after a2, a3 and a4. That row therefore fixes the order in the section,
    // which is not the order of the ids.
    generator.SetAnnotationRoi("a1", bar);
    CAnnotationData arrow;
    arrow.name = "arrow";
    arrow.type = "ARROW";
    arrow.shape = "LINE";
    arrow.points = {{0, 0}, {5, 7}};
    generator.SetAnnotationRoi("a2", arrow);
    CAnnotationData scale;
    scale.name = "scale";
    scale.type = "SCALE";
    scale.shape = "LINE";
    scale.points = {{10, 20}, {110, 20}};
    // Of the four annotations only this one sets a text position. The label below leaves it unset,
    // and TextWithoutPosition expects (0, 0) for it, so a missing position reads as the origin and
    // not as a failure.
    scale.textPosition = {60, 10};
    generator.SetAnnotationRoi("a3", scale);
    CAnnotationData text;
    text.name = "label";
    text.type = "TEXT";
    text.shape = "POINT";
    text.points = {{12, 34}};
    // The model holds UTF-8, in which the two bytes c2 b5 are the micro sign, U+00B5. The value
    // side answers in wide characters, so the TextText row expects that one character and would
    // show bytes copied over one by one. The hex escape ends at the "m" because that is no hex
    // digit; a letter from a to f in its place would be taken into the escape.
    text.text = "5 \xc2\xb5m";
    generator.SetAnnotationRoi("a4", text);
}

// A top-layer item with every field set, two middle-layer items.
void FillOverlayModel(CNOXXmlGenerator& generator)
{
    COverlayItemData top;
    // The item's own id and the object id it is stored under are separate values: this item is
    // "item1" under "o1". Rows that ask for the id expect "item1", while the item lists answer
    // with "o1".
    top.id = "item1";
    top.overlayType = "ANNOTATION";
    top.fontName = "Arial";
    top.size = 12;
    // The text colour and the line colour together use the numbers 1 to 6, each once, so a rule
    // that mixes up two channels or the two colours gives a wrong number in at least one row. No
    // fill colour is set, although the background is filled, and the rules answer 0 for it.
    top.textColorR = 1;
    top.textColorG = 2;
    top.textColorB = 3;
    // Styles are a list of words in the model, while the interface has one flag for each style.
    // Italic stands before Bold here, so the bold flag must be found by searching the list and not
    // by looking at its first entry.
    top.fontStyles = {"Italic", "Bold"};
    top.fillBackground = true;
    top.lineColorR = 4;
    top.lineColorG = 5;
    top.lineColorB = 6;
    top.lineWidth = 2;
    top.lineStyle = "Dash";
    generator.SetOverlayItemTopLayer("o1", top);
    COverlayItemData middle;
    middle.id = "item2";
    middle.overlayType = "AUXILIARY";
    middle.size = 9;
    // The object id "o1" is used again on purpose, in the other layer and with another item id. A
    // lookup that ignored the layer would then answer "item1" where "item2" is expected. The unset
    // styles, background and line style of this item serve the rows that expect 0 or an empty
    // text.
    generator.SetOverlayItemMiddleLayer("o1", middle);
    COverlayItemData other;
    // "Custom" is neither of the two overlay types used above. It must come back unchanged, which
    // shows that an unfamiliar type is passed through and neither refused nor replaced. The object
    // id "o3" exists in the middle layer only, so asking the top layer for it fails in the
    // UnknownItem row.
    other.overlayType = "Custom";
    generator.SetOverlayItemMiddleLayer("o3", other);
}

// Sections are made on first use: the generator needs the XML library.
std::string SectionOf(void (*fill)(CNOXXmlGenerator&), tagNOXL_SectionType type)
{
    // The clock stays fixed while the model is filled and the section written, so a time that the
    // generator takes from it is the same in each run. It is declared before the generator and so
    // outlives it.
    const vordal::xmlgen::ScopedFixedClock clock(xmlgen_test::kFixedClock);
    CNOXXmlGenerator generator;
    fill(generator);
    std::string text;
    generator.Generate(type, "", "", "", text);
    return text;
}

const RuleSection& RegionSection()
{
    // A local static is built on the first call, once even with several threads, and then shared
    // by all rows. The rows must only read it, which the const reference enforces. The table
    // stores the function and not its result; calling it inside the table would run the generator
    // during static initialisation, before main.
    static const RuleSection section{SectionOf(FillRegionModel, NOXL_SECTION_IMAGE_PROPERTIES), kNoImageSize};
    return section;
}

const RuleSection& AnnotationSection()
{
    // The image size given here must be the one FillAnnotationModel puts in the model, as the
    // colour bar is scaled down by the one and back up by the other.
    static const RuleSection section{SectionOf(FillAnnotationModel, NOXL_SECTION_IMAGE_ANNOTATION), kAnnotatedImage};
    return section;
}

const RuleSection& OverlaySection()
{
    // One section holds the items of both layers, so each question needs the layer as well as the
    // object id to find its item.
    static const RuleSection section{SectionOf(FillOverlayModel, NOXL_SECTION_IMAGE_OVERLAY_ITEM), kNoImageSize};
    return section;
}

// A section the generator never writes: regions that repeat an id or lack
// one, a line with a rotation, an analysis region linked to an annotation.
const RuleSection& HandRegionSection()
{
    // Among the processing regions, id 7 occurs twice, first as a line and then as a point, so a
    // lookup must give LINE while the list gives 7 twice. The third region has no id and is passed
    // over by the list. Of the two imageInfo elements only the first counts: region 3 is listed
    // and region 8 is not. In its polygon the second point lacks y and the third lacks x; they
    // read as (9, 0) and (0, 4). Each namespace prefix used in the body has to be among those
    // passed to SectionDocument.
    static const RuleSection section{
        SectionDocument(
            "lsmimage:imageProperties", {"xsi", "commonimage", "commonparam", "lsmimage", "marker", "roi"},
            "<commonimage:processing><commonimage:region>"
            "<roi:ROI id=\"7\" annotationObjectId=\"a9\"><roi:roiType>LineROI</roi:roiType>"
            "<marker:regionInfo><marker:shape>Line</marker:shape><marker:rotation>15</marker:rotation>"
            "<marker:coordinates x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\"/></marker:regionInfo></roi:ROI>"
            "<roi:ROI id=\"7\"><roi:roiType>PointROI</roi:roiType></roi:ROI>"
            "<roi:ROI><roi:roiType>PointROI</roi:roiType></roi:ROI>"
            "</commonimage:region></commonimage:processing>"
            "<commonimage:imageInfo><commonimage:region id=\"3\"><roi:roiType>PolygonROI</roi:roiType>"
            "<marker:regionInfo><marker:shape>Polygon</marker:shape>"
            "<marker:coordinates x=\"1\" y=\"1\"/><marker:coordinates x=\"9\"/><marker:coordinates y=\"4\"/>"
            "</marker:regionInfo></commonimage:region></commonimage:imageInfo>"
            "<commonimage:imageInfo><commonimage:region id=\"8\"/></commonimage:imageInfo>"),
        kNoImageSize};
    return section;
}

// Region ids are passed as text but compared as numbers, so L"01" finds region 1 as well, which
// the row IdAsTheSameNumber checks.
const RuleParams kRoi1 = {{L"roiId", L"1"}};
const RuleParams kRoi2 = {{L"roiId", L"2"}};
const RuleParams kEllipse = {{L"roiId", L"4"}};
const RuleParams kPoints = {{L"roiId", L"5"}};
const RuleParams kBar = {{L"objectId", L"a1"}};
const RuleParams kArrow = {{L"objectId", L"a2"}};
const RuleParams kScale = {{L"objectId", L"a3"}};
const RuleParams kText = {{L"objectId", L"a4"}};
// These two sets differ in the layer alone. The layer's name is matched with its case: L"top" in
// place of L"TOP" leads to the middle layer, so a misspelt layer gives another item's values
// rather than an error.
const RuleParams kTopItem = {{L"layer", L"TOP"}, {L"objectId", L"o1"}};
const RuleParams kMiddleItem = {{L"layer", L"MIDDLE"}, {L"objectId", L"o1"}};

// Each row gives a test name, the section, the rule's key, its parameters, the value asked for and
// the expected answer. Gives({}) and Fails are different results: the background region exists but
// has no points, so its data is an empty success, while region 9 does not exist and fails. A value
// that an existing item merely lacks reads as zero or an empty text. The same region can answer
// differently by key: region 1 is CLIP with four corners as an imaging region, but RectangleROI
// with the single point (0, 0) as the acquisition's copy.
const SectionRuleRow kRows[] = {
    // Region lists: the background region's -1 is left out by the value side.
    {"ImagingList", RegionSection, L"ImagingROIList", {}, L"id", Gives({S(L"1"), S(L"2")})},
    {"AcquisitionImagingList", RegionSection, L"AcquisitionImagingROIList", {}, L"id", Gives({S(L"1"), S(L"2")})},
    {"AnalysisList", RegionSection, L"AnalysisROIList", {}, L"id", Gives({S(L"4"), S(L"5")})},
    {"AnalysisListWithoutIdsPassesThemOver", HandRegionSection, L"AnalysisROIList", {}, L"id",
     Gives({S(L"7"), S(L"7")})},
    {"ImagingListOfTheFirstImageInformation", HandRegionSection, L"ImagingROIList", {}, L"id", Gives({S(L"3")})},
    {"NoStimulationRegionsInImageProperties", RegionSection, L"StimulationROIList", {}, L"id", Gives({})},
    {"NoBioStimulationRegionsInImageProperties", RegionSection, L"BIO_StimulationROIList", {}, L"id", Gives({})},
    // Imaging region 1: the rectangle's corners, the interface's names.
    {"ClipType", RegionSection, L"ImagingROIInfo", kRoi1, L"type", Gives({S(L"CLIP")})},
    {"ClipShape", RegionSection, L"ImagingROIInfo", kRoi1, L"shape", Gives({S(L"POLYGON")})},
    {"ClipCorners", RegionSection, L"ImagingROIInfo", kRoi1, L"data",
     Gives({P(0, 0), P(10, 0), P(10, 5), P(0, 5)})},
    {"ClipRotation", RegionSection, L"ImagingROIInfo", kRoi1, L"rotation", Gives({D(30)})},
    {"ClipTransmissivity", RegionSection, L"ImagingROIInfo", kRoi1, L"transmissivity", Gives({I(40)})},
    {"ClipName", RegionSection, L"ImagingROIInfo", kRoi1, L"name", Gives({S(L"clip")})},
    {"ClipObjectId", RegionSection, L"ImagingROIInfo", kRoi1, L"objectId", Gives({S(L"o1")})},
    {"ClipPanIsZero", RegionSection, L"ImagingROIInfo", kRoi1, L"panX", Gives({D(0)})},
    {"IdAsTheSameNumber", RegionSection, L"ImagingROIInfo", {{L"roiId", L"01"}}, L"name", Gives({S(L"clip")})},
    // Imaging region 2: a line's two ends. A line region stores no rotation.
    {"LineType", RegionSection, L"ImagingROIInfo", kRoi2, L"type", Gives({S(L"LINE")})},
    {"LineShape", RegionSection, L"ImagingROIInfo", kRoi2, L"shape", Gives({S(L"LINE")})},
    {"LineEnds", RegionSection, L"ImagingROIInfo", kRoi2, L"data", Gives({P(1, 2), P(30, 40)})},
    {"LineStoresNoRotation", RegionSection, L"ImagingROIInfo", kRoi2, L"rotation", Gives({D(0)})},
    {"BackgroundRegion", RegionSection, L"ImagingROIInfo", {{L"roiId", L"-1"}}, L"type",
     Gives({S(L"BackgroundROI")})},
    {"BackgroundRegionHasNoPoints", RegionSection, L"ImagingROIInfo", {{L"roiId", L"-1"}}, L"data", Gives({})},
    {"UnknownImagingRegion", RegionSection, L"ImagingROIInfo", {{L"roiId", L"9"}}, L"type",
     Fails(AC_RESULT_DESERIALIZED_ELEMENT_EMPTY)},
    {"NoRegionParameter", RegionSection, L"ImagingROIInfo", {}, L"type", Fails(AC_RESULT_DESERIALIZED_ELEMENT_EMPTY)},
    // The acquisition's copy of region 1: the value side maps no names and
    // expands no corners for this key.
    {"AcquisitionType", RegionSection, L"AcquisitionImagingROIInfo", kRoi1, L"type", Gives({S(L"RectangleROI")})},
    {"AcquisitionShape", RegionSection, L"AcquisitionImagingROIInfo", kRoi1, L"shape", Gives({S(L"Rectangle")})},
    {"AcquisitionData", RegionSection, L"AcquisitionImagingROIInfo", kRoi1, L"data", Gives({P(0, 0)})},
    {"AcquisitionRotation", RegionSection, L"AcquisitionImagingROIInfo", kRoi1, L"rotation", Gives({D(30)})},
    {"AcquisitionTransmissivity", RegionSection, L"AcquisitionImagingROIInfo", kRoi2, L"transmissivity",
     Gives({I(5)})},
    {"AcquisitionLine", RegionSection, L"AcquisitionImagingROIInfo", kRoi2, L"data", Gives({P(1, 2), P(30, 40)})},
    // Analysis regions.
    {"EllipseType", RegionSection, L"AnalysisROIInfo", kEllipse, L"type", Gives({S(L"CLIP")})},
    {"EllipseShape", RegionSection, L"AnalysisROIInfo", kEllipse, L"shape", Gives({S(L"ELLIPSE")})},
    {"EllipseCorners", RegionSection, L"AnalysisROIInfo", kEllipse, L"data",
     Gives({P(2, 3), P(21, 3), P(21, 12), P(2, 12)})},
    {"EllipseRotation", RegionSection, L"AnalysisROIInfo", kEllipse, L"rotation", Gives({D(45)})},
    {"AnalysisStoresNoTransmissivity", RegionSection, L"AnalysisROIInfo", kEllipse, L"transmissivity",
     Gives({I(0)})},
    {"NoAnnotationLink", RegionSection, L"AnalysisROIInfo", kEllipse, L"annotationObjectId", Gives({S(L"")})},
    {"AnnotationLink", HandRegionSection, L"AnalysisROIInfo", {{L"roiId", L"7"}}, L"annotationObjectId",
     Gives({S(L"a9")})},
    {"FirstOfARepeatedId", HandRegionSection, L"AnalysisROIInfo", {{L"roiId", L"7"}}, L"type", Gives({S(L"LINE")})},
    {"StoredLineRotation", HandRegionSection, L"AnalysisROIInfo", {{L"roiId", L"7"}}, L"rotation", Gives({D(15)})},
    {"MultipointType", RegionSection, L"AnalysisROIInfo", kPoints, L"type", Gives({S(L"MULTI_POINT")})},
    {"MultipointShape", RegionSection, L"AnalysisROIInfo", kPoints, L"shape", Gives({S(L"POINT")})},
    {"MultipointPoint", RegionSection, L"AnalysisROIInfo", kPoints, L"data", Gives({P(4, 7)})},
    {"MultipointPanY", RegionSection, L"AnalysisROIInfo", kPoints, L"panY", Gives({D(-2.25)})},
    {"MultipointZoom", RegionSection, L"AnalysisROIInfo", kPoints, L"zoom", Gives({D(2)})},
    {"MissingCoordinatesReadZero", HandRegionSection, L"ImagingROIInfo", {{L"roiId", L"3"}}, L"data",
     Gives({P(1, 1), P(9, 0), P(0, 4)})},
    // Annotations, in the model's words; the colour bar in image pixels.
    {"AnnotationList", AnnotationSection, L"AnnotationList", {}, L"objectId",
     Gives({S(L"a2"), S(L"a3"), S(L"a4"), S(L"a1")})},
    {"ColorBarType", AnnotationSection, L"AnnotationInfo", kBar, L"type", Gives({S(L"COLOR_BAR")})},
    {"ColorBarShape", AnnotationSection, L"AnnotationInfo", kBar, L"shape", Gives({S(L"POLYGON")})},
    {"ColorBarCornersInPixels", AnnotationSection, L"AnnotationInfo", kBar, L"data",
     Gives({P(950, 720), P(999, 720), P(999, 799), P(950, 799)})},
    {"ColorBarName", AnnotationSection, L"AnnotationInfo", kBar, L"name", Gives({S(L"bar")})},
    {"ArrowType", AnnotationSection, L"AnnotationInfo", kArrow, L"type", Gives({S(L"ARROW")})},
    {"ArrowShape", AnnotationSection, L"AnnotationInfo", kArrow, L"shape", Gives({S(L"LINE")})},
    {"ArrowEnds", AnnotationSection, L"AnnotationInfo", kArrow, L"data", Gives({P(0, 0), P(5, 7)})},
    {"ScaleType", AnnotationSection, L"AnnotationInfo", kScale, L"type", Gives({S(L"SCALE")})},
    {"ScaleEnds", AnnotationSection, L"AnnotationInfo", kScale, L"data", Gives({P(10, 20), P(110, 20)})},
    {"ScaleTextPosition", AnnotationSection, L"AnnotationInfo", kScale, L"textPosition", Gives({P(60, 10)})},
    {"TextType", AnnotationSection, L"AnnotationInfo", kText, L"type", Gives({S(L"TEXT")})},
    {"TextShape", AnnotationSection, L"AnnotationInfo", kText, L"shape", Gives({S(L"POINT")})},
    {"TextPoint", AnnotationSection, L"AnnotationInfo", kText, L"data", Gives({P(12, 34)})},
    {"TextText", AnnotationSection, L"AnnotationInfo", kText, L"text", Gives({S(L"5 \u00b5m")})},
    {"TextWithoutPosition", AnnotationSection, L"AnnotationInfo", kText, L"textPosition", Gives({P(0, 0)})},
    {"AnnotationsStoreNoRotation", AnnotationSection, L"AnnotationInfo", kText, L"rotation", Gives({D(0)})},
    {"UnknownAnnotation", AnnotationSection, L"AnnotationInfo", {{L"objectId", L"zz"}}, L"type",
     Fails(AC_RESULT_DESERIALIZED_ELEMENT_EMPTY)},
    // Overlay items: "TOP" exactly is the top layer.
    {"TopLayerList", OverlaySection, L"OverlayItemList", {{L"layer", L"TOP"}}, L"objectId", Gives({S(L"o1")})},
    {"MiddleLayerList", OverlaySection, L"OverlayItemList", {{L"layer", L"top"}}, L"objectId",
     Gives({S(L"o1"), S(L"o3")})},
    {"NoLayerIsTheMiddleLayer", OverlaySection, L"OverlayItemList", {}, L"objectId", Gives({S(L"o1"), S(L"o3")})},
    {"LowerCaseTopAnswersTheMiddleLayer", OverlaySection, L"OverlayItemInfo",
     {{L"layer", L"top"}, {L"objectId", L"o1"}}, L"id", Gives({S(L"item2")})},
    {"TopItemId", OverlaySection, L"OverlayItemInfo", kTopItem, L"id", Gives({S(L"item1")})},
    {"FontName", OverlaySection, L"OverlayItemInfo", kTopItem, L"fontName", Gives({S(L"Arial")})},
    {"FontSize", OverlaySection, L"OverlayItemInfo", kTopItem, L"size", Gives({I(12)})},
    {"TextColorR", OverlaySection, L"OverlayItemInfo", kTopItem, L"textColorR", Gives({I(1)})},
    {"TextColorG", OverlaySection, L"OverlayItemInfo", kTopItem, L"textColorG", Gives({I(2)})},
    {"TextColorB", OverlaySection, L"OverlayItemInfo", kTopItem, L"textColorB", Gives({I(3)})},
    {"Bold", OverlaySection, L"OverlayItemInfo", kTopItem, L"isBoldStyle", Gives({I(1)})},
    {"Italic", OverlaySection, L"OverlayItemInfo", kTopItem, L"isItalicStyle", Gives({I(1)})},
    {"NotBold", OverlaySection, L"OverlayItemInfo", kMiddleItem, L"isBoldStyle", Gives({I(0)})},
    {"FilledBackground", OverlaySection, L"OverlayItemInfo", kTopItem, L"fillBackGround", Gives({I(1)})},
    {"EmptyBackground", OverlaySection, L"OverlayItemInfo", kMiddleItem, L"fillBackGround", Gives({I(0)})},
    {"NoFillColourIsStored", OverlaySection, L"OverlayItemInfo", kTopItem, L"fillBackGroundColorG", Gives({I(0)})},
    {"LineColorR", OverlaySection, L"OverlayItemInfo", kTopItem, L"lineColorR", Gives({I(4)})},
    {"LineColorG", OverlaySection, L"OverlayItemInfo", kTopItem, L"lineColorG", Gives({I(5)})},
    {"LineColorB", OverlaySection, L"OverlayItemInfo", kTopItem, L"lineColorB", Gives({I(6)})},
    {"LineWidth", OverlaySection, L"OverlayItemInfo", kTopItem, L"lineWidth", Gives({I(2)})},
    {"LineStyle", OverlaySection, L"OverlayItemInfo", kTopItem, L"lineStyle", Gives({S(L"Dash")})},
    {"NoLineStyle", OverlaySection, L"OverlayItemInfo", kMiddleItem, L"lineStyle", Gives({S(L"")})},
    {"AnnotationOverlayType", OverlaySection, L"OverlayItemInfo", kTopItem, L"overlayType",
     Gives({S(L"ANNOTATION")})},
    {"AuxiliaryOverlayType", OverlaySection, L"OverlayItemInfo", kMiddleItem, L"overlayType",
     Gives({S(L"AUXILIARY")})},
    {"OtherOverlayTypeAsStored", OverlaySection, L"OverlayItemInfo", {{L"layer", L"MIDDLE"}, {L"objectId", L"o3"}},
     L"overlayType", Gives({S(L"Custom")})},
    {"UnknownItem", OverlaySection, L"OverlayItemInfo", {{L"layer", L"TOP"}, {L"objectId", L"o3"}}, L"id",
     Fails(AC_RESULT_DESERIALIZED_ELEMENT_EMPTY)},
};

// ValuesIn copies the rows, and each becomes a test of its own. gtest accepts only unique names of
// letters, digits and underscores, so a new row needs a first column that no other row has.
INSTANTIATE_TEST_SUITE_P(RegionRows, SectionRuleTable, ::testing::ValuesIn(kRows), SectionRowName);

// The values of one parameter of a region rule's handle.
RuleAnswer RegionAnswer(const wchar_t* key, int32_t id, const wchar_t* parameter)
{
    // This builds a table row on the spot so that the answer takes the same path as the table
    // tests. The test name and the expected answer stay empty, since the caller does the
    // comparing.
    return SectionRoadAnswer({"", RegionSection, key, {{L"roiId", std::to_wstring(id)}}, parameter, {}});
}

// Every value the model holds for its imaging and analysis regions reads
// back equal, in the interface's words.
TEST(RegionRules, EveryRegionOfTheModelReadsBack)
{
    // This second model is filled by the same function as the section, so the expected values come
    // from the model itself. A region added to FillRegionModel is then checked here without a new
    // row.
    CNOXXmlGenerator model;
    FillRegionModel(model);
    struct Road {
        const wchar_t* key;
        const std::map<int32_t, CRoiData>& regions;
    };
    // Road keeps references to the maps, so the model has to outlive the loop. Each key is paired
    // with the map its rule answers from; a swapped pair would look for ids 4 and 5 among the
    // imaging regions.
    for (const Road& road : {Road{L"ImagingROIInfo", model.GetImagingRoiMap()},
                             Road{L"AnalysisROIInfo", model.GetAnalysisRoiMap()}}) {
        // An empty map would let the loop below pass without checking anything.
        ASSERT_FALSE(road.regions.empty());
        for (const auto& entry : road.regions) {
            const int32_t id = entry.first;
            const CRoiData& roi = entry.second;
            SCOPED_TRACE(Utf16ToUtf8(road.key) + " " + std::to_string(id));
            // Analysis regions store no transmissivity.
            const bool analysis = std::wstring(road.key) == L"AnalysisROIInfo";
            // The second argument says whether a transmissivity can be expected back. The lambda
            // fetches one value by name, so the helper does the comparing without knowing the key
            // or the id.
            ExpectRegionReadsBack(roi, !analysis,
                                  [&](const wchar_t* name) { return RegionAnswer(road.key, id, name); });
        }
    }
    // The copy getters give a default for an unknown id without adding it;
    // the rules answer nothing for it.
    EXPECT_EQ(model.GetImagingRoi(9).type, "");
    EXPECT_EQ(model.GetImagingRoiMap().count(9), 0U);
    EXPECT_EQ(RegionAnswer(L"ImagingROIInfo", 9, L"type"), Fails(AC_RESULT_DESERIALIZED_ELEMENT_EMPTY));
}

// The background region's id is counted by the size query and left out of
// the copy.
TEST(RegionRules, LeftOutBackgroundIdShortensTheAnswer)
{
    const SectionRoadHandle property(RegionSection(), L"ImagingROIList", {});
    ASSERT_EQ(property.result(), AC_RESULT_SUCCESS);
    int needed = 0;
    // A null buffer of size 0 only asks for the number of places. It gives 3, for the stored ids
    // -1, 1 and 2, and this is an upper bound rather than the final count.
    ASSERT_EQ(_AC_GetPropertyValue(property.handle(), L"id", nullptr, 0, &needed), AC_RESULT_SUCCESS);
    EXPECT_EQ(needed, 3);
    std::vector<AC_VALUE> values(3);
    ASSERT_EQ(_AC_GetPropertyValue(property.handle(), L"id", values.data(), 3, &needed), AC_RESULT_SUCCESS);
    // The second call overwrites the count with the number of values filled in. A caller has to go
    // by this number: of the three places only the first two hold ids.
    EXPECT_EQ(needed, 2);
    EXPECT_STREQ(values[0].value.pszString, L"1");
    EXPECT_STREQ(values[1].value.pszString, L"2");
}

// The rectangle's corners need four places however one value is stored.
TEST(RegionRules, CornersNeedFourPlaces)
{
    const SectionRoadHandle property(RegionSection(), L"ImagingROIInfo", kRoi1);
    ASSERT_EQ(property.result(), AC_RESULT_SUCCESS);
    int needed = 0;
    // The section stores the rectangle as one coordinates element, yet the size query must already
    // count the corners it expands to. Answering 1 here would make a caller reserve too little.
    ASSERT_EQ(_AC_GetPropertyValue(property.handle(), L"data", nullptr, 0, &needed), AC_RESULT_SUCCESS);
    EXPECT_EQ(needed, 4);
    std::vector<AC_VALUE> values(3);
    // Three places for four corners are refused with an error; the list is not cut short to fit.
    EXPECT_EQ(_AC_GetPropertyValue(property.handle(), L"data", values.data(), 3, &needed),
              AC_RESULT_INSUFFICIENT_BUFFER);
}

// Values set on a write-mode area read back through the rules as they were
// set: the region's interface names, the annotation and overlay types in
// the model's words, the bold flag once set and once removed.
TEST(RegionRules, ValuesSetInWriteModeReadBackAsSet)
{
    EditArea area;
    // The same parameter lists are used for setting and for reading back, so both sides must agree
    // on how a region or item is addressed.
    const Request region = {{L"roiId", L"1"}};
    EXPECT_EQ(SetOnArea(area, L"ImagingROIInfo", region, L"type", {Text(L"CLIP")}), AC_RESULT_SUCCESS);
    EXPECT_EQ(SetOnArea(area, L"ImagingROIInfo", region, L"shape", {Text(L"POLYGON")}), AC_RESULT_SUCCESS);
    EXPECT_EQ(SetOnArea(area, L"ImagingROIInfo", region, L"data",
                        {Point(0, 0), Point(10, 0), Point(10, 5), Point(0, 5)}),
              AC_RESULT_SUCCESS);
    const Request bar = {{L"objectId", L"bar"}};
    CImageInfoData info;
    info.width = kAnnotatedImage.x;
    info.height = kAnnotatedImage.y;
    // The bar's pixels can only be turned into fractions with a known image size, so the size is
    // stored before the bar is set and the section generated.
    area.model().SetImageInfo(NOX_XML_IMAGE_MAIN, info);
    EXPECT_EQ(SetOnArea(area, L"AnnotationInfo", bar, L"type", {Text(L"COLOR_BAR")}), AC_RESULT_SUCCESS);
    EXPECT_EQ(SetOnArea(area, L"AnnotationInfo", bar, L"shape", {Text(L"POLYGON")}), AC_RESULT_SUCCESS);
    EXPECT_EQ(SetOnArea(area, L"AnnotationInfo", bar, L"data",
                        {Point(950, 720), Point(999, 720), Point(999, 799), Point(950, 799)}),
              AC_RESULT_SUCCESS);
    const Request item = {{L"layer", L"TOP"}, {L"objectId", L"o"}};
    EXPECT_EQ(SetOnArea(area, L"OverlayItemInfo", item, L"overlayType", {Text(L"ANNOTATION")}), AC_RESULT_SUCCESS);
    EXPECT_EQ(SetOnArea(area, L"OverlayItemInfo", item, L"isBoldStyle", {Integer(1)}), AC_RESULT_SUCCESS);

    // Each call writes the section anew from the model's present state. The result is a copy of
    // the text, so a value set later does not appear in a section made earlier.
    const auto sectionOf = [&area](tagNOXL_SectionType type, AC_POINT size) {
        RuleSection section{"", size};
        area.model().Generate(type, "", "", "", section.text);
        return section;
    };
    const RuleSection properties = sectionOf(NOXL_SECTION_IMAGE_PROPERTIES, kNoImageSize);
    const RuleSection annotations = sectionOf(NOXL_SECTION_IMAGE_ANNOTATION, kAnnotatedImage);
    RuleSection overlay = sectionOf(NOXL_SECTION_IMAGE_OVERLAY_ITEM, kNoImageSize);
    // A handle that cannot be opened becomes a failed answer with its result code, so the
    // comparison shows that code instead of reading from a handle that is not there.
    const auto answer = [](const RuleSection& section, const wchar_t* key, const RuleParams& params,
                           const wchar_t* name) {
        const SectionRoadHandle property(section, key, params);
        return property.result() == AC_RESULT_SUCCESS ? AnswerOf(property.handle(), name)
                                                      : Fails(property.result());
    };
    EXPECT_EQ(answer(properties, L"ImagingROIInfo", region, L"type"), Gives({S(L"CLIP")}));
    EXPECT_EQ(answer(properties, L"ImagingROIInfo", region, L"shape"), Gives({S(L"POLYGON")}));
    EXPECT_EQ(answer(properties, L"ImagingROIInfo", region, L"data"),
              Gives({P(0, 0), P(10, 0), P(10, 5), P(0, 5)}));
    EXPECT_EQ(answer(annotations, L"AnnotationInfo", bar, L"type"), Gives({S(L"COLOR_BAR")}));
    EXPECT_EQ(answer(annotations, L"AnnotationInfo", bar, L"shape"), Gives({S(L"POLYGON")}));
    EXPECT_EQ(answer(annotations, L"AnnotationInfo", bar, L"data"),
              Gives({P(950, 720), P(999, 720), P(999, 799), P(950, 799)}));
    EXPECT_EQ(answer(overlay, L"OverlayItemInfo", item, L"overlayType"), Gives({S(L"ANNOTATION")}));
    EXPECT_EQ(answer(overlay, L"OverlayItemInfo", item, L"isBoldStyle"), Gives({I(1)}));

    EXPECT_EQ(SetOnArea(area, L"OverlayItemInfo", item, L"isBoldStyle", {Integer(0)}), AC_RESULT_SUCCESS);
    // The section has to be generated again after the flag is cleared; the text from before would
    // still say bold. This is why overlay, unlike the other two sections, is not const.
    overlay = sectionOf(NOXL_SECTION_IMAGE_OVERLAY_ITEM, kNoImageSize);
    EXPECT_EQ(answer(overlay, L"OverlayItemInfo", item, L"isBoldStyle"), Gives({I(0)}));
}

// The keys of each rule's handle, in their order.
TEST(RegionRules, KeyListsInTheirOrder)
{
    // Imaging regions and the acquisition's copies share this list. Analysis regions have one of
    // their own, with annotationObjectId added and objectId at the end, so the two cannot be
    // merged without losing the order that is checked.
    const std::vector<std::wstring> regionKeys = {L"name",      L"objectId", L"type",  L"transmissivity",
                                                  L"panX",      L"panY",     L"zoom",  L"zPosition",
                                                  L"shape",     L"rotation", L"data"};
    ExpectSectionKeyLists({
        {RegionSection, L"ImagingROIList", {}, {L"id"}},
        {RegionSection, L"AcquisitionImagingROIList", {}, {L"id"}},
        {RegionSection, L"AnalysisROIList", {}, {L"id"}},
        {RegionSection, L"ImagingROIInfo", kRoi1, regionKeys},
        {RegionSection, L"AcquisitionImagingROIInfo", kRoi1, regionKeys},
        {RegionSection, L"AnalysisROIInfo", kEllipse,
         {L"name", L"type", L"transmissivity", L"annotationObjectId", L"panX", L"panY", L"zoom", L"zPosition",
          L"shape", L"rotation", L"data", L"objectId"}},
        {AnnotationSection, L"AnnotationList", {}, {L"objectId"}},
        {AnnotationSection, L"AnnotationInfo", kBar,
         {L"name", L"type", L"shape", L"rotation", L"text", L"data", L"textPosition"}},
        {OverlaySection, L"OverlayItemList", {{L"layer", L"TOP"}}, {L"objectId"}},
        {OverlaySection, L"OverlayItemInfo", kTopItem,
         {L"fontName", L"size", L"id", L"textColorR", L"textColorG", L"textColorB", L"isBoldStyle", L"isItalicStyle",
          L"fillBackGround", L"fillBackGroundColorR", L"fillBackGroundColorG", L"fillBackGroundColorB",
          L"lineColorR", L"lineColorG", L"lineColorB", L"lineWidth", L"lineStyle", L"overlayType"}},
    });
}

}  // namespace
