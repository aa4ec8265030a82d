// Setters of general, device and acquisition records of write-mode areas:
// texts, request parameters, lists, device kinds and refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Setters/PropertySetters.h"
#include "NOXAccessor/tests/SetterTestSupport.h"

namespace {

using vordal::test::AreaProperty;
using vordal::test::Double;
using vordal::test::EditArea;
using vordal::test::FrameProperty;
using vordal::test::Integer;
using vordal::test::Point;
using vordal::test::Request;
using vordal::test::Set;
using vordal::test::SetOnArea;
using vordal::test::Text;

// Writes values through the property setters into edit areas and then reads the area's model to
// see what was stored. A property is opened by its key, with request parameters where the record
// needs them, and values go in under a parameter name. Tests that need several writes to one
// record hold an AreaProperty and call Set; the others use SetOnArea for a single write. Each test
// builds its own EditArea, so nothing carries over between tests, and refusals are checked by
// result code and often by the model staying as it was.
TEST(GeneralSetters, CommentIsStoredAsUtf8AndANullTextKeepsIt)
{
    EditArea area;
    AreaProperty property(area.handle(), L"UserComment");
    ASSERT_EQ(Set(&property.record(), L"comment", {Text(L"5 \u00b5m \u00c4")}), AC_RESULT_SUCCESS);
    // U+00B5 is stored as the bytes C2 B5 and U+00C4 as C3 84. The letter m is no hex digit, so it
    // ends the escape before it and the literal needs no split.
    EXPECT_EQ(area.model().GetGeneral().description, "5 \xc2\xb5m \xc3\x84");
    EXPECT_EQ(Set(&property.record(), L"comment", {Text(nullptr)}), AC_RESULT_SUCCESS);
    EXPECT_EQ(area.model().GetGeneral().description, "5 \xc2\xb5m \xc3\x84");
}

TEST(GeneralSetters, BothDateTimeSpellingsWrite)
{
    // Key and name are spelled differently within each pair, yet both pairs must reach the one
    // updateDateTime field. The first pair names its type so that the list's element type can be
    // deduced; the second converts to it.
    for (const auto& [key, name] : {std::pair<const wchar_t*, const wchar_t*>{L"UpdateDateTime", L"dataTime"},
                                    {L"UpdateDataTime", L"dateTime"}}) {
        SCOPED_TRACE(key);
        EditArea area;
        EXPECT_EQ(SetOnArea(area, key, {}, name, {Text(L"2026-12-17T10:00:00")}), AC_RESULT_SUCCESS);
        EXPECT_EQ(area.model().GetGeneral().updateDateTime, "2026-12-17T10:00:00");
    }
}

TEST(GeneralSetters, PixelLengthGoesToEveryTopLevelChannel)
{
    EditArea area;
    CChannelMap& channels = *area.model().GetChannel(NOX_XML_IMAGE_MAIN);
    // Indexing alone creates the three channels. Channel 3 also gets a child with length 9.0,
    // which must still be 9.0 after the write, because the setter covers the top level and does
    // not descend.
    for (const char* id : {"1", "2", "3"}) channels[id];
    (*channels["3"].elementChannels)["3a"].lengthX = 9.0;
    AreaProperty property(area.handle(), L"PixelLength");
    ASSERT_EQ(Set(&property.record(), L"xLength", {Double(0.5)}), AC_RESULT_SUCCESS);
    for (const char* id : {"1", "2", "3"}) EXPECT_EQ(channels.at(id).lengthX, 0.5) << id;
    EXPECT_EQ(channels.at("3").elementChannels->at("3a").lengthX, 9.0);
    EXPECT_EQ(Set(&property.record(), L"colour", {Double(0.7)}), AC_RESULT_UNSUPPORTED_OPERATION);

    // With no channels there is nothing to write to, and both names succeed, even colour, which
    // was refused above when channels existed. The map must stay empty, so the setter does not
    // create a channel to hold the length.
    EditArea empty;
    for (const wchar_t* name : {L"xLength", L"colour"}) {
        EXPECT_EQ(SetOnArea(empty, L"PixelLength", {}, name, {Double(0.5)}), AC_RESULT_SUCCESS) << name;
    }
    EXPECT_TRUE(empty.model().GetChannel(NOX_XML_IMAGE_MAIN)->empty());
}

TEST(GeneralSetters, BrightnessAdjustmentRecordIsKeyedByTheZNumber)
{
    EditArea area;
    EXPECT_EQ(SetOnArea(area, L"BrightnessAdjustmentDetectorInfo", {{L"zId", L"1"}}, L"hv", {Double(1.0)}),
              AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(SetOnArea(area, L"BrightnessAdjustmentDetectorInfo", {{L"zId", L"abc"}, {L"channelId", L"CH1"}},
                        L"gain", {Double(2.0)}),
              AC_RESULT_SUCCESS);
    // The Z id is read as a number for the lookup but kept as text: abc has no leading number and
    // lands under 0, while " 7x" further down lands under 7 with its blank and its x intact.
    CBrightnessAdjustmentInfo& info = area.model().GetBrightnessAdjustmentInfo(0.0);
    EXPECT_EQ(info.id, "abc");
    EXPECT_EQ(info.pmtParams.at("CH1").gain, 2.0);
    // An unknown name still records the Z id text; a known one without a
    // value changes nothing.
    EXPECT_EQ(SetOnArea(area, L"BrightnessAdjustmentLaserInfo", {{L"zId", L" 7x"}, {L"laserId", L"L"}}, L"colour",
                        {Double(1.0)}),
              AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(area.model().GetBrightnessAdjustmentInfo(7.0).id, " 7x");
    EXPECT_EQ(SetOnArea(area, L"BrightnessAdjustmentLaserInfo", {{L"zId", L"8"}, {L"laserId", L"L"}}, L"power", {}),
              AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(area.model().GetBrightnessAdjustmentInfo(8.0).id, "");
}

TEST(GeneralSetters, AcquireDeviceChoosesTheTemplatesAndTheReferenceKind)
{
    struct Case {
        const wchar_t* device;
        tagNOXW_DeviceType type;
        int32_t referenceKind;
    };
    // The match is exact: lower-case camera selects the laser-scanning type and reference kind 0,
    // just as LSM does.
    for (const Case& c : {Case{L"Camera", NOXW_DEVICE_CAMERA, 1}, Case{L"camera", NOXW_DEVICE_LSM, 0},
                          Case{L"LSM", NOXW_DEVICE_LSM, 0}}) {
        SCOPED_TRACE(c.device);
        EditArea area;
        // Starts from the opposite device type, so the check after the write can pass only if the
        // setter changed it.
        area.model().SetDeviceType(c.type == NOXW_DEVICE_LSM ? NOXW_DEVICE_CAMERA : NOXW_DEVICE_LSM);
        EXPECT_EQ(area.area().nref_lsm_or_camera, -1);
        ASSERT_EQ(SetOnArea(area, L"AcquireInfo", {}, L"acquireDevice", {Text(c.device)}), AC_RESULT_SUCCESS);
        EXPECT_EQ(area.model().GetDeviceType(), c.type);
        EXPECT_EQ(area.area().nref_lsm_or_camera, c.referenceKind);
        // The text is stored as given, even where it did not select the camera type.
        EXPECT_EQ(area.model().GetImageInfo(NOX_XML_IMAGE_MAIN).acquireDevice, Utf16ToUtf8(c.device));
    }
    EditArea area;
    // The value Camera counts only under acquireDevice. Under another name it is refused, and
    // neither the device type nor the reference kind moves.
    EXPECT_EQ(SetOnArea(area, L"AcquireInfo", {}, L"size", {Text(L"Camera")}), AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(area.model().GetDeviceType(), NOXW_DEVICE_LSM);
    EXPECT_EQ(area.area().nref_lsm_or_camera, -1);
}

TEST(GeneralSetters, ImageSizeKeepsTheOtherImageInformation)
{
    EditArea area;
    ASSERT_EQ(SetOnArea(area, L"AcquireInfo", {}, L"totalAcquireMethod", {Text(L"tiling")}), AC_RESULT_SUCCESS);
    // One point carries both measures, x to width and y to height; 32 and 16 differ so that a swap
    // would show. The acquire method written before must survive, so the setter has to update the
    // existing record and not replace it.
    ASSERT_EQ(SetOnArea(area, L"ImageSize", {}, L"size", {Point(32, 16)}), AC_RESULT_SUCCESS);
    const CImageInfoData info = area.model().GetImageInfo(NOX_XML_IMAGE_MAIN);
    EXPECT_EQ(info.width, 32);
    EXPECT_EQ(info.height, 16);
    EXPECT_EQ(info.totalAcquireMethod, "tiling");
}

TEST(GeneralSetters, CameraAutoExposureChecksTypesAndCount)
{
    struct Case {
        const wchar_t* name;
        std::vector<AC_VALUE> values;
        AC_Result expected;
    };
    // Refused rows come first and accepted ones last, since all rows write to the same record and
    // the checks after the loop read the final state. The flags take the text true but not TRUE or
    // an integer, and an unknown name gives an invalid parameter here, not an unsupported
    // operation.
    const Case cases[] = {
        {L"targetValue", {Double(3.0)}, AC_RESULT_INVALID_PARAM},
        {L"targetValue", {Integer(3), Integer(4)}, AC_RESULT_INVALID_PARAM},
        {L"targetValue", {}, AC_RESULT_INVALID_PARAM},
        {L"locked", {Text(L"TRUE")}, AC_RESULT_INVALID_PARAM},
        {L"locked", {Integer(1)}, AC_RESULT_INVALID_PARAM},
        {L"colour", {Integer(1)}, AC_RESULT_INVALID_PARAM},
        {L"targetValue", {Integer(3)}, AC_RESULT_SUCCESS},
        {L"locked", {Text(L"true")}, AC_RESULT_SUCCESS},
        {L"sflMode", {Text(L"true")}, AC_RESULT_SUCCESS},
        {L"manualExposureTime", {Double(0.25)}, AC_RESULT_SUCCESS},
        {L"exposureMode", {Text(L"AUTO")}, AC_RESULT_SUCCESS},
    };
    EditArea area;
    AreaProperty property(area.handle(), L"CameraAeInfo", {{L"channelId", L"C1"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Set(&property.record(), c.name, c.values), c.expected);
    }
    const CCameraChannelParamData& param = area.model().GetCameraChannelParams().at("C1");
    EXPECT_EQ(param.channelId, "C1");
    EXPECT_EQ(param.targetValue, 3);
    EXPECT_TRUE(param.locked);
    EXPECT_TRUE(param.sflMode);
    EXPECT_EQ(param.exposureTime, 0.25);
    // The exposure mode is read from the model itself, while the other accepted values are in the
    // entry of channel C1.
    EXPECT_EQ(area.model().strExposureMode(), "AUTO");
    EXPECT_EQ(SetOnArea(area, L"CameraAeInfo", {}, L"targetValue", {Integer(3)}), AC_RESULT_INVALID_PARAM);
}

TEST(GeneralSetters, ListParametersAccumulateAndRefuseNonTexts)
{
    EditArea area;
    AreaProperty tags(area.handle(), L"WorkTagList");
    ASSERT_EQ(Set(&tags.record(), L"tags", {Text(L"a"), Text(L"b")}), AC_RESULT_SUCCESS);
    ASSERT_EQ(Set(&tags.record(), L"tags", {Text(L"c"), Text(L"d")}), AC_RESULT_SUCCESS);
    EXPECT_EQ(area.model().GetGeneral().tags, (std::vector<std::string>{"a", "b", "c", "d"}));
    // One wrong type refuses the whole call: the text e ahead of the integer is not kept either,
    // so the list still has four tags below.
    EXPECT_EQ(Set(&tags.record(), L"tags", {Text(L"e"), Integer(5)}), AC_RESULT_INVALID_PARAM);
    // An unknown name succeeds without storing anything, and its integer is not refused.
    EXPECT_EQ(Set(&tags.record(), L"other", {Integer(5)}), AC_RESULT_SUCCESS);
    EXPECT_EQ(area.model().GetGeneral().tags.size(), 4u);

    AreaProperty ids(area.handle(), L"IdInfo");
    ASSERT_EQ(Set(&ids.record(), L"parentId", {Text(L"p1")}), AC_RESULT_SUCCESS);
    ASSERT_EQ(Set(&ids.record(), L"parentId", {Text(L"p2")}), AC_RESULT_SUCCESS);
    EXPECT_EQ(Set(&ids.record(), L"parentId", {Double(1.0)}), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(area.model().GetIdInfo().parentIds, (std::vector<std::string>{"p1", "p2"}));
}

TEST(GeneralSetters, SpecialNamesAndMissingValues)
{
    EditArea area;
    EXPECT_EQ(SetOnArea(area, L"INDUSTRY_ZoomMagnification", {}, L"zoom", {Double(2.0)}), AC_RESULT_INVALID_PARAM);
    EXPECT_FALSE(area.model().GetCameraParam().hasZoomMagnification);

    // A copy, not a reference, so it still holds the old values after the write. The aspect ratio
    // write succeeds but must leave the trimming size and the mean base alone.
    const CHdrInfoData before = area.model().GetHdrInfoData();
    EXPECT_EQ(SetOnArea(area, L"INDUSTRY_HdrInfo", {}, L"imageAspectRatio", {Double(1.5)}), AC_RESULT_SUCCESS);
    EXPECT_EQ(area.model().GetHdrInfoData().imageTrimmingSizeX, before.imageTrimmingSizeX);
    EXPECT_EQ(area.model().GetHdrInfoData().hdrMeanBase, before.hdrMeanBase);

    // A scalar without a value is refused before anything changes.
    AreaProperty system(area.handle(), L"SystemInfo");
    area.model().GetSystem().systemName = "kept";
    // A value can be missing in two ways, a null pointer with count 1 or a valid pointer with
    // count 0, and both must leave the name as kept.
    EXPECT_EQ(_AC_SetPropertyValue(&system.record(), L"name", nullptr, 1), AC_RESULT_INVALID_PARAM);
    AC_VALUE value = Text(L"new");
    EXPECT_EQ(_AC_SetPropertyValue(&system.record(), L"name", &value, 0), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(area.model().GetSystem().systemName, "kept");
    EXPECT_EQ(SetOnArea(area, L"LaserInfo", {{L"channelId", L"CH9"}}, L"power", {}), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(SetOnArea(area, L"LaserInfo", {}, L"power", {Double(1.0)}), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(SetOnArea(area, L"SampleInfo", {}, L"manualBarcodeIdInput", {}), AC_RESULT_INVALID_PARAM);
    EXPECT_TRUE(area.model().GetSampleInfo().manualBarcodeIdInput.empty());
    // An integer is stored here as a text: 1 becomes true and 2 becomes false, so being nonzero is
    // not enough.
    EXPECT_EQ(SetOnArea(area, L"SampleInfo", {}, L"manualBarcodeIdInput", {Integer(1)}), AC_RESULT_SUCCESS);
    EXPECT_EQ(area.model().GetSampleInfo().manualBarcodeIdInput, "true");
    EXPECT_EQ(SetOnArea(area, L"SampleInfo", {}, L"manualBarcodeIdInput", {Integer(2)}), AC_RESULT_SUCCESS);
    EXPECT_EQ(area.model().GetSampleInfo().manualBarcodeIdInput, "false");
}

TEST(GeneralSetters, AxisPositionNeedsAFrameHandle)
{
    EditArea area;
    // The position belongs to a frame, so a property opened on the area fails even with the axis
    // named. The same write succeeds below through a property opened with a frame key.
    EXPECT_EQ(SetOnArea(area, L"AxisPosition", {{L"axisName", L"ZSTACK"}}, L"position", {Double(1.0)}),
              AC_RESULT_FAILURE);
    FrameProperty property(area.area(), L"AxisPosition", L"z002_0_1", {{L"axisName", L"ZSTACK"}});
    EXPECT_EQ(Set(property.handle(), L"position", {Double(4.0)}), AC_RESULT_SUCCESS);
    EXPECT_EQ(Set(property.handle(), L"start", {Double(4.0)}), AC_RESULT_UNSUPPORTED_OPERATION);
    // Still 4.0 after the refused write to start, and stored under the frame key and then the axis
    // name.
    EXPECT_EQ(area.model().GetFrameData("z002_0_1").axisPositions.at("ZSTACK"), 4.0);
    // Without an axis name there is no entry to write to, so even a frame property refuses the
    // position.
    FrameProperty noAxis(area.area(), L"AxisPosition", L"z002_0_1", {});
    EXPECT_EQ(Set(noAxis.handle(), L"position", {Double(5.0)}), AC_RESULT_INVALID_PARAM);
}

}  // namespace
