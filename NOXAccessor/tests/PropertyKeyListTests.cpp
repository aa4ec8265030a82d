// Parameter names of property handles: the keys of a rule result, or the
// fixed names per property key for handles answered by the metadata model.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/tests/PropertyTestSupport.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "tests/support/LogCapture.h"

namespace {

using vordal::test::LogCapture;
using vordal::test::RegisteredProperty;
using vordal::test::ResultText;
using vordal::test::TestArea;

// Checks which parameter names a property handle lists and how the listing call reports sizes and
// refusals. ListAll follows the usual call order: a first call with a null buffer asks for the
// count, and a second one fills a buffer of exactly that size. The tests set up an area chain,
// register a handle for a key and compare the names or counts. Handles opened for reading without
// a result give a fixed list per key, while a handle with a result gives that result's own keys.
// Counts start at odd values such as -5 or 7, so a test can tell a written count from one left
// alone.
std::vector<std::wstring> ListAll(AC_HPROPERTY property)
{
    int needed = -5;
    EXPECT_EQ(_AC_GetPropertyKeyList(property, nullptr, 0, &needed), AC_RESULT_SUCCESS);
    std::vector<const wchar_t*> names(static_cast<size_t>(needed), nullptr);
    EXPECT_EQ(_AC_GetPropertyKeyList(property, names.data(), needed, &needed), AC_RESULT_SUCCESS);
    return std::vector<std::wstring>(names.begin(), names.end());
}

TEST(PropertyKeyList, FixedNamesWithTheTwoCallProtocol)
{
    TestArea area;
    RegisteredProperty property(area, L"ChannelInfo");
    int needed = 0;
    ASSERT_EQ(_AC_GetPropertyKeyList(property.get(), nullptr, 0, &needed), AC_RESULT_SUCCESS);
    EXPECT_EQ(needed, 10);
    std::vector<const wchar_t*> names(10, nullptr);
    // Nine slots are one too few for ten names. The call must still report the full count of 10
    // and write no name at all, not even the nine that would fit.
    EXPECT_EQ(_AC_GetPropertyKeyList(property.get(), names.data(), 9, &needed), AC_RESULT_INSUFFICIENT_BUFFER);
    EXPECT_EQ(needed, 10);
    for (const wchar_t* name : names) {
        EXPECT_EQ(name, nullptr);
    }
    EXPECT_EQ(ListAll(property.get()),
              (std::vector<std::wstring>{L"name", L"depth", L"bitCount", L"format", L"colorSpace", L"imageType",
                                         L"parent", L"order", L"compression", L"deviceName"}));
}

TEST(PropertyKeyList, RowsAsTheReaderSpellsThem)
{
    struct Case {
        const wchar_t* key;
        std::vector<std::wstring> names;
    };
    // Names are compared as exact strings, order included, so the spellings here have to match the
    // lists letter for letter. Both update keys list dateTime before dataTime.
    const Case cases[] = {
        {L"UpdateDataTime", {L"dateTime", L"dataTime"}},
        {L"UpdateDateTime", {L"dateTime", L"dataTime"}},
        {L"ReferenceImageSize", {L"size"}},
        {L"INDUSTRY_ConforcalRatio", {L"ConforcalRatio"}},
        {L"INDUSTRY_ShaddingCorrection", {L"ShaddingEnabled"}},
        {L"CameraGammaInfo", {L"value"}},
        {L"PixelCalibration", {L"x", L"y", L"z"}},
        {L"INDUSTRY_ZoomMagnification", {L"magnification"}},
    };
    TestArea area;
    for (const Case& c : cases) {
        SCOPED_TRACE(Utf16ToUtf8(c.key));
        RegisteredProperty property(area, c.key);
        EXPECT_EQ(ListAll(property.get()), c.names);
    }
}

TEST(PropertyKeyList, EveryKeyHasItsCount)
{
    // Pairs of key and expected number of names. A name added to or removed from a key's list has
    // to be matched here, because only the size query is made and the names themselves are not
    // looked at.
    const std::pair<const wchar_t*, int> counts[] = {
        {L"ImageSize", 1}, {L"ReferenceImageSize", 1}, {L"EnabledChannelIdList", 1},
        {L"ReferenceEnabledChannelIdList", 1}, {L"ImageChannelIdList", 1}, {L"ReferenceImageChannelIdList", 1},
        {L"ChannelInfo", 10}, {L"ReferenceChannelInfo", 10}, {L"Axes", 1}, {L"AxisInfo", 6}, {L"AxisPosition", 1},
        {L"AcquisitionChannelIdList", 1}, {L"AcquireInfo", 4}, {L"CreationDateTime", 1}, {L"UpdateDataTime", 2},
        {L"UpdateDateTime", 2}, {L"UserComment", 1}, {L"OpticalZoom", 1}, {L"SystemInfo", 4},
        {L"AcquisitionAxes", 1}, {L"AcquisitionAxisInfo", 4}, {L"UserPixelCalibration", 3},
        {L"PixelCalibration", 3}, {L"PixelLength", 3}, {L"ReferencePixelLength", 3}, {L"ObjectiveLensInfo", 6},
        {L"XYStagePosition", 1}, {L"LUTInfo", 12}, {L"ReferenceChannelAdditionalInfo", 2},
        {L"INDUSTRY_CameraBrightness", 1}, {L"INDUSTRY_ConforcalRatio", 1}, {L"INDUSTRY_DicInfo", 1},
        {L"INDUSTRY_BeamExpander", 1}, {L"INDUSTRY_IntensityInfo", 2}, {L"INDUSTRY_ShaddingCorrection", 1},
        {L"INDUSTRY_HeightSetting", 4}, {L"INDUSTRY_HeightImageSetting", 7}, {L"INDUSTRY_DailyCheck", 50},
        {L"CameraSharpnessFilterInfo", 1}, {L"CameraContrastFilterInfo", 1}, {L"CameraGammaInfo", 1},
        {L"CameraWhiteBalanceInfo", 4}, {L"IntegrationParam", 2}, {L"PMTInfo", 3}, {L"LaserInfo", 4},
        {L"CameraAeInfo", 9}, {L"SampleInfo", 9}, {L"ScanInfo", 4}, {L"MacroImageInfo", 3},
        {L"BIO_ExperimentInfo", 1}, {L"BIO_ImmunostainingParam", 6}, {L"BIO_FluorescentProteinParam", 5},
        {L"BIO_OtherParam", 3}, {L"WorkTagList", 1}, {L"WorkInfo", 2}, {L"IdInfo", 3}, {L"ScannerSettings", 7},
        {L"INDUSTRY_ZoomMagnification", 1},
    };
    TestArea area;
    for (const auto& [key, count] : counts) {
        SCOPED_TRACE(Utf16ToUtf8(key));
        RegisteredProperty property(area, key);
        // Reset for each key, so the count of the key before cannot pass for this one.
        int needed = 0;
        EXPECT_EQ(_AC_GetPropertyKeyList(property.get(), nullptr, 0, &needed), AC_RESULT_SUCCESS);
        EXPECT_EQ(needed, count);
    }
    // Whole keys only, case-sensitive.
    for (const wchar_t* key : {L"channelinfo", L"ChannelInfo2", L"Channel"}) {
        // Creating and registering a handle works for an unknown key too. The refusal comes only
        // from the listing call.
        RegisteredProperty property(area, key);
        int needed = 0;
        EXPECT_EQ(_AC_GetPropertyKeyList(property.get(), nullptr, 0, &needed), AC_RESULT_INVALID_PARAM);
    }
}

TEST(PropertyKeyList, DailyCheckHasFiftyNames)
{
    TestArea area;
    RegisteredProperty property(area, L"INDUSTRY_DailyCheck");
    const std::vector<std::wstring> names = ListAll(property.get());
    // Stops the test on a wrong size, since the fixed indexes below would otherwise read past the
    // end.
    ASSERT_EQ(names.size(), 50u);
    EXPECT_EQ(names.front(), L"lensTypeId");
    // The three count names sit at 2, 17 and 32, 15 apart. A name dropped or doubled between them
    // shifts the later ones and shows up here even if the total is still 50.
    EXPECT_EQ(names[2], L"xCount");
    EXPECT_EQ(names[17], L"yCount");
    EXPECT_EQ(names[32], L"zCount");
    EXPECT_EQ(names[34], L"zMode");
    EXPECT_EQ(names[35], L"zRange");
    EXPECT_EQ(names[47], L"zUserId");
    EXPECT_EQ(names.back(), L"zComment");
}

TEST(PropertyKeyList, ResultKeysInDocumentOrderWhateverTheKey)
{
    // The keys are deliberately not in alphabetical order: a sorted list would begin with alpha.
    // The alpha element has no values, yet its key is still listed.
    const std::string text = ResultText({{"zeta", {R"(xsi:type="IntValue" value="1")"}},
                                         {"alpha", {}},
                                         {"mid", {R"(xsi:type="StringValue" value="x")"}}});
    TestArea area;
    RegisteredProperty property(area, L"ChannelInfo", &text);
    // ChannelInfo has ten fixed names, but the handle carries a result, so the three keys of the
    // result are listed instead.
    EXPECT_EQ(ListAll(property.get()), (std::vector<std::wstring>{L"zeta", L"alpha", L"mid"}));

    LogCapture log;
    int needed = 0;
    const wchar_t* names[2] = {nullptr, nullptr};
    // Two slots for three names: the count comes back as 3, and the first slot stays null because
    // nothing is copied in part.
    EXPECT_EQ(_AC_GetPropertyKeyList(property.get(), names, 2, &needed), AC_RESULT_INSUFFICIENT_BUFFER);
    EXPECT_EQ(needed, 3);
    EXPECT_EQ(names[0], nullptr);
    EXPECT_TRUE(log.Contains(L"BUFFER SIZE INSUFFICIENT"));
}

TEST(PropertyKeyList, WriteModeHandlesListNothing)
{
    TestArea area(AC_OM_WRITE);
    RegisteredProperty property(area, L"ChannelInfo");
    // Starts at 7 to prove that the call writes the 0. The same key on an area opened for reading
    // gives 10.
    int needed = 7;
    EXPECT_EQ(_AC_GetPropertyKeyList(property.get(), nullptr, 0, &needed), AC_RESULT_SUCCESS);
    EXPECT_EQ(needed, 0);
}

TEST(PropertyKeyList, RefusalsAndTheIntensityNote)
{
    TestArea area;
    // This handle is properly registered. It is refused because its key has no list of names, and
    // the count keeps its 7.
    RegisteredProperty frame(area, L"FrameAdditionalData");
    {
        LogCapture log;
        int needed = 7;
        EXPECT_EQ(_AC_GetPropertyKeyList(frame.get(), nullptr, 0, &needed), AC_RESULT_INVALID_PARAM);
        EXPECT_EQ(needed, 7);
        EXPECT_TRUE(log.Contains(L"INVALID INPUT PARAMETER : PROPERTY HANDLE"));
    }
    {
        LogCapture log;
        // A valid, non-null address that was never registered as a handle, so a null check alone
        // would not catch it.
        int notAHandle = 0;
        int needed = 7;
        EXPECT_EQ(_AC_GetPropertyKeyList(&notAHandle, nullptr, 0, &needed), AC_RESULT_INVALID_PARAM);
        EXPECT_EQ(_AC_GetPropertyKeyList(nullptr, nullptr, 0, &needed), AC_RESULT_INVALID_PARAM);
        EXPECT_EQ(_AC_GetPropertyKeyList(frame.get(), nullptr, 0, nullptr), AC_RESULT_INVALID_PARAM);
        EXPECT_EQ(needed, 7);
        // Exactly one message for each of the three refused calls above.
        EXPECT_EQ(log.Count(L"INVALID INPUT PARAMETER"), 3u);
    }
    RegisteredProperty intensity(area, L"INDUSTRY_IntensityInfo");
    // A fresh capture for the one key whose successful size query is expected to leave a message
    // of its own.
    LogCapture log;
    int needed = 0;
    EXPECT_EQ(_AC_GetPropertyKeyList(intensity.get(), nullptr, 0, &needed), AC_RESULT_SUCCESS);
    EXPECT_EQ(needed, 2);
    EXPECT_TRUE(log.Contains(L"INDUSTRY_IntensityInfo returning success with size 2"));
}

}  // namespace
