// Stack properties for the property sets and custom data: exposure times
// from the stack, channel and frame devices, frame texts, stage position,
// work texts and display limits.
#include <cerrno>
#include <climits>
#include <cmath>

#include "ZygDeviceFixtures.h"
#include "tests/support/LogCapture.h"

using namespace vordal::zygtest;

namespace {

// The current field holds 64 bits, the deprecated one 32. The deprecated value is multiplied by
// 1000 when it is read, so 25 is reported as 25000; if both are present, the current field is
// used.
ZygField Exposure(int64_t value) { return Int64(kExposureTag, value); }
ZygField Deprecated(int32_t value) { return Int32(kExposureDeprecatedTag, value); }

// A frame whose properties hold an optical path of the devices.
ZygField FrameWithPath(std::vector<ZygField> devices)
{
    return Frame(FrameStore::TiffDirectory, 0, {FrameProps({OpticalPath(std::move(devices))})});
}

}  // namespace

TEST(ZygStackProperties, ExposureTime)
{
    // Different times per channel show which channel was asked: the answer for channel 1 has to be
    // 8 and not 7.
    const std::vector<ZygField> twoChannelsWithTimes =
        ChannelDim({ChannelWithPath(u"a", {Device(0, 0, {{Exposure(7)}})}),
                    ChannelWithPath(u"b", {Device(0, 0, {{Exposure(8)}})})});
    struct Case {
        const char* name;
        std::vector<ZygField> propsFields;
        std::vector<ZygField> children;
        uint32_t channelId;
        AC_Result result;
        std::string text;  // "" : out left as it was
        std::wstring line;
    };
    // The search goes from the stack's devices to the channel's and then to the frames'. A time at
    // stack level hides the channel times. 3,000,000 * 1000 = 3,000,000,000 does not fit a signed
    // 32-bit number, so the product has to be formed in 64 bits. Among the frames the first one
    // with an optical path settles the matter, even if it has no time and a later frame has one.
    // An unknown channel is refused even though the stack has a time that would apply.
    const Case cases[] = {
        {"stack level wins for every channel", StackPath({Device(0, 0, {{Exposure(500)}})}), twoChannelsWithTimes, 1,
         AC_RESULT_SUCCESS, "500", L""},
        {"deprecated 25", StackPath({Device(0, 0, {{Deprecated(25)}})}), {}, 0, AC_RESULT_SUCCESS, "25000", L""},
        {"deprecated 3,000,000 in 64 bits", StackPath({Device(0, 0, {{Deprecated(3000000)}})}), {}, 0,
         AC_RESULT_SUCCESS, "3000000000", L""},
        {"64-bit value beyond 32 bits", StackPath({Device(0, 0, {{Exposure(5000000000), Deprecated(1)}})}), {}, 0,
         AC_RESULT_SUCCESS, "5000000000", L""},
        {"absent subtype counts as 0", StackPath({Device(0, 20000, {{Exposure(1)}}), Device(1, std::nullopt, {{Exposure(11)}})}),
         {}, 0, AC_RESULT_SUCCESS, "11", L""},
        {"stack device without set, then the channel", StackPath({Device(0, 0, std::nullopt)}), twoChannelsWithTimes, 1,
         AC_RESULT_SUCCESS, "8", L"missing 120114 needed tag!"},
        {"default channel, then the frames", {}, {FrameWithPath({Device(0, std::nullopt, {{Deprecated(9)}})})}, 0,
         AC_RESULT_SUCCESS, "9000", L"Warning! No channel metadata present for the channel."},
        {"channel without values leaves its text", {}, ChannelDim({ChannelWithPath(u"a", {Device(0, 0, {{}})})}), 0,
         AC_RESULT_PROPERTY_NOT_FOUND, "TAG NOT FOUND", L"missing imgOpticalPath tag!"},
        {"only the first frame with a path decides", {},
         {FrameWithPath({Device(0, 0, {{}})}), FrameWithPath({Device(0, 0, {{Exposure(9)}})})}, 0,
         AC_RESULT_PROPERTY_NOT_FOUND, "", L""},
        {"stack path without devices", StackPath({}), {}, 0, AC_RESULT_PROPERTY_NOT_FOUND, "",
         L"No deviceIDs 0 tag found!"},
        {"unknown channel", StackPath({Device(0, 0, {{Exposure(500)}})}), {}, 1, AC_RESULT_INVALID_PARAM, "", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScannedStack stack(c.propsFields, c.children);
        const vordal::test::LogCapture log;
        // A marker that shows whether the call wrote anything. A failed call may still write, as
        // the "TAG NOT FOUND" case shows, so callers must go by the result and not by the text.
        std::string out = "unchanged";
        EXPECT_EQ(stack->GroupExposureTime(c.channelId, out), c.result);
        EXPECT_EQ(out, c.text.empty() ? "unchanged" : c.text);
        if (!c.line.empty()) {
            EXPECT_TRUE(log.Contains(c.line));
        }
    }
}

TEST(ZygStackProperties, ExposureWithoutStackProperties)
{
    StackSet set(OneStack({Frame(FrameStore::TiffDirectory)}));
    CZygDimMetaDatas records;
    // The channel records are gathered before the query. The answer expected below is then about
    // the missing properties and not the invalid-parameter one that an unknown channel gets.
    set[0].GetDimDataFromDimChannels(records);
    const vordal::test::LogCapture log;
    std::string out;
    EXPECT_EQ(set[0].GroupExposureTime(0, out), AC_RESULT_PROPERTY_NOT_FOUND);
    EXPECT_TRUE(log.Contains(L"missing needed multiDimImgProps tag!"));
}

TEST(ZygStackProperties, FrameTexts)
{
    struct Case {
        const char* name;
        std::vector<ZygField> propsFields;
        const wchar_t* key;
        bool answered;
        std::string text;
        std::wstring line;
    };
    // Numbers are written with up to 17 significant digits, which is why 0.1 appears as
    // 0.10000000000000001 while 0.5 stays short. Most absent fields leave the call unanswered, but
    // an absent axis is answered with X or Y and a warning. A stored axis is given as its number.
    // Keys are case-sensitive, and an unknown key is refused without a log line.
    const Case cases[] = {
        {"origin", {Doubles(2018, {0.1, 2})}, L"ZYG_GroupFrameOrigin", true, "0.10000000000000001,2", L""},
        {"scale", {Doubles(2019, {0.5, -12.25})}, L"ZYG_GroupFrameScale", true, "0.5,-12.25", L""},
        {"one-value origin", {Doubles(2018, {0.5})}, L"ZYG_GroupFrameOrigin", false, "unchanged",
         L"Warning: tag 'ImgFrameOriginRWC' is missing!"},
        {"scale absent", {}, L"ZYG_GroupFrameScale", false, "unchanged", L"Warning: tag 'ImgFrameScaleRWC' is missing!"},
        {"unit", {Text(2020, u"10^-6m^1")}, L"ZYG_GroupFrameUnit", true, "10^-6m^1", L""},
        {"y unit absent", {Text(2020, u"10^-6m^1")}, L"ZYG_GroupFrameYUnit", false, "unchanged",
         L"Warning: tag 'ImgFrameUnitYRWC' is missing!"},
        {"axis 0 absent", {}, L"ZYG_GroupAxis0", true, "X", L"Warning: tag 'ImgAxis0Meaning' is missing so returning X!"},
        {"axis 1 absent", {}, L"ZYG_GroupAxis1", true, "Y", L"Warning: tag 'ImgAxis1Meaning' is missing so returning Y!"},
        {"axis 0 stored", {Int32(2451, 4)}, L"ZYG_GroupAxis0", true, "4", L""},
        {"axis 1 stored -1", {Int32(2452, -1)}, L"ZYG_GroupAxis1", true, "-1", L""},
        {"another key", {Doubles(2018, {1, 2})}, L"ZYG_GroupFrameorigin", false, "unchanged", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScannedStack stack(c.propsFields);
        const vordal::test::LogCapture log;
        std::string out = "unchanged";
        EXPECT_EQ(stack->ImageFrameProperties(c.key, out), c.answered);
        EXPECT_EQ(out, c.text);
        if (!c.line.empty()) {
            EXPECT_TRUE(log.Contains(c.line));
        }
    }
    // The axis default needs a properties volume. Without one the call is unanswered and the text
    // stays as it was.
    StackSet bare(OneStack({Frame(FrameStore::TiffDirectory)}));
    std::string out = "unchanged";
    EXPECT_FALSE(bare[0].ImageFrameProperties(L"ZYG_GroupAxis0", out));
    EXPECT_EQ(out, "unchanged");
}

TEST(ZygStackProperties, StageAndWorkTexts)
{
    // The Y position has a unit but no value, so its two getters have to work independently: one
    // answers NaN, the other still gives the unit.
    const ZygField devPropSet = Nested(21000, RootOf({ValueUnit(21007, 12.5, u"10^-6m^1"),
                                                      ValueUnit(21008, std::nullopt, u"10^-3m^1"),
                                                      Text(0x2ACA2, u"experiment"), Text(21104, u"sample")}));
    {
        ScannedStack stack({devPropSet});
        EXPECT_EQ(stack->StageXPositionValue(), 12.5);
        EXPECT_STREQ(stack->StageXPositionUnits(), L"10^-6m^1");
        // A stale error shows that the getter resets errno. NaN together with errno 0 means that
        // the position is absent, and NaN together with ENOEXEC means that the stack has no
        // properties.
        errno = EINVAL;
        EXPECT_TRUE(std::isnan(stack->StageYPositionValue()));
        EXPECT_EQ(errno, 0);
        EXPECT_STREQ(stack->StageYPositionUnits(), L"10^-3m^1");
        EXPECT_STREQ(stack->ExperimentName(), L"experiment");
        EXPECT_STREQ(stack->SampleName(), L"sample");
        // An absent text is a null pointer, whereas an absent unit is an empty string, so callers
        // have to check the former before using it.
        EXPECT_EQ(stack->SampleDescription(), nullptr);
    }
    {
        ScannedStack stack({});
        errno = EINVAL;
        EXPECT_TRUE(std::isnan(stack->StageXPositionValue()));
        EXPECT_EQ(errno, 0);
        EXPECT_STREQ(stack->StageYPositionUnits(), L"");
        errno = EINVAL;
        EXPECT_EQ(stack->SampleName(), nullptr);
        EXPECT_EQ(errno, 0);
    }
    // A stack without a properties volume: the values returned are the same as for absent fields,
    // and for the stage getters errno makes the difference.
    StackSet bare(OneStack({Frame(FrameStore::TiffDirectory)}));
    errno = 0;
    EXPECT_TRUE(std::isnan(bare[0].StageYPositionValue()));
    EXPECT_EQ(errno, ENOEXEC);
    errno = 0;
    EXPECT_STREQ(bare[0].StageXPositionUnits(), L"");
    EXPECT_EQ(errno, ENOEXEC);
    EXPECT_EQ(bare[0].ExperimentName(), nullptr);
}

// "XYStagePosition" of a Zyg stack: its stored stage in nanometres; a
// stack without stage answers not found, one without properties a corrupt
// file.
TEST(ZygStackProperties, StagePositionSet)
{
    const ZygField stage =
        Nested(21000, RootOf({ValueUnit(21007, 12.5, u"10^-6m^1"), ValueUnit(21008, -0.003, u"10^-3m^1")}));
    ScannedStack known({stage});
    AC_HPROPERTY set = nullptr;
    ASSERT_EQ(known->VordaPropset(L"XYStagePosition", nullptr, &set), AC_RESULT_SUCCESS);
    const auto& position = static_cast<CVordaPropset*>(set)->at(L"position");
    ASSERT_EQ(position.size(), 1u);
    // Both axes are converted to nanometres, each with its own unit: 12.5 * 10^-6 m is 12500 nm,
    // and -0.003 * 10^-3 m is -3000 nm.
    EXPECT_EQ(position[0].value.point.x, 12500);
    EXPECT_EQ(position[0].value.point.y, -3000);

    ScannedStack without({});
    EXPECT_EQ(without->VordaPropset(L"XYStagePosition", nullptr, &set), AC_RESULT_PROPERTY_NOT_FOUND);
    StackSet bare(OneStack({Frame(FrameStore::TiffDirectory)}));
    EXPECT_EQ(bare[0].VordaPropset(L"XYStagePosition", nullptr, &set), AC_RESULT_FILE_CORRUPT);
}

TEST(ZygStackProperties, LutLimits)
{
    const double nan = std::nan("");
    // Builds a channel with its own display limits and a chosen second tag, which is the number
    // that is compared with the channel id.
    auto limitsChannel = [](uint32_t secondTag, std::vector<double> limits) {
        return WithSecondTag(DimChannel(4, u"c", {Doubles(2003, std::move(limits))}), secondTag);
    };
    struct Case {
        const char* name;
        std::vector<ZygField> propsFields;
        std::vector<ZygField> children;
        int channelId;
        int depth;
        bool found;
        int shadow;
        int highlight;
    };
    // Values are rounded, then the shadow is raised to at least 0 and the highlight is lowered to
    // the depth's maximum, 255 for one byte and 65535 for two: 10.5 becomes 11 and 70000.2 becomes
    // 65535. The other sides are not limited by depth, so a shadow of 1e12 ends at INT_MAX and a
    // highlight of -5 stays. A channel is matched by its second tag and not by its position, and
    // without a match the stack's own limits apply.
    const Case cases[] = {
        {"(-3.4, 300.6) depth 1", {Doubles(2003, {-3.4, 300.6})}, {}, 0, 1, true, 0, 255},
        {"(10.5, 70000.2) depth 2", {Doubles(2003, {10.5, 70000.2})}, {}, 0, 2, true, 11, 65535},
        {"(-0.4, 100)", {Doubles(2003, {-0.4, 100})}, {}, 0, 1, true, 0, 100},
        {"1e12", {Doubles(2003, {0, 1e12})}, {}, 0, 2, true, 0, 65535},
        {"shadow beyond the int range", {Doubles(2003, {1e12, -5})}, {}, 0, 2, true, INT_MAX, -5},
        {"NaN", {Doubles(2003, {nan, 100})}, {}, 0, 1, false, -7, -7},
        {"one value", {Doubles(2003, {5})}, {}, 0, 1, false, -7, -7},
        {"none", {}, {}, 0, 1, false, -7, -7},
        {"the channel with the matching second tag wins",
         {Doubles(2003, {1, 2})},
         {Dimension({limitsChannel(1, {5, 50}), limitsChannel(0, {7, 70})})},
         0,
         1,
         true,
         7,
         70},
        {"no matching second tag", {Doubles(2003, {1, 2})}, {Dimension({limitsChannel(1, {5, 50})})}, 0, 1, true, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StackSet set(OneStack(ScannedStack::Children(c.propsFields, c.children)));
        // A marker outside the expected results. Limits with a NaN or with a single value are
        // rejected as a pair, so neither output may be written.
        int shadow = -7;
        int highlight = -7;
        EXPECT_EQ(set[0].LUTInfoShadowHighlight(c.channelId, c.depth, shadow, highlight), c.found);
        EXPECT_EQ(shadow, c.shadow);
        EXPECT_EQ(highlight, c.highlight);
    }
}
