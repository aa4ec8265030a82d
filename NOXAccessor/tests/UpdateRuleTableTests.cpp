// The "Update" rules of the image-properties section, run directly over the
// two fixture sections: exact output per edit, the edited value read back
// through the key's "Get" rule, and the cases that must change nothing.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "NOXAccessor/tests/UpdateRuleFixtures.h"
#include "NOXAccessor/tests/UpdateRuleRows.h"

namespace {

using namespace vordal::test;

class UpdateRuleTable : public ::testing::TestWithParam<UpdateRow> {
protected:
    // Compiled rules are cached by name; start from the embedded texts.
    void SetUp() override { ReleasePreCompiledXsltObjects(); }
};

TEST_P(UpdateRuleTable, WritesTheFixtureWithTheFragmentReplaced)
{
    const UpdateRow& row = GetParam();
    const std::string& document = row.document();
    std::string output;
    ASSERT_EQ(RunUpdateRule(document, row.key, row.params, row.parameter, row.values, row.record, output),
              AC_RESULT_SUCCESS);
    EXPECT_EQ(output, ChangedOutput(document, row.changes));
    if (row.readBack) {
        EXPECT_EQ(ReadBackAnswer(output, *row.readBack), row.readBack->expected);
    }
}

INSTANTIATE_TEST_SUITE_P(UpdateRows, UpdateRuleTable, ::testing::ValuesIn(UpdateRows()), UpdateRowName);

// One probe per rule: a request that selects an entry, one that selects
// none (empty for the rules without request parameters) and a parameter
// name with a value the rule takes.
struct RuleProbe {
    std::wstring key;
    RuleParams selecting;
    std::optional<RuleParams> selectingNothing;
    std::wstring parameter;
    std::vector<RuleValue> values;
    RuleParams record;
};

const std::vector<RuleProbe>& RuleProbes()
{
    const RuleParams noChannel = {{L"channelId", L"nope"}};
    const RuleParams noRoi = {{L"roiId", L"99"}};
    const RuleParams noAxis = {{L"axisName", L"TIMELAPSE"}};
    static const std::vector<RuleProbe> probes = {
        {L"ChannelInfo", {{L"channelId", L"A"}}, noChannel, L"name", {S(L"n")}, {}},
        {L"AcquisitionChannelInfo", {{L"channelId", L"A"}}, noChannel, L"name", {S(L"n")}, {}},
        {L"AxisInfo", {{L"axisName", L"ZSTACK"}}, noAxis, L"maxSize", {I(2)}, {}},
        {L"AcquisitionAxisInfo", {{L"axisName", L"ZSTACK"}}, noAxis, L"maxSize", {I(2)}, {}},
        {L"ImageSize", {}, std::nullopt, L"size", {P(1, 2)}, {}},
        {L"AcquisitionImageInfo", {{L"type", L"Galvano"}}, RuleParams{{L"type", L"Camera"}}, L"bitCount", {I(8)}, {}},
        {L"AcquireInfo", {}, std::nullopt, L"acquireMethod", {S(L"XZ")}, {}},
        {L"PixelLength", {}, std::nullopt, L"xLength", {D(1.0)}, {}},
        {L"AcquisitionPixelLength", {}, std::nullopt, L"xLength", {D(1.0)}, {}},
        {L"PixelCalibration", {}, std::nullopt, L"x", {D(1.0)}, {}},
        {L"UserPixelCalibration", {}, std::nullopt, L"x", {D(1.0)}, {}},
        {L"ObjectiveLensInfo", {}, std::nullopt, L"name", {S(L"lens")}, {}},
        {L"OpticalZoom", {}, std::nullopt, L"zoom", {D(1.0)}, {}},
        {L"XYStagePosition", {}, std::nullopt, L"position", {P(1, 2)}, {}},
        {L"SystemInfo", {}, std::nullopt, L"name", {S(L"s")}, {}},
        {L"UserComment", {}, std::nullopt, L"comment", {S(L"c")}, {}},
        {L"UpdateDataTime", {}, std::nullopt, L"dateTime", {S(L"t")}, {}},
        {L"UpdateDateTime", {}, std::nullopt, L"dataTime", {S(L"t")}, {}},
        {L"WorkInfo", {}, std::nullopt, L"name", {S(L"w")}, {}},
        {L"CameraContrastFilterInfo", {}, std::nullopt, L"value", {D(1.0)}, {}},
        {L"CameraGammaInfo", {}, std::nullopt, L"value", {D(1.0)}, {}},
        {L"CameraSharpnessFilterInfo", {}, std::nullopt, L"value", {D(1.0)}, {}},
        {L"CameraWhiteBalanceInfo", {}, std::nullopt, L"redGain", {D(1.0)}, {}},
        {L"INDUSTRY_HdrInfo", {}, std::nullopt, L"HDRMode", {S(L"Off")}, {}},
        {L"BrightnessAdjustmentDetectorInfo", {{L"zId", L"Z1"}, {L"channelId", L"A"}},
         RuleParams{{L"zId", L"Z2"}, {L"channelId", L"A"}}, L"gain", {D(1.0)}, {}},
        {L"BIO_DetectorLightPath", {{L"channelId", L"B"}}, noChannel, L"endWavelength", {D(600.0)}, {}},
        {L"SampleInfo", {}, std::nullopt, L"sex", {S(L"f")}, {}},
        {L"ScanInfo", {}, std::nullopt, L"userName", {S(L"u")}, {}},
        {L"MacroImageInfo", {}, std::nullopt, L"scanArea", {R(1, 2, 3, 4)}, RectRecord(L"1", L"2", L"3", L"4")},
        {L"AnalysisROIInfo", {{L"roiId", L"3"}}, noRoi, L"roiData", {P(1, 1)}, RoiNamesRecord(L"PointROI", L"Point")},
        {L"ImagingROIInfo", {{L"roiId", L"1"}}, noRoi, L"roiData", {P(1, 1)}, RoiNamesRecord(L"PointROI", L"Point")},
        {L"AcquisitionImagingROIInfo", {{L"roiId", L"1"}}, noRoi, L"roiData", {P(1, 1)},
         RoiNamesRecord(L"PointROI", L"Point")},
        {L"INDUSTRY_ImageProcessingInfo", {{L"id", L"a"}}, RuleParams{{L"id", L"zz"}}, L"name", {S(L"n")}, {}},
    };
    return probes;
}

// The probes name each "Update" rule of the image-properties section once.
TEST(UpdateRuleProbeList, NamesEveryRuleOnce)
{
    std::set<std::wstring> keys;
    for (const RuleProbe& probe : RuleProbes()) {
        EXPECT_TRUE(keys.insert(probe.key).second) << Utf16ToUtf8(probe.key);
    }
    EXPECT_EQ(keys.size(), 33u);
}

inline std::ostream& operator<<(std::ostream& out, const RuleProbe& probe) { return out << Utf16ToUtf8(probe.key); }

class UpdateRuleProbes : public ::testing::TestWithParam<RuleProbe> {
protected:
    void SetUp() override { ReleasePreCompiledXsltObjects(); }
};

// Runs the rule over both fixture sections; each comes out as the identity
// stylesheet writes it.
void ExpectBothUnchanged(const std::wstring& key, const RuleParams& params, const std::wstring& name,
                         const std::vector<RuleValue>& values, const RuleParams& record)
{
    for (DocumentOf document : {&LsmSection, &CameraSection}) {
        std::string output;
        ASSERT_EQ(RunUpdateRule(document(), key, params, name, values, record, output), AC_RESULT_SUCCESS);
        EXPECT_EQ(output, IdentityOutput(document()));
    }
}

TEST_P(UpdateRuleProbes, UnknownNameChangesNothing)
{
    const RuleProbe& probe = GetParam();
    ExpectBothUnchanged(probe.key, probe.selecting, L"noSuchName", probe.values, probe.record);
}

TEST_P(UpdateRuleProbes, RequestSelectingNothingChangesNothing)
{
    const RuleProbe& probe = GetParam();
    if (!probe.selectingNothing) {
        GTEST_SKIP() << "the rule reads no request parameter";
    }
    ExpectBothUnchanged(probe.key, *probe.selectingNothing, probe.parameter, probe.values, probe.record);
}

TEST_P(UpdateRuleProbes, NoValuesChangeNothing)
{
    const RuleProbe& probe = GetParam();
    ExpectBothUnchanged(probe.key, probe.selecting, probe.parameter, {}, {});
}

TEST_P(UpdateRuleProbes, BareRootStaysTheRoot)
{
    const RuleProbe& probe = GetParam();
    std::string output;
    ASSERT_EQ(RunUpdateRule(BareLsmRoot(), probe.key, probe.selecting, probe.parameter, probe.values, probe.record,
                            output),
              AC_RESULT_SUCCESS);
    EXPECT_EQ(output, IdentityOutput(BareLsmRoot()));
}

std::string ProbeName(const ::testing::TestParamInfo<RuleProbe>& info) { return Utf16ToUtf8(info.param.key); }

INSTANTIATE_TEST_SUITE_P(UpdateRules, UpdateRuleProbes, ::testing::ValuesIn(RuleProbes()), ProbeName);

}  // namespace
