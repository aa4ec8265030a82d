// The group property sets as a host reads them through an area, over the
// test format whose objects answer through the model's own handlers: for
// each set, parameters to keys and values, or to the result and the line
// logged.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "EntryPointSupport.h"
#include "PropsetSetSupport.h"

using namespace fakefmt;
using namespace ciatest;

namespace {

// Asks areas of a fake document for named property sets and compares the result code, the set
// written out as "key=value; key=value" and the logged line. Group builds an image from its
// channels and axes, FakeHandles opens one or more of them under a document, and the set is then
// asked through CheckAreaCases with a table of cases, or through AskArea where a test inspects the
// answer itself. Group and HandledDoc both clear propsetsFromTable, so the answers come from the
// model's handlers. Built sets are kept between questions on the same handles, so in the
// lookup-table test and the last test the order of the questions is part of what is checked.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Rests on the defaults of ChannelSpec. The ChannelInfo test expects them to come out as 8 bits,
// GRAYSCALE and RAW, so changing those defaults changes expected texts here.
ChannelSpec Grey8() { return ChannelSpec{}; }

// The bits parameter counts one component, while maxUsedBits covers the whole pixel: 8 gives 24,
// and 16 gives 48.
ChannelSpec Colour(PixelFrameCompressionType::E compression, uint32_t bits, uint32_t colorSpace)
{
    ChannelSpec spec;
    spec.compression = compression;
    spec.bits = bits;
    spec.components = 3;
    spec.colorSpace = colorSpace;
    spec.maxUsedBits = 3 * bits;
    return spec;
}

// One level of one tile with a tile in every frame of the channels and the
// further dimensions; sets answered by the model's handlers.
ImageSpec Group(std::vector<ChannelSpec> channels, std::vector<DimensionSpec> extra = {})
{
    ImageSpec spec = PyramidImage(256, 256, {{1, 1}});
    spec.propsetsFromTable = false;
    // The count has to be taken before the next line moves the vector away.
    spec.channels = static_cast<uint32_t>(channels.size());
    spec.perChannel = std::move(channels);
    uint32_t zs = 1;
    uint32_t ts = 1;
    for (DimensionSpec& d : extra) {
        // An even axis states its number of points, a listed one is as long as its list:
        // ListAxis(T, {0, 0.5, 2}) counts 3. Every type other than Z lands in the time count, so
        // callers pass at most one Z and one T axis.
        const uint32_t points = d.evenly ? d.count : static_cast<uint32_t>(d.points.size());
        (d.type == Z ? zs : ts) = points;
        // Moved only after its type and number of points have been read above.
        spec.dimensions.push_back(std::move(d));
    }
    // One tile for each combination, so no frame that the axes promise is left without data: one
    // channel with Z of 2 and T of 3 gets 6 tiles.
    for (uint32_t c = 0; c < spec.channels; ++c) {
        for (uint32_t z = 0; z < zs; ++z) {
            for (uint32_t t = 0; t < ts; ++t) {
                // The frame index takes Z first and the channel second, although the channel is
                // the outermost loop.
                spec.tiles.push_back({CFrameIdx(z, c, 0, t), 0, 0, 0, "tile"});
            }
        }
    }
    return spec;
}

// The same switch as in Group, for the sets answered at document level. NamesAndTimes takes this
// as its base and then sets or empties the document's times.
DocSpec HandledDoc()
{
    DocSpec doc;
    doc.propsetsFromTable = false;
    return doc;
}

using Params = HostParams::Entries;

}  // namespace

TEST(GroupSets, ChannelIdLists)
{
    FakeHandles h({Group({Grey8(), Grey8(), Grey8()})}, HandledDoc());
    AC_HAREA area = h.Area();
    // The ids come back as one comma-separated value, and the set accepts no parameter at all, not
    // even a valid channelId.
    CheckAreaCases(area, L"EnabledChannelIdList",
               {
                   {"every channel in order", {}, AC_RESULT_SUCCESS, L"id=0,1,2", L""},
                   {"any parameter", {{L"channelId", L"0"}}, AC_RESULT_INVALID_PARAM, L"",
                    L"This propset function expects no params!"},
               });
    // One line serves two refusals, a wrong number of parameters and a key that differs only in
    // case.
    const std::wstring refusal = L"This propset function expects 1 param and key should be channelId only!";
    // The id is compared in its canonical decimal form: "01" and "0x1" are refused although both
    // could be read as 1. ChannelInfo below is more lenient and accepts both.
    CheckAreaCases(area, L"ImageChannelIdList",
               {
                   {"canonical id", {{L"channelId", L"1"}}, AC_RESULT_SUCCESS, L"id=1", L""},
                   {"leading zero", {{L"channelId", L"01"}}, AC_RESULT_INVALID_PARAM, L"", L""},
                   {"hexadecimal", {{L"channelId", L"0x1"}}, AC_RESULT_INVALID_PARAM, L"", L""},
                   {"no such channel", {{L"channelId", L"7"}}, AC_RESULT_INVALID_PARAM, L"", L""},
                   {"two parameters", {{L"channelId", L"1"}, {L"channelId", L"2"}}, AC_RESULT_INVALID_PARAM, L"",
                    refusal},
                   {"key in other case", {{L"channelID", L"1"}}, AC_RESULT_INVALID_PARAM, L"", refusal},
               });
}

TEST(GroupSets, ChannelInfo)
{
    // The third channel exists but has a colour space without a pixel format mapping, which lets
    // the test tell a failure on a real channel from an invalid id.
    FakeHandles h({Group({Grey8(), Colour(PixelFrameCompressionType::Jpeg, 8, ColorSpaceType::Bgr),
                          Colour(PixelFrameCompressionType::None, 8, ColorSpaceType::Hsv)})},
                  HandledDoc());
    const std::wstring grey = L"bitCount=8; colorSpace=GRAYSCALE; compression=NONE; depth=1; format=RAW; name=channel 0";
    // JPEG shows in format while compression stays NONE. The bit count is that of the whole pixel,
    // 3 components of 8 bits.
    const std::wstring bgr = L"bitCount=24; colorSpace=BGR; compression=NONE; depth=3; format=JPEG; name=channel 1";
    // The id is read as a number with C prefixes and trailing text is dropped: "0x1", "01" and
    // "1abc" all give channel 1, and "abc" gives 0. Exactly one parameter is accepted, so a
    // planeName beside a valid channelId is refused too.
    CheckAreaCases(h.Area(), L"ChannelInfo",
               {
                   {"8-bit grey raw", {{L"channelId", L"0"}}, AC_RESULT_SUCCESS, grey,
                    L"ZYG Layer 'fake image', channel 'channel 0', component format type = "
                    L"'PixelComponentFormat_UintOfAnySize'"},
                   {"JPEG blue-green-red", {{L"channelId", L"1"}}, AC_RESULT_SUCCESS, bgr, L""},
                   {"hexadecimal", {{L"channelId", L"0x1"}}, AC_RESULT_SUCCESS, bgr, L""},
                   {"octal", {{L"channelId", L"01"}}, AC_RESULT_SUCCESS, bgr, L""},
                   {"number then letters", {{L"channelId", L"1abc"}}, AC_RESULT_SUCCESS, bgr, L""},
                   {"no number reads as 0", {{L"channelId", L"abc"}}, AC_RESULT_SUCCESS, grey, L""},
                   {"HSV", {{L"channelId", L"2"}}, AC_RESULT_FAILURE, L"", L"error: unhandled pixel format type!"},
                   {"no such channel", {{L"channelId", L"7"}}, AC_RESULT_INVALID_PARAM, L"", L"Invalid channel ID!"},
                   {"no parameter", {}, AC_RESULT_INVALID_PARAM, L"", L"This propset function expects 1 param!"},
                   {"two parameters", {{L"channelId", L"0"}, {L"planeName", L"all"}}, AC_RESULT_INVALID_PARAM, L"",
                    L"This propset function expects 1 param!"},
                   {"other key", {{L"channel", L"0"}}, AC_RESULT_INVALID_PARAM, L"",
                    L"Name of the first parameter must be 'channelId'!"},
               });
}

TEST(GroupSets, AxesAndAxisInfo)
{
    const std::wstring micrometres = L"10^-6m^1";
    // Z of five planes 1.5 µm apart, one time point.
    FakeHandles zOnly({Group({Grey8()}, {EvenAxis(Z, 2, 1.5, 5, micrometres), EvenAxis(T, 4, 1, 1, L"10^0s^1")})},
                      HandledDoc());
    // An axis is listed only when it has more than one point, so T is missing here although the
    // image declares it.
    CheckAreaCases(zOnly.Area(), L"Axes", {{"Z of 5, T of 1", {}, AC_RESULT_SUCCESS, L"axisName=ZSTACK", L""}});
    // The end is the start plus one step less than the number of points: 2 + 4 * 1.5 = 8. Z keeps
    // its stored units, while T is turned from seconds into milliseconds, so a start of 4 becomes
    // 4000. With a single point the end equals the start, yet the step of 1000 is still reported.
    CheckAreaCases(zOnly.Area(), L"AxisInfo",
               {
                   {"ZSTACK", {{L"axisName", L"ZSTACK"}}, AC_RESULT_SUCCESS,
                    L"end=8; maxSize=5; start=2; step=1.5; units=10^-6m^1",
                    L"Note: We return 0 for Step in case of a dimension that has frames unevenly spaced w.r.t. its "
                    L"axis."},
                   // All dimensions, not only the significant ones.
                   {"T of one point", {{L"axisName", L"TIMELAPSE"}}, AC_RESULT_SUCCESS,
                    L"end=4000; maxSize=1; start=4000; step=1000; units=10^-3s^1", L""},
                   {"LAMBDA absent", {{L"axisName", L"LAMBDA"}}, AC_RESULT_INVALID_PARAM, L"",
                    L"The dimension specified is not applicable for this image!"},
                   {"lower case", {{L"axisName", L"zstack"}}, AC_RESULT_INVALID_PARAM, L"",
                    L"Valid axis names are TIMELAPSE, ZSTACK, LAMBDA"},
                   {"other key", {{L"axis", L"ZSTACK"}}, AC_RESULT_INVALID_PARAM, L"",
                    L"Expected name of 1 param is 'axisName'!"},
                   {"no parameter", {}, AC_RESULT_FAILURE, L"", L""},
               });

    // Z and T of several points; T held in seconds, answered in
    // milliseconds.
    FakeHandles zAndT({Group({Grey8()}, {EvenAxis(Z, 0, 1, 2, micrometres), EvenAxis(T, 0, 0.5, 3, L"10^0s^1")})},
                      HandledDoc());
    // Z is named before T, the order in which the two were also added to the image.
    CheckAreaCases(zAndT.Area(), L"Axes", {{"Z and T", {}, AC_RESULT_SUCCESS, L"axisName=ZSTACK,TIMELAPSE", L""}});
    // Steps of 0.5 s become 500, and the third point lies at 2 * 500 = 1000.
    CheckAreaCases(zAndT.Area(), L"AxisInfo",
               {{"0, 0.5, 1 s", {{L"axisName", L"TIMELAPSE"}}, AC_RESULT_SUCCESS,
                 L"end=1000; maxSize=3; start=0; step=500; units=10^-3s^1", L""}});

    FakeHandles uneven({Group({Grey8()}, {ListAxis(T, {0, 0.5, 2}, L"10^0s^1")})}, HandledDoc());
    // With uneven points the end is the last listed one, 2 s or 2000, and a step of 0 tells the
    // host that no single spacing exists.
    CheckAreaCases(uneven.Area(), L"AxisInfo",
               {{"uneven", {{L"axisName", L"TIMELAPSE"}}, AC_RESULT_SUCCESS,
                 L"end=2000; maxSize=3; start=0; step=0; units=10^-3s^1", L""}});

    FakeHandles flat({Group({Grey8()})}, HandledDoc());
    // Without further axes the set still succeeds and keeps its key, with an empty value.
    CheckAreaCases(flat.Area(), L"Axes", {{"X and Y only", {}, AC_RESULT_SUCCESS, L"axisName=", L""}});
}

TEST(GroupSets, ObjectiveLensStageAndWork)
{
    // Keys come out in alphabetical order, so wd is last and each case only has to append its
    // value.
    const std::wstring lens = L"immersion=Air; magnification=20; na=0.8; name=fake lens; refraction=1; wd=";
    // The working distance is answered in millimetres: 280 micrometres give 0.28. An unknown
    // distance reads as 0 and leaves the set usable, whereas a missing lens makes the whole set
    // not found.
    const struct {
        const char* name;
        double wd;
        std::wstring wdUnits;
        bool hasLens;
        AC_Result result;
        std::wstring text;
    } lenses[] = {
        {"working distance in micrometres", 280, L"10^-6m^1", true, AC_RESULT_SUCCESS, lens + L"0.28"},
        {"no working distance", 0, L"", true, AC_RESULT_SUCCESS, lens + L"0"},
        {"no lens", 0, L"", false, AC_RESULT_PROPERTY_NOT_FOUND, L""},
    };
    for (const auto& c : lenses) {
        SCOPED_TRACE(c.name);
        ImageSpec spec = Group({Grey8()});
        spec.texts.hasLens = c.hasLens;
        spec.texts.lensWorkingDistance = c.wd;
        spec.texts.lensWorkingDistanceUnits = c.wdUnits;
        FakeHandles h({spec}, HandledDoc());
        const Asked asked = AskArea(h.Area(), L"ObjectiveLensInfo", {});
        EXPECT_EQ(asked.result, c.result);
        EXPECT_EQ(asked.text, c.text);
    }

    // Positions are answered as whole nanometres: 12345.6 micrometres * 1000 = 12345600. Halves go
    // towards positive infinity, so -0.5 gives 0 and 1.5 gives 2. A value that is unknown or too
    // large after conversion is not found, but one stored at the bound itself ends in a general
    // failure.
    const struct {
        const char* name;
        double x;
        double y;
        std::wstring units;
        AC_Result result;
        std::wstring text;
    } stages[] = {
        {"micrometres to nanometres", 12345.6, -250.25, L"10^-6m^1", AC_RESULT_SUCCESS,
         L"position=(12345600,-250250)"},
        {"halves round up", -0.5, 1.5, L"10^-9m^1", AC_RESULT_SUCCESS, L"position=(0,2)"},
        {"not known", kNaN, kNaN, L"", AC_RESULT_PROPERTY_NOT_FOUND, L""},
        // 3e9 nm does not fit a point.
        {"beyond a point's range", 3e6, 0, L"10^-6m^1", AC_RESULT_PROPERTY_NOT_FOUND, L""},
        {"below a point's range", 0, -3e6, L"10^-6m^1", AC_RESULT_PROPERTY_NOT_FOUND, L""},
        // The stored value is bounded before its conversion.
        {"stored value at the bound", 2147483647.0, 0, L"10^-9m^1", AC_RESULT_FAILURE, L""},
    };
    for (const auto& c : stages) {
        SCOPED_TRACE(c.name);
        ImageSpec spec = Group({Grey8()});
        spec.texts.stageX = c.x;
        spec.texts.stageY = c.y;
        spec.texts.stageXUnits = c.units;
        spec.texts.stageYUnits = c.units;
        FakeHandles h({spec}, HandledDoc());
        const Asked asked = AskArea(h.Area(), L"XYStagePosition", {});
        EXPECT_EQ(asked.result, c.result);
        EXPECT_EQ(asked.text, c.text);
    }

    ImageSpec experimentOnly = Group({Grey8()});
    experimentOnly.texts.experimentName = L"experiment";
    // A reset text is absent and its key is left out of the set. An empty text, as in the second
    // image below, keeps its key with nothing after the equals sign.
    experimentOnly.texts.sampleName.reset();
    experimentOnly.texts.sampleDescription.reset();
    ImageSpec all = Group({Grey8()});
    all.texts.sampleDescription = L"";
    // Copied after the sample texts were reset, so dropping the experiment name leaves no text at
    // all.
    ImageSpec none = experimentOnly;
    none.texts.experimentName.reset();
    FakeHandles h({experimentOnly, all, none}, HandledDoc());
    EXPECT_EQ(AskArea(h.Area(0, 0, 0), L"WorkInfo", {}).text, L"name=experiment");
    EXPECT_EQ(AskArea(h.Area(0, 0, 1), L"WorkInfo", {}).text, L"name=fake; sampleComment=; sampleName=fake");
    // Having nothing to report is a success with an empty set here, unlike the lens and the stage
    // position, which answer not found.
    const Asked empty = AskArea(h.Area(0, 0, 2), L"WorkInfo", {});
    EXPECT_EQ(empty.result, AC_RESULT_SUCCESS);
    EXPECT_EQ(empty.text, L"");
}

TEST(GroupSets, LutInfo)
{
    ImageSpec spec = Group({Grey8(), Grey8(), Colour(PixelFrameCompressionType::None, 8, ColorSpaceType::StandardRgb),
                            Colour(PixelFrameCompressionType::Jpeg, 8, ColorSpaceType::StandardRgb),
                            Colour(PixelFrameCompressionType::J2k, 16, ColorSpaceType::Bgr),
                            Colour(PixelFrameCompressionType::J2k, 8, ColorSpaceType::Bgr)});
    // Id 5 is left out to serve as the missing channel. Id 8 is there for "010", which is 8 when
    // read as octal.
    spec.channelIds = {0, 1, 2, 3, 4, 8};
    spec.perChannel[1].bits = 16;
    spec.perChannel[1].maxUsedBits = 16;
    // All channels share these two limits, so the text alone cannot show which channel was read.
    // The questions recorded in lutAsked do that.
    spec.texts.lutShadow = 3;
    spec.texts.lutHighlight = 200;
    FakeHandles h({spec}, HandledDoc());
    FakeImage& image = h.doc.Image(0);
    const std::wstring limits = L"highlight=200; shadow=3";
    // The depth is in bytes per component: 8-bit grey asks for 1, 16-bit grey for 2, and J2K
    // colour of 6 bytes for 6 / 3 = 2. The id must consist of digits and is read with C prefixes,
    // so "08" stops at the 8, which is no octal digit, and gives 0. Parameters may come in any
    // order, and the unknown key "type" is tolerated.
    const struct {
        const char* name;
        HostParams::Entries params;
        AC_Result result;
        // The channel and depth asked of the model.
        std::pair<int, int> asked;
    } cases[] = {
        {"8-bit grey", {{L"channelId", L"0"}, {L"planeName", L"all"}}, AC_RESULT_SUCCESS, {0, 1}},
        {"16-bit grey", {{L"planeName", L"all"}, {L"channelId", L"1"}}, AC_RESULT_SUCCESS, {1, 2}},
        {"JPEG colour per component", {{L"channelId", L"3"}}, AC_RESULT_SUCCESS, {3, 1}},
        {"6-byte J2K colour", {{L"channelId", L"4"}}, AC_RESULT_SUCCESS, {4, 2}},
        {"3-byte J2K colour", {{L"channelId", L"010"}}, AC_RESULT_SUCCESS, {8, 1}},
        {"digits read from their prefix", {{L"channelId", L"08"}, {L"type", L"x"}}, AC_RESULT_SUCCESS, {0, 1}},

        {"a later id replaces", {{L"channelId", L"1"}, {L"channelId", L"0"}}, AC_RESULT_SUCCESS, {0, 1}},
        {"other plane", {{L"channelId", L"0"}, {L"planeName", L"red"}}, AC_RESULT_PROPERTY_NOT_FOUND, {}},
        {"not only digits", {{L"channelId", L"1a"}}, AC_RESULT_INVALID_PARAM, {}},
        {"no channel", {{L"planeName", L"all"}}, AC_RESULT_INVALID_PARAM, {}},
        // Empty texts take no part in the cache key: this set is cached
        // under the key of the case above, which therefore comes first.
        {"empty id reads as channel 0", {{L"channelId", L""}, {L"planeName", L"all"}}, AC_RESULT_SUCCESS, {0, 1}},
        {"no such channel", {{L"channelId", L"5"}}, AC_RESULT_INVALID_PARAM, {}},
        {"raw 24-bit colour", {{L"channelId", L"2"}}, AC_RESULT_ILLEGAL_STATE, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied so that the record holds only this case's question. The handles are shared by
        // all cases, so a successful case whose set was already kept would leave the record empty
        // and fail below.
        image.lutAsked.clear();
        const Asked asked = AskArea(h.Area(), L"LUTInfo", c.params);
        EXPECT_EQ(asked.result, c.result);
        if (c.result == AC_RESULT_SUCCESS) {
            EXPECT_EQ(asked.text, limits);
            // A list of one pair: the model must be asked exactly once, for this channel and
            // depth. The name hides the outer answer for the rest of the block, so the text is
            // compared before it.
            const std::vector<std::pair<int, int>> asked = {c.asked};
            EXPECT_EQ(image.lutAsked, asked);
        } else {
            // A refused case has to end before the model is asked, also for the raw colour channel
            // that exists.
            EXPECT_TRUE(image.lutAsked.empty());
        }
    }
}

TEST(GroupSets, RegionLists)
{
    ImageSpec regions = Group({Grey8()});
    regions.regionList.resize(3);
    // Ids out of numeric order, so that an answer sorted by id would not pass.
    regions.regionList[0].id = 5;
    regions.regionList[1].id = 2;
    regions.regionList[2].id = 9;
    FakeHandles h({regions, Group({Grey8()})}, HandledDoc());
    CheckAreaCases(h.Area(0, 0, 0), L"AnalysisROIList",
               {
                   {"in stored order", {}, AC_RESULT_SUCCESS, L"id=5,2,9", L""},
                   {"any parameter", {{L"roiId", L"5"}}, AC_RESULT_INVALID_PARAM, L"",
                    L"This propset function expects no params!"},
               });
    CheckAreaCases(h.Area(0, 0, 1), L"AnalysisROIList", {{"no regions", {}, AC_RESULT_SUCCESS, L"id=", L""}});
    // The list is empty although this image has three regions. A parameter is answered with a
    // general failure here, not with the invalid-parameter result of AnalysisROIList.
    CheckAreaCases(h.Area(0, 0, 0), L"ImagingROIList",
               {
                   {"always empty", {}, AC_RESULT_SUCCESS, L"id=", L""},
                   {"any parameter", {{L"id", L"1"}}, AC_RESULT_FAILURE, L"", L""},
               });
    // Id 5 belongs to a region of this image, and the question fails all the same.
    CheckAreaCases(h.Area(0, 0, 0), L"ImagingROIInfo",
               {
                   {"never answered", {{L"roiId", L"5"}}, AC_RESULT_FAILURE, L"", L""},
                   {"without parameters", {}, AC_RESULT_FAILURE, L"", L""},
               });
}

TEST(GroupSets, NamesAndTimes)
{
    const std::wstring creationWarning =
        L"Warning: doc creation time not found, reporting multidim img creation time instead...";
    const std::wstring updateWarning =
        L"Warning: doc update time not found, reporting multidim img update time instead...";
    ImageSpec named = Group({Grey8()});
    named.texts.name = L"Stack A";
    // Differs from both document times below, so the answered text shows whether it came from the
    // document or from the group.
    named.texts.creationTime = L"2025-05-05T05:05:05";
    ImageSpec unnamed = named;
    unnamed.texts.name = L"";
    DocSpec withTimes = HandledDoc();
    withTimes.creationTime = L"2024-01-01T00:00:00";
    withTimes.updateTime = L"2024-02-02T00:00:00";
    DocSpec withoutTimes = HandledDoc();
    // Empty texts stand for times the document does not know, which is what sends the answer to
    // the group.
    withoutTimes.creationTime = L"";
    withoutTimes.updateTime = L"";

    FakeHandles timed({named, unnamed}, withTimes);
    CheckAreaCases(timed.Area(0, 0, 0), L"GroupName",
               {
                   {"named", {}, AC_RESULT_SUCCESS, L"name=Stack A", L""},
                   {"any parameter", {{L"id", L"1"}}, AC_RESULT_FAILURE, L"", L""},
               });
    // An empty name fails the set, although an empty sample description in WorkInfo is reported as
    // an empty value.
    CheckAreaCases(timed.Area(0, 0, 1), L"GroupName", {{"empty name", {}, AC_RESULT_FAILURE, L"", L""}});
    CheckAreaCases(timed.Area(), L"CreationDateTime",
               {{"the document's", {}, AC_RESULT_SUCCESS, L"dateTime=2024-01-01T00:00:00", L""}});
    // The update time is given under two keys, dataTime and dateTime, and a host may read either,
    // so both are expected with the same value.
    CheckAreaCases(timed.Area(), L"UpdateDateTime",
               {{"the document's", {}, AC_RESULT_SUCCESS,
                 L"dataTime=2024-02-02T00:00:00; dateTime=2024-02-02T00:00:00", L""}});

    FakeHandles untimed({named}, withoutTimes);
    CheckAreaCases(untimed.Area(), L"CreationDateTime",
               {{"the group's", {}, AC_RESULT_SUCCESS, L"dateTime=2025-05-05T05:05:05", creationWarning}});
    // The fallback for the update time is the group's creation time, again under both keys.
    CheckAreaCases(untimed.Area(), L"UpdateDateTime",
               {{"the group's creation", {}, AC_RESULT_SUCCESS,
                 L"dataTime=2025-05-05T05:05:05; dateTime=2025-05-05T05:05:05", updateWarning}});
}

TEST(GroupSets, BuiltOnceFailuresTriedAgain)
{
    // Two channels, so that the same set can be asked with a second valid parameter.
    ImageSpec spec = Group({Grey8(), Grey8()});
    spec.texts.hasLens = false;
    FakeHandles h({spec}, HandledDoc());
    FakeImage& image = h.doc.Image(0);
    AC_HAREA area = h.Area();
    // Opening the handles may already have counted calls, so everything below is measured against
    // this starting value.
    const int before = image.calls["VordaPropset_init"];
    const Asked first = AskArea(area, L"ChannelInfo", Params{{L"channelId", L"1"}});
    const Asked again = AskArea(area, L"ChannelInfo", Params{{L"channelId", L"1"}});
    // Stops the test here, since comparing the two sets means nothing if the first was not built.
    ASSERT_EQ(first.result, AC_RESULT_SUCCESS);
    // The very same set is handed out again, not an equal copy, and the counter below shows a
    // single build for the two questions.
    EXPECT_EQ(again.set, first.set);
    EXPECT_EQ(image.calls["VordaPropset_init"], before + 1);
    // Another parameter value is another set. Building it brings the counter to before + 2, which
    // the loop below starts from.
    EXPECT_NE(AskArea(area, L"ChannelInfo", Params{{L"channelId", L"0"}}).set, first.set);

    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(AskArea(area, L"ObjectiveLensInfo", {}).result, AC_RESULT_PROPERTY_NOT_FOUND);
        // Each failed attempt runs the build once more: before + 3 after the first and before + 4
        // after the second. Were the failure kept, the second round would stay at before + 3.
        EXPECT_EQ(image.calls["VordaPropset_init"], before + 2 + i);
    }
}
