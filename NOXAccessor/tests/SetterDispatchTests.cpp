// The write-mode edit entry: every property key reaches its setter and
// writes its model record; keys without a setter, areas that cannot be
// edited and unknown handles are refused.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "NOXAccessor/Edits/StoredEdits.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Setters/PropertyEdit.h"
#include "NOXAccessor/Setters/PropertySetters.h"
#include "NOXAccessor/tests/SetterTestSupport.h"
#include "Vordaldll/Vordal.h"
#include "tests/support/FakeAccessor.h"
#include "tests/support/FakeRegistration.h"
#include "tests/support/LogCapture.h"

namespace {

using vordal::test::Double;
using vordal::test::EditArea;
using vordal::test::FrameProperty;
using vordal::test::Integer;
using vordal::test::Point;
using vordal::test::Rect;
using vordal::test::Request;
using vordal::test::Set;
using vordal::test::SetOnArea;
using vordal::test::Text;

// Drives the property setters from a table: each row gives a key, a request, a property name and a
// value, and ends in a predicate that reads the result back. A value travels through a property
// handle opened on an area or on one frame, then into the area's model, where the predicate looks
// for it. The remaining tests take the refusal paths, through the internal entry points and
// through the registered accessor, and check that the model stays untouched. The frame key has to
// match the narrow literal that the frame rows' predicates look up.
constexpr wchar_t kFrameKey[] = L"z001_0_1";

// Rows are brace-initialised by position, so the order of the fields is part of the table's
// format. The two defaulted fields come last so that most rows can stop after the predicate.
struct DispatchRow {
    const wchar_t* key;
    Request request;
    const wchar_t* name;
    AC_VALUE value;
    // Takes the whole area instead of its model because the AxisInfo row also checks a frame range
    // kept outside the model.
    std::function<bool(EditArea&)> written;
    // True when the value lands in a frame's own record, so the property has to be opened on
    // kFrameKey and not on the area.
    bool frameHandle = false;
    // Creates model state the setter relies on. It is left null in most rows and tested before
    // use, since calling an empty std::function throws.
    std::function<void(CNOXXmlGenerator&)> prepare = nullptr;
};

std::vector<DispatchRow> DispatchRows()
{
    using M = CNOXXmlGenerator;
    // Adapts a predicate on the model to the signature the row stores. The inner lambda captures
    // the predicate by value because it outlives this call inside the row.
    const auto model = [](std::function<bool(M&)> check) {
        return [check](EditArea& area) { return check(area.model()); };
    };
    // Indexing with [] inserts a default CH1 entry. The PixelLength request names no channel, yet
    // its predicate reads CH1, so the channel has to exist before the set.
    const auto oneChannel = [](M& m) { (*m.GetChannel(NOX_XML_IMAGE_MAIN))["CH1"]; };
    // Predicates that use at() need the setter to have created the entry, because at() throws on a
    // missing key instead of inserting one. Doubles are compared with ==, so a setter must store
    // them unchanged. The two LUT rows go to separate maps: ReferenceLUTInfo with channelId
    // CH1_ref is found under CH1 in the reference map, while the main map must have no CH1.
    return {
        {L"AnalysisROIInfo", {{L"roiId", L"4"}}, L"name", Text(L"r"),
         model([](M& m) { return m.GetAnalysisRoiMap().at(4).name == "r"; })},
        {L"AnnotationInfo", {{L"objectId", L"a1"}}, L"text", Text(L"hello"),
         model([](M& m) { return m.GetAnnotationRoi("a1").text == "hello"; })},
        {L"ImagingROIInfo", {{L"roiId", L"2"}}, L"shape", Text(L"POLYGON"),
         model([](M& m) { return m.GetImagingRoiMap().at(2).shape == "POLYGON"; })},
        {L"OverlayItemInfo", {{L"layer", L"TOP"}, {L"objectId", L"o"}}, L"size", Integer(12),
         model([](M& m) { return m.GetOverlayItemTopLayer("o").size == 12; })},
        {L"INDUSTRY_ImageProcessingInfo", {{L"id", L"p"}}, L"order", Integer(3),
         model([](M& m) { return m.GetImageProcessingInfo()["p"].order == 3; })},
        {L"INDUSTRY_ZoomMagnification", {}, L"zoomMagnification", Double(2.5), model([](M& m) {
             // The value counts as present only together with its flag, so the setter has to write
             // both.
             return m.GetCameraParam().hasZoomMagnification && m.GetCameraParam().zoomMagnification == 2.5;
         })},
        {L"LUTInfo", {{L"channelId", L"CH1"}, {L"planeName", L"all"}}, L"gamma", Double(1.5),
         model([](M& m) { return m.GetLut("CH1").params["all"].gamma == 1.5; })},
        {L"ReferenceLUTInfo", {{L"channelId", L"CH1_ref"}, {L"planeName", L"all"}}, L"linear", Integer(1),
         model([](M& m) { return m.GetReferencetLut()["CH1"].linear && m.GetLut().count("CH1") == 0; })},
        {L"ImageSize", {}, L"size", Point(640, 480), model([](M& m) {
             // One point fills two fields: x becomes the width and y the height.
             return m.GetImageInfo(NOX_XML_IMAGE_MAIN).width == 640 &&
                    m.GetImageInfo(NOX_XML_IMAGE_MAIN).height == 480;
         })},
        {L"ReferenceImageSize", {}, L"size", Point(64, 48), model([](M& m) {
             // The main image's width must stay 0, which shows that the reference size did not
             // land in the wrong image.
             return m.GetImageInfo(NOX_XML_IMAGE_REFERENCE).width == 64 &&
                    m.GetImageInfo(NOX_XML_IMAGE_MAIN).width == 0;
         })},
        {L"ReferenceChannelInfo", {{L"channelId", L"R1"}}, L"name", Text(L"ref"),
         model([](M& m) { return m.GetChannel(NOX_XML_IMAGE_REFERENCE)->at("R1").name == "ref"; })},
        {L"AxisInfo", {{L"axisName", L"ZSTACK"}}, L"maxSize", Integer(4), [](EditArea& area) {
             // Setting the size of ZSTACK to 4 has a second effect: the area's frame range now
             // runs from z001_0_1 to z004_0_1.
             return area.model().GetAxis("ZSTACK").maxSize == 4 &&
                    area.area().map_unit_frame_range[0] == L"z001_0_1-z004_0_1";
         }},
        {L"ChannelInfo", {{L"channelId", L"CH1"}}, L"depth", Integer(3),
         model([](M& m) { return m.GetChannel(NOX_XML_IMAGE_MAIN)->at("CH1").depth == 3; })},
        {L"CameraAeInfo", {{L"channelId", L"CH1"}}, L"spotSize", Double(0.5),
         model([](M& m) { return m.GetCameraChannelParams().at("CH1").spotSize == 0.5; })},
        {L"SystemInfo", {}, L"version", Text(L"2.0"),
         model([](M& m) { return m.GetSystem().systemVersion == "2.0"; })},
        {L"AcquireInfo", {}, L"acquireMethod", Text(L"XY"),
         model([](M& m) { return m.GetImageInfo(NOX_XML_IMAGE_MAIN).acquireMethod == "XY"; })},
        {L"StimulationROIInfo", {{L"roiId", L"1"}}, L"rotation", Double(30.0),
         model([](M& m) {
             // The request's text roiId 1 becomes the integer key 1 in the frame's own map of
             // regions.
             return m.GetFrameData("z001_0_1").stimulationRois.at(1).rotation == 30.0;
         }),
         true},
        {L"UserComment", {}, L"comment", Text(L"note"),
         model([](M& m) { return m.GetGeneral().description == "note"; })},
        {L"PixelCalibration", {}, L"x", Double(0.1),
         model([](M& m) { return m.GetPixelCalibration().x == 0.1 && m.GetUserPixelCalibration().x == 0.0; })},
        {L"UserPixelCalibration", {}, L"y", Double(0.2),
         model([](M& m) { return m.GetUserPixelCalibration().y == 0.2 && m.GetPixelCalibration().y == 0.0; })},
        {L"XYStagePosition", {}, L"position", Point(5, -6),
         model([](M& m) { return m.GetXyStagePosition().x == 5 && m.GetXyStagePosition().y == -6; })},
        {L"OpticalZoom", {}, L"zoom", Double(3.0), model([](M& m) { return m.GetImagingAreaData().zoom == 3.0; })},
        {L"ObjectiveLensInfo", {}, L"na", Double(1.4), model([](M& m) { return m.GetObjectiveLens().naValue == 1.4; })},
        {L"INDUSTRY_HdrInfo", {}, L"HDRMode", Text(L"auto"),
         model([](M& m) { return m.GetHdrInfoData().hdrMode == "auto"; })},
        {L"CameraWhiteBalanceInfo", {}, L"auto", Text(L"true"),
         model([](M& m) { return m.GetCameraParam().autoWhiteBalance; })},
        {L"CameraContrastFilterInfo", {}, L"value", Double(0.3),
         model([](M& m) { return m.GetContrastFilter() == 0.3; })},
        {L"CameraGammaInfo", {}, L"value", Double(2.2), model([](M& m) { return m.GetGammaCorrection() == 2.2; })},
        {L"UpdateDataTime", {}, L"dateTime", Text(L"2026-01-02T03:04:05"),
         model([](M& m) { return m.GetGeneral().updateDateTime == "2026-01-02T03:04:05"; })},
        {L"CameraSharpnessFilterInfo", {}, L"value", Double(0.7),
         model([](M& m) { return m.GetSharpnessFilter() == 0.7; })},
        {L"BrightnessAdjustmentDetectorInfo", {{L"zId", L"3"}, {L"channelId", L"CH1"}}, L"hv", Double(500.0),
         model([](M& m) { return m.GetBrightnessAdjustmentInfo(3.0).pmtParams.at("CH1").hv == 500.0; })},
        {L"BrightnessAdjustmentLaserInfo", {{L"zId", L"3"}, {L"laserId", L"L1"}}, L"power", Double(5.0),
         model([](M& m) { return m.GetBrightnessAdjustmentInfo(3.0).laserParams.at("L1").power == 5.0; })},
        {L"LaserInfo", {{L"channelId", L"CH1"}}, L"wavelength", Double(488.0),
         model([](M& m) { return m.GetLaserInfo("CH1").wavelength == 488.0; })},
        {L"PixelLength", {}, L"xLength", Double(0.25),
         model([](M& m) { return m.GetChannel(NOX_XML_IMAGE_MAIN)->at("CH1").lengthX == 0.25; }), false, oneChannel},
        {L"AxisPosition", {{L"axisName", L"ZSTACK"}}, L"position", Double(1.5),
         model([](M& m) { return m.GetFrameData("z001_0_1").axisPositions.at("ZSTACK") == 1.5; }), true},
        {L"SampleInfo", {}, L"age", Integer(40), model([](M& m) { return m.GetSampleInfo().age == 40; })},
        {L"ScanInfo", {}, L"shotCount", Integer(2), model([](M& m) { return m.GetScanInfo().shotCount == 2; })},
        {L"MacroImageInfo", {}, L"slideArea", Rect(1, 2, 3, 4), model([](M& m) {
             // The third and fourth numbers are a width and a height, not a right and bottom edge:
             // Rect(1, 2, 3, 4) reads back as width 3 and height 4.
             const tagCMN_RECT& area = m.GetMacroImageInfo().slideArea;
             return area.x == 1 && area.y == 2 && area.width == 3 && area.height == 4;
         })},
        {L"WorkInfo", {}, L"sampleName", Text(L"cells"),
         model([](M& m) { return m.GetWorkInfo().sampleName == "cells"; })},
        {L"WorkTagList", {}, L"tags", Text(L"t1"),
         model([](M& m) { return m.GetGeneral().tags == std::vector<std::string>{"t1"}; })},
        {L"IdInfo", {}, L"familyId", Text(L"fam"), model([](M& m) { return m.GetIdInfo().familyId == "fam"; })},
    };
}

TEST(SetterDispatch, EveryKeyReachesItsSetter)
{
    const std::vector<DispatchRow> rows = DispatchRows();
    // Adding or removing a row means changing this number as well. It is an EXPECT, so the rows
    // still run when the count is off.
    EXPECT_EQ(rows.size(), 40u);  // the keys with a setter, both LUT keys counted
    for (const DispatchRow& row : rows) {
        SCOPED_TRACE(row.key);
        // A new area for each row keeps earlier writes out of the predicates that expect something
        // to be absent, such as a main width of 0.
        EditArea area;
        if (row.prepare) row.prepare(area.model());
        AC_Result result = AC_RESULT_FAILURE;
        if (row.frameHandle) {
            // The handle belongs to this local object, so the set has to happen inside the same
            // block.
            FrameProperty property(area.area(), row.key, kFrameKey, row.request);
            result = Set(property.handle(), row.name, {row.value});
        } else {
            result = SetOnArea(area, row.key, row.request, row.name, {row.value});
        }
        EXPECT_EQ(result, AC_RESULT_SUCCESS);
        // Success alone would not show which record was written, so the predicate is checked as
        // well.
        EXPECT_TRUE(row.written(area));
    }
}

TEST(SetterDispatch, KeysWithoutSetterAreUnsupported)
{
    // The last key differs from the supported UserComment only in the case of its first letter, so
    // key matching must be case-sensitive.
    for (const wchar_t* key : {L"Axes", L"PixelUnit", L"NoSuchKey", L"userComment"}) {
        SCOPED_TRACE(key);
        EditArea area;
        // The request and name would be valid for AxisInfo and UserComment. A key routed to either
        // by mistake could leave an axis or a description behind, which the two checks below look
        // for.
        EXPECT_EQ(SetOnArea(area, key, {{L"axisName", L"ZSTACK"}}, L"comment", {Text(L"x")}),
                  AC_RESULT_UNSUPPORTED_OPERATION);
        EXPECT_TRUE(area.model().GetAxisMap().empty());
        EXPECT_TRUE(area.model().GetGeneral().description.empty());
    }
}

TEST(SetterDispatch, OnlyWriteModeAreasReachTheModel)
{
    struct Case {
        const char* what;
        int openMode;
        bool refused;  // else the stored image-properties section is edited by its rule
    };
    // Write mode is missing here because the dispatch test above covers it.
    for (const Case& c : {Case{"read", AC_OM_READ, true}, Case{"read-write (stored sections)", AC_OM_READ_WRITE, false},
                          Case{"append", AC_OM_APPEND, true}}) {
        SCOPED_TRACE(c.what);
        EditArea area(c.openMode);
        const AC_Result result = SetOnArea(area, L"UserComment", {}, L"comment", {Text(L"x")});
        if (c.refused) {
            EXPECT_EQ(result, AC_RESULT_UNSUPPORTED_OPERATION);
        } else {
            EXPECT_EQ(result, AC_RESULT_SUCCESS);
            std::string stored;
            // An ASSERT, because searching the text means nothing if the section could not be
            // read.
            ASSERT_EQ(ReadEditableSectionText(&area.area(), NOXL_SECTION_IMAGE_PROPERTIES, stored), AC_RESULT_SUCCESS);
            // The angle brackets make x match as the whole content of an element, not as a letter
            // inside some tag name.
            EXPECT_NE(stored.find(">x<"), std::string::npos) << stored;
        }
        // Holds for the successful read-write case too: that edit changes the stored section and
        // leaves the model alone.
        EXPECT_TRUE(area.model().GetGeneral().description.empty());
    }
}

TEST(SetterDispatch, ReadOnlyAreaRefusedThroughTheExportedCall)
{
    AC_ACCESSOR_DEF def = vordal::test::MakeFakeDefinition();
    // Puts the real setter entry into the fake definition, so the exported SetPropertyValue
    // reaches it and its AC result comes back as the matching VORDA result.
    def.pfnSetPropertyValue = _AC_SetPropertyValue;
    vordal::test::FakeRegistration registration(L"SETTERS", def);
    VORDA_HANDLE accessor = nullptr;
    ASSERT_EQ(GetAccessorEx(L"x.setters", &accessor), VORDA_RESULT_SUCCESS);
    {
        EditArea readOnly(AC_OM_READ);
        vordal::test::AreaProperty property(readOnly.handle(), L"UserComment");
        AC_VALUE value = Text(L"x");
        EXPECT_EQ(SetPropertyValue(accessor, &property.record(), L"comment", &value, 1),
                  VORDA_RESULT_UNSUPPORTED_OPERATION);
    }
    {
        // A value of the wrong type is an internal assertion, reported as a
        // failure; the field keeps its value.
        EditArea area;
        // Non-zero values let the checks below tell an untouched rectangle from one that was reset
        // to zero.
        area.model().GetMacroImageInfo().scanArea = {7, 7, 7, 7};
        vordal::test::AreaProperty property(area.handle(), L"MacroImageInfo");
        AC_VALUE value = Integer(1);
        EXPECT_EQ(SetPropertyValue(accessor, &property.record(), L"scanArea", &value, 1), VORDA_RESULT_FAILURE);
        EXPECT_EQ(area.model().GetMacroImageInfo().scanArea.x, 7u);
        EXPECT_EQ(area.model().GetMacroImageInfo().scanArea.height, 7u);
    }
    // The areas and properties have already gone out of scope with their blocks; the accessor is
    // released next, and Terminate comes last.
    EXPECT_EQ(ReleaseAccessor(&accessor), VORDA_RESULT_SUCCESS);
    Terminate();
}

TEST(SetterDispatch, UnknownHandlesAreRefusedWithTheirMessage)
{
    // Its address is a non-null pointer that is no property handle. It must be refused just like
    // null, so a null test alone would not be enough.
    int notAHandle = 0;
    AC_VALUE value = Text(L"x");
    {
        // Each call gets its own capture, so a message logged by an earlier call cannot satisfy a
        // later check.
        vordal::test::LogCapture log;
        EXPECT_EQ(_AC_SetPropertyValue(&notAHandle, L"comment", &value, 1), AC_RESULT_INVALID_PARAM);
        EXPECT_TRUE(log.Contains(L"Property Handle is NULL."));
    }
    {
        vordal::test::LogCapture log;
        EXPECT_EQ(_AC_SetPropertyValue(nullptr, L"comment", &value, 1), AC_RESULT_INVALID_PARAM);
        EXPECT_TRUE(log.Contains(L"Property Handle is NULL."));
    }
    EditArea area;
    vordal::test::AreaProperty property(area.handle(), L"UserComment");
    // The casts give both elements one type; a braced list of an int pointer and nullptr would not
    // deduce.
    for (AC_HPROPERTY handle : {static_cast<AC_HPROPERTY>(&notAHandle), static_cast<AC_HPROPERTY>(nullptr)}) {
        vordal::test::LogCapture log;
        EXPECT_EQ(AC_EditPropertyXml(handle, L"comment", &value, 1, kEditActionUpdate), AC_RESULT_INVALID_PARAM);
        EXPECT_TRUE(log.Contains(L"INVALID INPUT PARAMETER"));
    }
    vordal::test::LogCapture log;
    // Here the handle is valid and the property name is null, which has to give the same result
    // and message as a bad handle.
    EXPECT_EQ(AC_EditPropertyXml(&property.record(), nullptr, &value, 1, kEditActionUpdate),
              AC_RESULT_INVALID_PARAM);
    EXPECT_TRUE(log.Contains(L"INVALID INPUT PARAMETER"));
    EXPECT_TRUE(area.model().GetGeneral().description.empty());
}

}  // namespace
