/*
 * Holds the data that drives table tests of the add and delete edits: fixture sections, builders
 * of element text, and the two row tables. A row names a fixture, one edit, the text replacements
 * that turn the section before the edit into the section after it, the reads that must then
 * answer, and for some adds an update of the new element. The Fixture builders give text that is
 * already stored, the New builders the text an add writes with its defaults. Fixtures and tables
 * are built on first use and shared as constants.
 */
#pragma once
// The rows of the "Add" and "Delete" rule table over the image-properties
// fixtures of the "Update" rules, a sparse image-properties section (the
// generator's containers without entries), an annotation section, an
// overlay-item section and the bare roots of the last two.
#include <string>
#include <vector>

#include "NOXAccessor/Edits/StoredEdits.h"
#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXAccessor/tests/AddDeleteRuleSupport.h"
#include "NOXAccessor/tests/UpdateRuleFixtures.h"

namespace vordal::test {

constexpr AC_POINT kUnsizedImage = {0, 0};
// Sides of different length, so a position scaled by the wrong side shows when the colour bar is
// read.
constexpr AC_POINT kAnnotatedImageSize = {1000, 800};

// Built on the first call and kept for the whole run. Rows store the function and not its result,
// so the section is made when a row asks for it, not while the table is set up.
inline const RuleSection& LsmRuleSection()
{
    static const RuleSection section{LsmSection(), {512, 256}};
    return section;
}

// Camera counterpart of the laser-scanning section. Its rows cover what differs there: a new
// region gets no transmissivity, and the processing histories already hold the entries a and B1.
inline const RuleSection& CameraRuleSection()
{
    static const RuleSection section{CameraSection(), {1920, 1080}};
    return section;
}

// An LSM section whose containers the generator writes hold no entry: a
// processing element without region, a phase with an empty group, imaging
// parameters without region and an empty phase brightness adjustment.
inline const RuleSection& SparseRuleSection()
{
    // Each empty container forces an add to make the elements between it and the new entry, where
    // the full sections only show an entry appended. The size 8 x 4 repeats the width and height
    // in the text, so the two must be changed together. Rows find these places by their exact
    // text; even the group id G cannot change here alone.
    static const RuleSection section{
        UpdateFixture("lsmimage:imageProperties",
                      "<commonimage:processing/>"
                      "<commonimage:imageInfo><commonimage:phase id=\"P\"><commonphase:group id=\"G\"/>"
                      "</commonimage:phase><commonimage:width>8</commonimage:width>"
                      "<commonimage:height>4</commonimage:height></commonimage:imageInfo>"
                      "<commonimage:acquisition xsi:type=\"lsmimage:LSMAcquisition\">"
                      "<commonimage:imagingParam xsi:type=\"lsmparam:LSMImagingParam\"><root:productData/>"
                      "<commonparam:zDriveUnitType>Motor</commonparam:zDriveUnitType>"
                      "<lsmparam:brightnessAdjustmentParam><lsmparam:enable>true</lsmparam:enable>"
                      "<lsmparam:phaseBrightnessAdjustment phaseId=\"\" zDriveUnitType=\"Motor\"/>"
                      "</lsmparam:brightnessAdjustmentParam></commonimage:imagingParam></commonimage:acquisition>"),
        {8, 4}};
    return section;
}

// Imaging region 1 and the stimulation regions 1 and 2 of a frame.
inline const RuleSection& StimulationRuleSection()
{
    // Id 1 occurs both as imaging region and as stimulation region. A delete by id must therefore
    // go by the list it was asked through: after stimulation region 1 is gone, the stimulation
    // list holds 2 and the imaging list still holds 1.
    static const RuleSection section{
        UpdateFixture("lsmimage:imageProperties",
                      "<commonimage:imageInfo>" + FixturePolygonRegion("commonimage:region") +
                          "</commonimage:imageInfo><commonimage:stimulationRegion>"
                          "<roi:ROI xsi:type=\"roi:LSMStimulationROI\" id=\"1\" name=\"s1\" objectId=\"\">"
                          "<roi:roiType>PointROI</roi:roiType></roi:ROI>"
                          "<roi:ROI xsi:type=\"roi:LSMStimulationROI\" id=\"2\" name=\"s2\" objectId=\"\">"
                          "<roi:roiType>PointROI</roi:roiType></roi:ROI></commonimage:stimulationRegion>"),
        {512, 256}};
    return section;
}

// The filled and the bare fixture of a section share their root element. A const array at
// namespace scope is local to each source file, so several may include the header.
const char kAnnotationRoot[] = "annotation:annotationStore";
const char kOverlayRoot[] = "overlay:contents";

// A text annotation "t1" and an arrow "a1", then colour bar "b1" stored in
// colour-bar units, on a 1000 x 800 image.
inline const RuleSection& AnnotationRuleSection()
{
    // Lists give the annotations first and the auxiliaries after them, so the ids read t1, a1, b1.
    // The colour bar's stored 500 x 1000 is read on the 1000 x 800 image as 50 x 80 pixels, that
    // is 5 and 10 percent of the sides, from (950, 720) to the last pixel (999, 799). The text of
    // t1 holds a micro sign as two UTF-8 bytes, so the section is not plain ASCII.
    static const RuleSection section{
        SectionDocument(
            kAnnotationRoot, {"xsi", "annotation", "marker"},
            "<annotation:annotations>"
            "<annotation:annotation xsi:type=\"annotation:TextAnnotation\" name=\"label\" objectId=\"t1\">"
            "<marker:regionInfo xsi:type=\"marker:pointRegion\"><marker:shape>Point</marker:shape>"
            "<marker:coordinates x=\"12\" y=\"34\"/></marker:regionInfo><marker:coordinateSystem>XY"
            "</marker:coordinateSystem><annotation:annotationType>Text</annotation:annotationType>"
            "<annotation:text>5 \xC2\xB5m</annotation:text></annotation:annotation>"
            "<annotation:annotation xsi:type=\"annotation:ArrowAnnotation\" name=\"\" objectId=\"a1\">"
            "<marker:regionInfo xsi:type=\"marker:lineRegion\"><marker:shape>Line</marker:shape>"
            "<marker:coordinates x1=\"0\" y1=\"0\" x2=\"5\" y2=\"7\"/></marker:regionInfo><marker:coordinateSystem>XY"
            "</marker:coordinateSystem><annotation:annotationType>Arrow</annotation:annotationType>"
            "</annotation:annotation></annotation:annotations>"
            "<annotation:auxiliaries>"
            "<annotation:annotation xsi:type=\"annotation:ColorBarAnnotation\" name=\"bar\" objectId=\"b1\">"
            "<marker:regionInfo xsi:type=\"marker:rectangleRegion\"><marker:shape>Rectangle</marker:shape>"
            "<marker:coordinates x=\"1\" y=\"1\" width=\"500\" height=\"1000\"/></marker:regionInfo>"
            "<marker:coordinateSystem>XY</marker:coordinateSystem>"
            "<annotation:annotationType>ColorBar</annotation:annotationType></annotation:annotation>"
            "</annotation:auxiliaries>"),
        kAnnotatedImageSize};
    return section;
}

// With empty content the root closes itself, and the add has to open it: the row replaces the
// root's closing characters by the annotations container with the new entry, an empty auxiliaries
// container and an end tag. Both containers are made although only the first gets an entry.
inline const RuleSection& BareAnnotationRuleSection()
{
    static const RuleSection section{SectionDocument(kAnnotationRoot, {"xsi", "annotation", "marker"}, ""),
                                     kAnnotatedImageSize};
    return section;
}

// The annotation section an add creates in a file that has none.
inline const RuleSection& CreatedAnnotationRuleSection()
{
    // The text comes from the library's own creation of an annotation section and not from a
    // literal, so the row follows what that call produces. The string is returned by value, since
    // the sections object ends with the lambda.
    static const RuleSection section{[] {
                                         CImageSetMetaInfo sections;
                                         sections.CreateDummyAnnotattionData();
                                         std::string text;
                                         const int type = NOXL_SECTION_IMAGE_ANNOTATION;
                                         // An ASSERT macro needs a void function, hence EXPECT.
                                         // Because the section is built once, a failure shows in
                                         // the first test that uses it.
                                         EXPECT_EQ(XmlSectionTextOf(sections.GetSectionBody(type),
                                                                    static_cast<size_t>(sections.GetSectionSize(type)),
                                                                    text),
                                                   AC_RESULT_SUCCESS);
                                         return text;
                                     }(),
                                     kAnnotatedImageSize};
    return section;
}

// One stored item. The layer is the element name, topLayer or middleLayer, used for the opening
// and the closing tag alike, so it must be the stored spelling and not the TOP or MIDDLE of a
// request. Colours run 1 to 3 and 4 to 6, so text and line values cannot be mixed up unnoticed.
inline std::string FixtureOverlayItem(const std::string& layer, const std::string& id, const std::string& objectId)
{
    return "<overlay:" + layer + " id=\"" + id + "\"><overlay:objectId>" + objectId +
           "</overlay:objectId><overlay:overlayType>Annotation</overlay:overlayType><overlay:textAttribute>"
           "<overlay:facename>Arial</overlay:facename><overlay:size>12</overlay:size>"
           "<overlay:color red=\"1\" green=\"2\" blue=\"3\"/><overlay:style>Bold</overlay:style>"
           "<overlay:fillBackground>true</overlay:fillBackground></overlay:textAttribute><overlay:lineAttribute>"
           "<overlay:color red=\"4\" green=\"5\" blue=\"6\"/><overlay:width>2</overlay:width>"
           "<overlay:style>Solid</overlay:style></overlay:lineAttribute></overlay:" +
           layer + ">";
}

// Top-layer item "o1", then middle-layer items "o1" and "o3".
inline const RuleSection& OverlayRuleSection()
{
    // The object id o1 stands in both layers, so an edit that ignored the layer could hit the
    // wrong item: deleting o1 from MIDDLE leaves o3 there and o1 in the top layer. A request
    // without a layer means the middle one, as the rows that list or add without it expect.
    static const RuleSection section{
        SectionDocument(kOverlayRoot, {"overlay"},
                        FixtureOverlayItem("topLayer", "item1", "o1") + FixtureOverlayItem("middleLayer", "item2", "o1") +
                            FixtureOverlayItem("middleLayer", "item3", "o3")),
        kUnsizedImage};
    return section;
}

// Counterpart of the bare annotation section, but an overlay item is a direct child of the root,
// so an add puts no container around it.
inline const RuleSection& BareOverlayRuleSection()
{
    static const RuleSection section{SectionDocument(kOverlayRoot, {"overlay"}, ""), kUnsizedImage};
    return section;
}

// A region as the "Add" rules write a new one: the multipoint region of the
// point (0, 0).
inline std::string NewRegion(const std::string& element, const std::string& xsiType, const std::string& id,
                             const std::string& orderFactor, bool transmissivity)
{
    // Coordinates and positions start at 0 and names are empty. The stored MultiPoint inside a
    // pointRegion reads back as type MULTI_POINT and shape POINT for an imaging region, while the
    // acquisition side answers the type with the stored MultiPointROI. Without transmissivity the
    // element is left out and not written as 0: the rows expect that for camera and analysis
    // regions.
    return "<" + element + " xsi:type=\"" + xsiType + "\" id=\"" + id +
           "\" name=\"\" objectId=\"\"><marker:regionInfo xsi:type=\"marker:pointRegion\">"
           "<marker:shape>MultiPoint</marker:shape><marker:coordinates x=\"0\" y=\"0\"/></marker:regionInfo>"
           "<marker:coordinateSystem>XY</marker:coordinateSystem><roi:roiType>MultiPointROI</roi:roiType>"
           "<roi:property xsi:type=\"roi:MultipointProperty\"><roi:orderFactor>" +
           orderFactor +
           "</roi:orderFactor><roi:xpan>0</roi:xpan><roi:ypan>0</roi:ypan><roi:zoom>0</roi:zoom>"
           "<roi:zPosition>0</roi:zPosition></roi:property>" +
           (transmissivity ? "<roi:transmissivity>0</roi:transmissivity>" : "") + "</" + element + ">";
}

inline std::string NewOverlayItem(const std::string& layer, const std::string& objectId)
{
    // Every number is 0, the fill flag is false and the id is empty. Compared with a stored item,
    // the overlay type, the face name and both style elements are missing, not empty, so
    // FixtureOverlayItem cannot serve as the expected text of an add.
    return "<overlay:" + layer + " id=\"\"><overlay:objectId>" + objectId +
           "</overlay:objectId><overlay:textAttribute><overlay:size>0</overlay:size>"
           "<overlay:color red=\"0\" green=\"0\" blue=\"0\"/><overlay:fillBackground>false</overlay:fillBackground>"
           "</overlay:textAttribute><overlay:lineAttribute><overlay:color red=\"0\" green=\"0\" blue=\"0\"/>"
           "<overlay:width>0</overlay:width></overlay:lineAttribute></overlay:" +
           layer + ">";
}

// A new annotation; in a section whose root does not declare "marker" the
// annotation declares it.
inline std::string NewAnnotation(const std::string& objectId, bool declaresMarker = false)
{
    // The prefix must be bound somewhere: the bare fixture's root declares marker, the section the
    // library creates does not, so there the new element carries the declaration itself. The
    // region information stays empty, which is why reading the data of a new annotation gives no
    // values.
    const std::string declaration =
        declaresMarker ? " xmlns:marker=\"" + xmlgen::NamespaceUri("marker") + "\"" : std::string();
    return "<annotation:annotation" + declaration + " name=\"\" objectId=\"" + objectId +
           "\"><marker:regionInfo/><marker:coordinateSystem>XY</marker:coordinateSystem></annotation:annotation>";
}

// The order is written as 0 whatever the entry's place: c is appended after a and B1 and still
// reads order 0.
inline std::string NewHistory(const std::string& id)
{
    return "<trmprocessingHistory:trmprocessingHistory id=\"" + id + "\" name=\"\" order=\"0\"/>";
}

// The channel id of the request becomes the detectorId of the element, so channelId B gives
// detectorId B. The same text serves the three places a detector lands in: beside another
// detector, in a new numeric step and in a new named step.
inline std::string NewDetector(const std::string& channelId)
{
    return "<lsmparam:pmtParam detectorId=\"" + channelId +
           "\"><lsmparam:voltage>0</lsmparam:voltage><lsmparam:offset>0</lsmparam:offset>"
           "<lsmparam:gain>0</lsmparam:gain></lsmparam:pmtParam>";
}

// Order 1 is written in a filled group and in an empty one alike. Name and laserDataId hold a
// single space, not nothing, so trimming this text would break the comparison. GlayScale is the
// stored spelling, found in a fixture channel too, and a read turns it into GRAYSCALE; respelling
// it here would no longer match the written text.
inline std::string NewImageChannel(const std::string& id)
{
    return "<commonphase:channel id=\"" + id +
           "\" order=\"1\"><root:productData/><commonphase:name> </commonphase:name><commonphase:length>"
           "<commonparam:x>0</commonparam:x><commonparam:y>0</commonparam:y><commonparam:z>0</commonparam:z>"
           "</commonphase:length><commonphase:pixelUnit><commonphase:x>MICRO_METER</commonphase:x>"
           "<commonphase:y>MICRO_METER</commonphase:y><commonphase:z>MICRO_METER</commonphase:z>"
           "</commonphase:pixelUnit><commonphase:compression>NONE</commonphase:compression>"
           "<commonphase:imageDefinition><commonphase:depth>0</commonphase:depth>"
           "<commonphase:bitCounts>0</commonphase:bitCounts><commonphase:colorType>GlayScale</commonphase:colorType>"
           "<commonphase:imageType>INTENSITY</commonphase:imageType></commonphase:imageDefinition>"
           "<commonphase:laserDataId> </commonphase:laserDataId></commonphase:channel>";
}

// Keeps the order of the arguments, which matters where lists are compared, as in A, N, B for a
// channel added ahead of a stored one.
inline std::vector<RuleValue> Ids(std::initializer_list<const wchar_t*> ids)
{
    std::vector<RuleValue> values;
    for (const wchar_t* id : ids) values.push_back(S(id));
    return values;
}

inline UpdateReadBack Reads(std::wstring key, RuleParams params, std::wstring name, std::vector<RuleValue> values)
{
    return UpdateReadBack{std::move(key), std::move(params), std::move(name), Gives(std::move(values))};
}

// Copies instead of moving, because key, params, name and value are needed twice: for the update
// and for the read after it. The value is both input and expected answer, so it fits only
// properties that read back what was set, such as a name or a gain.
inline FollowingUpdate ThenUpdate(std::wstring key, RuleParams params, std::wstring name, RuleValue value)
{
    return FollowingUpdate{key, params, name, {value}, Reads(key, params, name, {value})};
}

// In each row the test name comes first, then fixture, action, key and parameters; the property
// name and values stay empty, since an add is described by its parameters alone. Then follow the
// pairs of old and new text, the reads, and the later update or nullopt. The update shows that the
// new element can be found and edited like a stored one.
inline const std::vector<AddDeleteRow>& AddRows()
{
    // Region id 7 is unused in the sections it is added to, so a read of it can only answer from
    // the new region.
    const RuleParams roi7 = {{L"roiId", L"7"}};
    // A region's end tag alone also closes the container of the analysis regions, so the width
    // element that follows is part of the text to find. It marks the place after the last region
    // of the image information.
    const std::string imagingRegionEnd = "</commonimage:region><commonimage:width>512";
    const std::string lsmImaging7 = NewRegion("commonimage:region", "roi:LSMImagingROI", "7", "1", true);
    // Acquisition regions are roi:ROI elements inside a commonparam:region container, unlike the
    // image side, where each region is a commonimage:region of its own. In the sparse section the
    // container is missing and must be made right after the product data, before the z drive unit
    // type.
    const std::string acquiredRegionEnd = "</roi:ROI></commonparam:region>";
    // Analysis regions also sit in a container, but it is named commonimage:region like a single
    // imaging region; the end of the processing element tells them apart. The sparse processing
    // element is empty, so there the add makes the container too.
    const std::string analysisEnd = "</roi:ROI></commonimage:region></commonimage:processing>";
    // End of a channel group in the image phase, recognised by the axis that follows the phase.
    // The new channel N goes to the end of this group, yet the enabled ids read A, N, B and not A,
    // B, N, so the place in the text does not put it last in the list.
    const std::string imageGroupEnd = "</commonphase:channel></commonphase:group></commonimage:phase><commonimage:axis";
    // Step Z1 exists already, so detector B joins detector A in it. A step that does not exist is
    // made with the detector: a numeric id such as -3 also becomes the relative coordinate, read
    // back as z = -3, while a named id such as Z2 gives coordinate 0.
    const RuleParams detectorB = {{L"zId", L"Z1"}, {L"channelId", L"B"}};
    // Old text must occur in its fixture character for character, so a change to a fixture has to
    // be followed here. Many kinds have one row that appends to stored entries and another that
    // starts without them, since the second must also make the parents.
    static const std::vector<AddDeleteRow> rows = {
        // Regions.
        {"ImagingRegionAfterTheLastRegion", LsmRuleSection, L"Add", L"ImagingROIInfo", roi7, L"", {},
         {{imagingRegionEnd, "</commonimage:region>" + lsmImaging7 + "<commonimage:width>512"}},
         {Reads(L"ImagingROIList", {}, L"id", Ids({L"1", L"7"})), Reads(L"ImagingROIInfo", roi7, L"type", {S(L"MULTI_POINT")}),
          Reads(L"ImagingROIInfo", roi7, L"shape", {S(L"POINT")}), Reads(L"ImagingROIInfo", roi7, L"data", {P(0, 0)})},
         ThenUpdate(L"ImagingROIInfo", roi7, L"name", S(L"new"))},
        {"CameraImagingRegionHasNoTransmissivity", CameraRuleSection, L"Add", L"ImagingROIInfo", {{L"roiId", L"2"}}, L"",
         {},
         {{"<roi:roiType>BackgroundROI</roi:roiType></commonimage:region>",
           "<roi:roiType>BackgroundROI</roi:roiType></commonimage:region>" +
               NewRegion("commonimage:region", "roi:CameraImagingROI", "2", "1", false)}},
         {Reads(L"ImagingROIInfo", {{L"roiId", L"2"}}, L"zoom", {D(0)})},
         std::nullopt},
        {"ImagingRegionAfterThePhase", SparseRuleSection, L"Add", L"ImagingROIInfo", roi7, L"", {},
         {{"</commonimage:phase>", "</commonimage:phase>" + lsmImaging7}},
         {Reads(L"ImagingROIList", {}, L"id", Ids({L"7"}))},
         std::nullopt},
        {"AcquisitionRegionAfterTheLastRegion", LsmRuleSection, L"Add", L"AcquisitionImagingROIInfo", roi7, L"", {},
         {{acquiredRegionEnd, "</roi:ROI>" + NewRegion("roi:ROI", "roi:LSMImagingROI", "7", "1", true) +
                                  "</commonparam:region>"}},
         {Reads(L"AcquisitionImagingROIList", {}, L"id", Ids({L"1", L"7"})),
          Reads(L"AcquisitionImagingROIInfo", roi7, L"type", {S(L"MultiPointROI")})},
         ThenUpdate(L"AcquisitionImagingROIInfo", roi7, L"transmissivity", I(40))},
        {"AcquisitionRegionMadeAfterTheProductData", SparseRuleSection, L"Add", L"AcquisitionImagingROIInfo", roi7, L"",
         {},
         {{"<commonimage:imagingParam xsi:type=\"lsmparam:LSMImagingParam\"><root:productData/>",
           "<commonimage:imagingParam xsi:type=\"lsmparam:LSMImagingParam\"><root:productData/><commonparam:region>" +
               NewRegion("roi:ROI", "roi:LSMImagingROI", "7", "1", true) + "</commonparam:region>"}},
         {Reads(L"AcquisitionImagingROIList", {}, L"id", Ids({L"7"}))},
         std::nullopt},
        {"AnalysisRegionAfterTheLastRegion", LsmRuleSection, L"Add", L"AnalysisROIInfo", {{L"roiId", L"4"}}, L"", {},
         {{analysisEnd, "</roi:ROI>" + NewRegion("roi:ROI", "roi:AnalysisROI", "4", "1", false) +
                            "</commonimage:region></commonimage:processing>"}},
         {Reads(L"AnalysisROIList", {}, L"id", Ids({L"3", L"4"})),
          Reads(L"AnalysisROIInfo", {{L"roiId", L"4"}}, L"data", {P(0, 0)})},
         ThenUpdate(L"AnalysisROIInfo", {{L"roiId", L"4"}}, L"name", S(L"cell"))},
        {"AnalysisRegionElementMade", SparseRuleSection, L"Add", L"AnalysisROIInfo", {{L"roiId", L"4"}}, L"", {},
         {{"<commonimage:processing/>", "<commonimage:processing><commonimage:region>" +
                                            NewRegion("roi:ROI", "roi:AnalysisROI", "4", "1", false) +
                                            "</commonimage:region></commonimage:processing>"}},
         {Reads(L"AnalysisROIList", {}, L"id", Ids({L"4"}))},
         std::nullopt},
        // Annotations and overlay items.
        {"AnnotationAfterTheLastAnnotation", AnnotationRuleSection, L"Add", L"AnnotationInfo", {{L"objectId", L"n1"}},
         L"", {},
         {{"</annotation:annotation></annotation:annotations>",
           "</annotation:annotation>" + NewAnnotation("n1") + "</annotation:annotations>"}},
         {Reads(L"AnnotationList", {}, L"objectId", Ids({L"t1", L"a1", L"n1", L"b1"})),
          Reads(L"AnnotationInfo", {{L"objectId", L"n1"}}, L"data", {})},
         std::nullopt},
        {"AnnotationContainersOfARootOnlySection", BareAnnotationRuleSection, L"Add", L"AnnotationInfo",
         {{L"objectId", L"n1"}}, L"", {},
         {{"\"/>", "\"><annotation:annotations>" + NewAnnotation("n1") +
                       "</annotation:annotations><annotation:auxiliaries/></annotation:annotationStore>"}},
         {Reads(L"AnnotationList", {}, L"objectId", Ids({L"n1"}))},
         std::nullopt},
        {"AnnotationInTheCreatedSection", CreatedAnnotationRuleSection, L"Add", L"AnnotationInfo",
         {{L"objectId", L"n1"}}, L"", {},
         {{"<annotation:annotations/>", "<annotation:annotations>" + NewAnnotation("n1", true) + "</annotation:annotations>"}},
         {Reads(L"AnnotationList", {}, L"objectId", Ids({L"n1"}))},
         std::nullopt},
        {"TopLayerItemAfterTheTopLayer", OverlayRuleSection, L"Add", L"OverlayItemInfo",
         {{L"layer", L"TOP"}, {L"objectId", L"o9"}}, L"", {},
         {{"</overlay:topLayer>", "</overlay:topLayer>" + NewOverlayItem("topLayer", "o9")}},
         {Reads(L"OverlayItemList", {{L"layer", L"TOP"}}, L"objectId", Ids({L"o1", L"o9"})),
          Reads(L"OverlayItemInfo", {{L"layer", L"TOP"}, {L"objectId", L"o9"}}, L"fillBackGround", {I(0)}),
          Reads(L"OverlayItemInfo", {{L"layer", L"TOP"}, {L"objectId", L"o9"}}, L"lineWidth", {I(0)})},
         std::nullopt},
        {"MiddleLayerItemLast", OverlayRuleSection, L"Add", L"OverlayItemInfo", {{L"objectId", L"o9"}}, L"", {},
         {{"</overlay:middleLayer></overlay:contents>",
           "</overlay:middleLayer>" + NewOverlayItem("middleLayer", "o9") + "</overlay:contents>"}},
         {Reads(L"OverlayItemList", {}, L"objectId", Ids({L"o1", L"o3", L"o9"}))},
         std::nullopt},
        {"OverlayItemOfARootOnlySection", BareOverlayRuleSection, L"Add", L"OverlayItemInfo",
         {{L"layer", L"TOP"}, {L"objectId", L"o1"}}, L"", {},
         {{"\"/>", "\">" + NewOverlayItem("topLayer", "o1") + "</overlay:contents>"}},
         {Reads(L"OverlayItemInfo", {{L"layer", L"TOP"}, {L"objectId", L"o1"}}, L"size", {I(0)})},
         std::nullopt},
        // Image processing, detectors, channels.
        {"ProcessingEntryAfterTheLastEntry", CameraRuleSection, L"Add", L"INDUSTRY_ImageProcessingInfo", {{L"id", L"c"}},
         L"", {},
         {{"</commonimage:trmprocessingHistories>", NewHistory("c") + "</commonimage:trmprocessingHistories>"}},
         {Reads(L"INDUSTRY_ImageProcessingList", {}, L"id", Ids({L"a", L"B1", L"c"})),
          Reads(L"INDUSTRY_ImageProcessingInfo", {{L"id", L"c"}}, L"order", {I(0)})},
         ThenUpdate(L"INDUSTRY_ImageProcessingInfo", {{L"id", L"c"}}, L"name", S(L"Sharpen"))},
        {"ProcessingHistoriesMade", SparseRuleSection, L"Add", L"INDUSTRY_ImageProcessingInfo", {{L"id", L"c"}}, L"", {},
         {{"<commonimage:processing/>", "<commonimage:processing><commonimage:productData>"
                                        "<commonimage:trmprocessingHistories>" +
                                            NewHistory("c") +
                                            "</commonimage:trmprocessingHistories></commonimage:productData>"
                                            "</commonimage:processing>"}},
         {Reads(L"INDUSTRY_ImageProcessingList", {}, L"id", Ids({L"c"}))},
         std::nullopt},
        {"DetectorAfterTheLastDetector", LsmRuleSection, L"Add", L"BrightnessAdjustmentDetectorInfo", detectorB, L"", {},
         {{"</lsmparam:pmtParam>", "</lsmparam:pmtParam>" + NewDetector("B")}},
         {Reads(L"BrightnessAdjustmentChIdList", {{L"zId", L"Z1"}}, L"id", Ids({L"A", L"B"})),
          Reads(L"BrightnessAdjustmentDetectorInfo", detectorB, L"hv", {D(0)})},
         ThenUpdate(L"BrightnessAdjustmentDetectorInfo", detectorB, L"gain", D(2.5))},
        {"DetectorInANewStep", LsmRuleSection, L"Add", L"BrightnessAdjustmentDetectorInfo",
         {{L"zId", L"-3"}, {L"channelId", L"A"}}, L"", {},
         {{"</lsmparam:zBrightnessAdjustment>",
           "</lsmparam:zBrightnessAdjustment><lsmparam:zBrightnessAdjustment><lsmparam:id>-3</lsmparam:id>"
           "<lsmparam:relativeCoordinate>-3</lsmparam:relativeCoordinate>" +
               NewDetector("A") + "</lsmparam:zBrightnessAdjustment>"}},
         {Reads(L"BrightnessAdjustmentChIdList", {{L"zId", L"-3"}}, L"id", Ids({L"A"})),
          Reads(L"BrightnessAdjustmentZInfo", {{L"zId", L"-3"}}, L"z", {D(-3)})},
         std::nullopt},
        {"DetectorStepOfANamedId", SparseRuleSection, L"Add", L"BrightnessAdjustmentDetectorInfo",
         {{L"zId", L"Z2"}, {L"channelId", L"A"}}, L"", {},
         {{"<lsmparam:phaseBrightnessAdjustment phaseId=\"\" zDriveUnitType=\"Motor\"/>",
           "<lsmparam:phaseBrightnessAdjustment phaseId=\"\" zDriveUnitType=\"Motor\"><lsmparam:zBrightnessAdjustment>"
           "<lsmparam:id>Z2</lsmparam:id><lsmparam:relativeCoordinate>0</lsmparam:relativeCoordinate>" +
               NewDetector("A") + "</lsmparam:zBrightnessAdjustment></lsmparam:phaseBrightnessAdjustment>"}},
         {Reads(L"BrightnessAdjustmentChIdList", {{L"zId", L"Z2"}}, L"id", Ids({L"A"}))},
         std::nullopt},
        {"ChannelLastInTheImageGroup", LsmRuleSection, L"Add", L"ChannelInfo", {{L"channelId", L"N"}}, L"", {},
         {{imageGroupEnd, "</commonphase:channel>" + NewImageChannel("N") +
                              "</commonphase:group></commonimage:phase><commonimage:axis"}},
         {Reads(L"EnabledChannelIdList", {}, L"id", Ids({L"A", L"N", L"B"})),
          Reads(L"ChannelInfo", {{L"channelId", L"N"}}, L"colorSpace", {S(L"GRAYSCALE")}),
          Reads(L"ChannelInfo", {{L"channelId", L"N"}}, L"imageType", {S(L"INTENSITY")})},
         ThenUpdate(L"ChannelInfo", {{L"channelId", L"N"}}, L"name", S(L"Red"))},
        {"ChannelInAnEmptyGroup", SparseRuleSection, L"Add", L"ChannelInfo", {{L"channelId", L"N"}}, L"", {},
         {{"<commonphase:group id=\"G\"/>", "<commonphase:group id=\"G\">" + NewImageChannel("N") + "</commonphase:group>"}},
         {Reads(L"EnabledChannelIdList", {}, L"id", Ids({L"N"}))},
         std::nullopt},
    };
    return rows;
}

// Here the parameters narrow the place, and the property name with its value says which entry
// goes. The new text is the old one without that entry, so it is often empty; where the last entry
// of a container goes, the container stays as an empty element. None of the rows has a later
// update, as the entry is no longer there to edit.
inline const std::vector<AddDeleteRow>& DeleteRows()
{
    // The detector is named twice, by channelId here and by the deleted value A in the row. Step
    // Z1 itself stays and its channel list reads empty.
    const RuleParams z1A = {{L"zId", L"Z1"}, {L"channelId", L"A"}};
    // Region ids are matched as numbers: the integer 1 finds id 1 and the text 03 finds id 3.
    // Several rows also read the counterpart, such as the acquisition list after an image-side
    // delete, and expect it unchanged. They check the delete rule alone; mirroring to the
    // acquisition side is a separate step on top of it.
    static const std::vector<AddDeleteRow> rows = {
        {"ImagingRegion", LsmRuleSection, L"Delete", L"ImagingROIList", {}, L"id", {S(L"1")},
         {{FixturePolygonRegion("commonimage:region"), ""}},
         {Reads(L"ImagingROIList", {}, L"id", {}), Reads(L"AcquisitionImagingROIList", {}, L"id", Ids({L"1"}))},
         std::nullopt},
        {"AcquisitionRegionByNumber", LsmRuleSection, L"Delete", L"AcquisitionImagingROIList", {}, L"id", {I(1)},
         {{"<commonparam:region>" + FixturePolygonRegion("roi:ROI") + "</commonparam:region>", "<commonparam:region/>"}},
         {Reads(L"AcquisitionImagingROIList", {}, L"id", {}), Reads(L"ImagingROIList", {}, L"id", Ids({L"1"}))},
         std::nullopt},
        {"AnalysisRegionOfTheSameNumber", LsmRuleSection, L"Delete", L"AnalysisROIList", {}, L"id", {S(L"03")},
         {{"<commonimage:region><roi:ROI xsi:type=\"roi:AnalysisROI\" id=\"3\" name=\"a\" objectId=\"o3\">"
           "<marker:regionInfo xsi:type=\"marker:rectangleRegion\"><marker:shape>Rectangle</marker:shape>"
           "<marker:rotation>0</marker:rotation><marker:coordinates x=\"0\" y=\"0\" width=\"11\" height=\"6\"/>"
           "</marker:regionInfo><marker:coordinateSystem>XY</marker:coordinateSystem>"
           "<roi:roiType>RectangleROI</roi:roiType></roi:ROI></commonimage:region>",
           "<commonimage:region/>"}},
         {Reads(L"AnalysisROIList", {}, L"id", {})},
         std::nullopt},
        {"StimulationRegionNotTheImagingOne", StimulationRuleSection, L"Delete", L"BIO_StimulationROIList", {}, L"id",
         {S(L"1")},
         {{"<roi:ROI xsi:type=\"roi:LSMStimulationROI\" id=\"1\" name=\"s1\" objectId=\"\">"
           "<roi:roiType>PointROI</roi:roiType></roi:ROI>",
           ""}},
         {Reads(L"BIO_StimulationROIList", {}, L"id", Ids({L"2"})), Reads(L"ImagingROIList", {}, L"id", Ids({L"1"}))},
         std::nullopt},
        {"Arrow", AnnotationRuleSection, L"Delete", L"AnnotationList", {}, L"objectId", {S(L"a1")},
         {{"<annotation:annotation xsi:type=\"annotation:ArrowAnnotation\" name=\"\" objectId=\"a1\">"
           "<marker:regionInfo xsi:type=\"marker:lineRegion\"><marker:shape>Line</marker:shape>"
           "<marker:coordinates x1=\"0\" y1=\"0\" x2=\"5\" y2=\"7\"/></marker:regionInfo><marker:coordinateSystem>XY"
           "</marker:coordinateSystem><annotation:annotationType>Arrow</annotation:annotationType>"
           "</annotation:annotation>",
           ""}},
         {Reads(L"AnnotationList", {}, L"objectId", Ids({L"t1", L"b1"})),
          Reads(L"AnnotationInfo", {{L"objectId", L"b1"}}, L"data",
                {P(950, 720), P(999, 720), P(999, 799), P(950, 799)})},
         std::nullopt},
        {"ColorBar", AnnotationRuleSection, L"Delete", L"AnnotationList", {}, L"objectId", {S(L"b1")},
         {{"<annotation:auxiliaries><annotation:annotation xsi:type=\"annotation:ColorBarAnnotation\" name=\"bar\" "
           "objectId=\"b1\"><marker:regionInfo xsi:type=\"marker:rectangleRegion\"><marker:shape>Rectangle"
           "</marker:shape><marker:coordinates x=\"1\" y=\"1\" width=\"500\" height=\"1000\"/></marker:regionInfo>"
           "<marker:coordinateSystem>XY</marker:coordinateSystem>"
           "<annotation:annotationType>ColorBar</annotation:annotationType></annotation:annotation>"
           "</annotation:auxiliaries>",
           "<annotation:auxiliaries/>"}},
         {Reads(L"AnnotationList", {}, L"objectId", Ids({L"t1", L"a1"}))},
         std::nullopt},
        {"MiddleLayerItemNotTheTopOne", OverlayRuleSection, L"Delete", L"OverlayItemList", {{L"layer", L"MIDDLE"}},
         L"objectId", {S(L"o1")},
         {{FixtureOverlayItem("middleLayer", "item2", "o1"), ""}},
         {Reads(L"OverlayItemList", {}, L"objectId", Ids({L"o3"})),
          Reads(L"OverlayItemList", {{L"layer", L"TOP"}}, L"objectId", Ids({L"o1"}))},
         std::nullopt},
        {"ProcessingEntry", CameraRuleSection, L"Delete", L"INDUSTRY_ImageProcessingList", {}, L"id", {S(L"a")},
         {{FixtureHistory("a", "Crop", "3",
                          "<trmprocessingHistory:key>x</trmprocessingHistory:key>"
                          "<trmprocessingHistory:key>y</trmprocessingHistory:key>"
                          "<trmprocessingHistory:value>1</trmprocessingHistory:value>"
                          "<trmprocessingHistory:value>2</trmprocessingHistory:value>"),
           ""}},
         {Reads(L"INDUSTRY_ImageProcessingList", {}, L"id", Ids({L"B1"}))},
         std::nullopt},
        {"ImageChannel", LsmRuleSection, L"Delete", L"EnabledChannelIdList", {}, L"id", {S(L"A")},
         {{"<commonphase:channel id=\"A\" order=\"1\"><root:productData/>" + FixtureLength("0.5", "0.5", "1") +
               "<commonphase:compression>NONE</commonphase:compression><commonphase:imageDefinition>"
               "<commonphase:depth>2</commonphase:depth><commonphase:bitCounts>12</commonphase:bitCounts>"
               "<commonphase:imageType>INTENSITY</commonphase:imageType></commonphase:imageDefinition>"
               "</commonphase:channel>",
           ""}},
         {Reads(L"EnabledChannelIdList", {}, L"id", Ids({L"B"}))},
         std::nullopt},
        {"AcquisitionChannel", LsmRuleSection, L"Delete", L"AcquisitionChannelIdList", {}, L"id", {S(L"B")},
         {{"<commonphase:channel xsi:type=\"lsmimage:NormalChannel\" id=\"B\" order=\"2\" enable=\"true\">"
           "<root:productData/><commonphase:name>Green</commonphase:name>" +
               FixtureLength("0.5", "0.5", "1") +
               "<commonphase:offset x=\"0\" y=\"0\"/><commonphase:imageType>INTENSITY</commonphase:imageType>"
               "<commonphase:depth>1</commonphase:depth><commonphase:bitCount>8</commonphase:bitCount>"
               "<commonphase:colorType>GlayScale</commonphase:colorType>"
               "<commonphase:barrierFilterName>BA505</commonphase:barrierFilterName></commonphase:channel>",
           ""}},
         {Reads(L"AcquisitionChannelIdList", {}, L"id", Ids({L"A"})),
          Reads(L"EnabledChannelIdList", {}, L"id", Ids({L"A", L"B"}))},
         std::nullopt},
        {"ImageAxis", LsmRuleSection, L"Delete", L"Axes", {}, L"axisName", {S(L"ZSTACK")},
         {{"<commonimage:axis xsi:type=\"commonparam:ZAxisParam\"><commonparam:axis>ZSTACK</commonparam:axis>"
           "<commonparam:startPosition>0</commonparam:startPosition><commonparam:endPosition>10</commonparam:endPosition>"
           "<commonparam:step>2.5</commonparam:step><commonparam:maxSize>5</commonparam:maxSize></commonimage:axis>",
           ""}},
         {Reads(L"Axes", {}, L"axisName", {}), Reads(L"AcquisitionAxes", {}, L"axisName", Ids({L"ZSTACK"}))},
         std::nullopt},
        {"AcquisitionAxis", LsmRuleSection, L"Delete", L"AcquisitionAxes", {}, L"axisName", {S(L"ZSTACK")},
         {{"<commonparam:axis xsi:type=\"commonparam:ZAxisParam\" enable=\"true\" paramEnable=\"true\">"
           "<commonparam:axis>ZSTACK</commonparam:axis><commonparam:startPosition>0</commonparam:startPosition>"
           "<commonparam:endPosition>10</commonparam:endPosition><commonparam:step>2.5</commonparam:step>"
           "<commonparam:maxSize>5</commonparam:maxSize><commonparam:paramName>Focus</commonparam:paramName>"
           "</commonparam:axis>",
           ""}},
         {Reads(L"Axes", {}, L"axisName", Ids({L"ZSTACK"}))},
         std::nullopt},
        {"Detector", LsmRuleSection, L"Delete", L"BrightnessAdjustmentDetectorInfo", z1A, L"id", {S(L"A")},
         {{"<lsmparam:pmtParam detectorId=\"A\"><lsmparam:voltage>500</lsmparam:voltage>"
           "<lsmparam:gain>1.5</lsmparam:gain></lsmparam:pmtParam>",
           ""}},
         {Reads(L"BrightnessAdjustmentChIdList", {{L"zId", L"Z1"}}, L"id", {})},
         std::nullopt},
    };
    return rows;
}

}  // namespace vordal::test
