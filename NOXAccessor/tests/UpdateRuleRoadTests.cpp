// The "Update" rule rows and probes over the property-edit road: each edit
// made with _AC_SetPropertyValue on a READ_WRITE open of a file holding the
// row's fixture section, the stored section compared byte for byte, the
// edited value read back on the edited area and, after saving, on fresh
// opens for reading and forced reading.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "NOXAccessor/Properties/PropertyKeyTable.h"
#include "NOXAccessor/tests/UpdateRoadMirrors.h"
#include "NOXAccessor/tests/UpdateRoadSupport.h"
#include "NOXAccessor/tests/UpdateRuleProbes.h"

namespace {

using namespace vordal::test;

// Values the host gives where the rule sees another: the dispatcher
// truncates a region's rotation to an integer.
const std::map<std::string, std::vector<RuleValue>>& HostValues()
{
    static const std::map<std::string, std::vector<RuleValue>> values = {
        {"ImagingRoiRotationAsTheDispatcherTruncatesIt", {D(12.9)}},
    };
    return values;
}

std::vector<HostCall> HostCallsOfRow(const UpdateRow& row)
{
    const auto host = HostValues().find(row.name);
    return HostCallsOf(row.parameter, host == HostValues().end() ? row.values : host->second, row.record);
}

class UpdateRuleRoad : public ::testing::TestWithParam<UpdateRow> {
protected:
    void SetUp() override { ReleasePreCompiledXsltObjects(); }
};

TEST_P(UpdateRuleRoad, StoresTheFixtureWithTheFragmentReplaced)
{
    const UpdateRow& row = GetParam();
    const RoadFile file(row.document());
    ASSERT_EQ(file.Edit(row.key, row.params, HostCallsOfRow(row)), AC_RESULT_SUCCESS);
    EXPECT_EQ(file.Stored(), ChangedOutput(row.document(), ChangesWithMirror(row)));
    if (row.readBack) {
        // A new handle's rule sees the edit, and answers as often as asked.
        const RuleAnswer first = AreaAnswer(file.area(), *row.readBack);
        EXPECT_EQ(first, row.readBack->expected);
        EXPECT_EQ(AreaAnswer(file.area(), *row.readBack), first);
    }
}

INSTANTIATE_TEST_SUITE_P(UpdateRows, UpdateRuleRoad, ::testing::ValuesIn(UpdateRows()), UpdateRowName);

// The acquisition expectations are what the counterpart's own rule makes of
// the same edit before the image-side rule runs.
TEST(UpdateRuleMirrors, AreTheCounterpartRulesOutputs)
{
    for (const auto& [name, mirror] : AcquisitionMirrors()) {
        SCOPED_TRACE(name);
        ReleasePreCompiledXsltObjects();
        const UpdateRow* row = FindUpdateRow(name);
        ASSERT_NE(row, nullptr);
        std::string acquired;
        ASSERT_EQ(RunUpdateRule(row->document(), mirror.key, mirror.params.empty() ? row->params : mirror.params,
                                row->parameter, row->values, row->record, acquired),
                  AC_RESULT_SUCCESS);
        std::string both;
        ASSERT_EQ(RunUpdateRule(acquired, row->key, row->params, row->parameter, row->values, row->record, both),
                  AC_RESULT_SUCCESS);
        EXPECT_EQ(both, ChangedOutput(row->document(), ChangesWithMirror(*row)));
    }
}

// With an image size recorded and a first imaging region of type LINE or
// POINT, a new maximum size of an axis reaches the acquisition axis as the
// image height or the pixel count; the image axis takes the size given.
TEST(UpdateRuleMirrors, AxisMaxSizeFollowsTheFirstRegionsShape)
{
    struct Case {
        const wchar_t* regionType;
        const char* acquiredSize;
    };
    const RuleParams zStack = {{L"axisName", L"ZSTACK"}};
    for (const Case& c : {Case{L"LINE", "256"}, Case{L"POINT", "131072"}}) {
        SCOPED_TRACE(Utf16ToUtf8(c.regionType));
        ReleasePreCompiledXsltObjects();
        const RoadFile file(LsmSection());
        ASSERT_EQ(file.Edit(L"ImageSize", {}, {{L"size", {P(512, 256)}}}), AC_RESULT_SUCCESS);
        ASSERT_EQ(file.Edit(L"ImagingROIInfo", {{L"roiId", L"1"}}, {{L"type", {S(c.regionType)}}}), AC_RESULT_SUCCESS);
        ASSERT_EQ(file.Edit(L"AxisInfo", zStack, {{L"maxSize", {I(1000)}}}), AC_RESULT_SUCCESS);
        EXPECT_EQ(file.Stored(),
                  ChangedOutput(LsmSection(),
                                {{"<commonparam:maxSize>5</commonparam:maxSize></commonimage:axis>",
                                  "<commonparam:maxSize>1000</commonparam:maxSize></commonimage:axis>"},
                                 {"<commonparam:maxSize>5</commonparam:maxSize><commonparam:paramName>",
                                  std::string("<commonparam:maxSize>") + c.acquiredSize +
                                      "</commonparam:maxSize><commonparam:paramName>"}}));
    }
}

// One edit per rule whose value must survive saving: read back on fresh
// opens for reading (the area's model where it answers the key) and for
// forced reading (the rule).
const std::vector<std::string>& ReopenedRowNames()
{
    static const std::vector<std::string> names = {
        "ChannelGrayscaleStoredAsGlayScale",
        "AcquisitionChannelNameInserted",
        "AxisMaxSize",
        "AcquisitionAxisStep",
        "ImageSize",
        "AcquisitionImageSizeOfTheScannerType",
        "AcquireInfoTotalMethodInserted",
        "PixelLengthInEveryImageChannel",
        "AcquisitionPixelLengthInEveryChannel",
        "PixelCalibration",
        "UserPixelCalibrationInserted",
        "ObjectiveLensImmersionInserted",
        "OpticalZoom",
        "XYStagePosition",
        "SystemVersionInserted",
        "UserCommentMarkupIsEscaped",
        "UpdateDataTimeInserted",
        "UpdateDateTimeUnderItsOtherName",
        "WorkSampleNameInserted",
        "CameraContrastFilter",
        "CameraGamma",
        "CameraSharpnessFilterInserted",
        "WhiteBalanceBlueGainInserted",
        "HdrCorrectionTypeInserted",
        "DetectorOffsetInserted",
        "LightPathStartInserted",
        "SampleManualBarcodeOneIsTrue",
        "ScanFileNameInserted",
        "MacroLabelArea",
        "AnalysisRoiPoint",
        "ImagingRoiPolygonOfACornerSetIsARectangle",
        "AcquisitionRoiTransmissivity",
        "ProcessingKeysReplacedInOrder",
    };
    return names;
}

std::vector<UpdateRow> ReopenedRows()
{
    std::vector<UpdateRow> rows;
    for (const std::string& name : ReopenedRowNames()) {
        for (const UpdateRow& row : UpdateRows()) {
            if (row.name == name) rows.push_back(row);
        }
    }
    return rows;
}

// Every rule has its reopened row, each with a read-back.
TEST(UpdateRuleReopenList, NamesOneReadBackRowPerRule)
{
    std::set<std::wstring> keys;
    for (const UpdateRow& row : ReopenedRows()) {
        EXPECT_TRUE(row.readBack.has_value()) << row.name;
        EXPECT_TRUE(keys.insert(row.key).second) << row.name;
    }
    EXPECT_EQ(ReopenedRows().size(), ReopenedRowNames().size());
    EXPECT_EQ(keys.size(), RuleProbes().size());
}

class UpdateRuleReopened : public ::testing::TestWithParam<UpdateRow> {
protected:
    void SetUp() override { ReleasePreCompiledXsltObjects(); }
};

TEST_P(UpdateRuleReopened, ReadsTheSavedValueBack)
{
    const UpdateRow& row = GetParam();
    ASSERT_TRUE(row.readBack);
    RoadFile file(row.document());
    ASSERT_EQ(file.Edit(row.key, row.params, HostCallsOfRow(row)), AC_RESULT_SUCCESS);
    file.SaveAndClose();
    for (const int mode : {AC_OM_READ, AC_OM_FORCE}) {
        SCOPED_TRACE(mode);
        const ReadBack read(file.path(), mode);
        ASSERT_EQ(read.opened(), AC_RESULT_SUCCESS);
        EXPECT_EQ(AreaAnswer(read.area(), *row.readBack), row.readBack->expected);
    }
}

INSTANTIATE_TEST_SUITE_P(UpdateRows, UpdateRuleReopened, ::testing::ValuesIn(ReopenedRows()), UpdateRowName);

// The probes over the road. A request that selects nothing succeeds and
// stores the section as the identity stylesheet writes it; so does a name
// the rule does not know, unless the key's parameter names are fixed: then
// the dispatcher refuses it (6) before anything changes. An update of an
// imaging region the section does not hold is refused (3) the same way.
class UpdateRoadProbes : public ::testing::TestWithParam<RuleProbe> {
protected:
    void SetUp() override { ReleasePreCompiledXsltObjects(); }
};

// Of the two sections, only the LSM one holds an imaging region: id 1.
bool HoldsRequestedRegion(DocumentOf document, const RuleParams& params)
{
    return document == &LsmSection && params == RuleParams{{L"roiId", L"1"}};
}

void ExpectBothUnchangedOnTheRoad(const std::wstring& key, const RuleParams& params,
                                  const std::vector<HostCall>& calls, AC_Result expected)
{
    for (DocumentOf document : {&LsmSection, &CameraSection}) {
        SCOPED_TRACE(document == &LsmSection ? "LSM section" : "camera section");
        const AC_Result answer = key == L"ImagingROIInfo" && expected == AC_RESULT_SUCCESS &&
                                         !HoldsRequestedRegion(document, params)
                                     ? AC_RESULT_PROPERTY_NOT_FOUND
                                     : expected;
        const RoadFile file(document());
        ASSERT_EQ(file.Edit(key, params, calls), answer);
        EXPECT_EQ(file.Stored(), answer == AC_RESULT_SUCCESS ? IdentityOutput(document()) : document());
    }
}

TEST_P(UpdateRoadProbes, UnknownNameChangesNothing)
{
    const RuleProbe& probe = GetParam();
    const AC_Result expected =
        FixedParameterNames(probe.key) != nullptr ? AC_RESULT_UNSUPPORTED_OPERATION : AC_RESULT_SUCCESS;
    ExpectBothUnchangedOnTheRoad(probe.key, probe.selecting, {{L"noSuchName", probe.values}}, expected);
}

TEST_P(UpdateRoadProbes, RequestSelectingNothingChangesNothing)
{
    const RuleProbe& probe = GetParam();
    if (!probe.selectingNothing) {
        GTEST_SKIP() << "the rule reads no request parameter";
    }
    ExpectBothUnchangedOnTheRoad(probe.key, *probe.selectingNothing,
                                 HostCallsOf(probe.parameter, probe.values, probe.record), AC_RESULT_SUCCESS);
}

INSTANTIATE_TEST_SUITE_P(UpdateRules, UpdateRoadProbes, ::testing::ValuesIn(RuleProbes()), RuleProbeName);

// A codec the library does not have is refused before the rule runs; the
// region set stays incomplete until its third call, and nothing is stored
// before it.
TEST(UpdateRoadRefusals, UnknownCodecAndIncompleteRegionStoreNothing)
{
    ReleasePreCompiledXsltObjects();
    const RoadFile camera(CameraSection());
    EXPECT_EQ(camera.Edit(L"ChannelInfo", {{L"channelId", L"C1"}}, {{L"compression", {S(L"LZW")}}}),
              AC_RESULT_UNSUPPORTED_COMPRESSION);
    EXPECT_EQ(camera.Stored(), CameraSection());

    const RoadFile lsm(LsmSection());
    EXPECT_EQ(lsm.Edit(L"ImagingROIInfo", {{L"roiId", L"1"}}, {{L"type", {S(L"CLIP")}}, {L"shape", {S(L"POLYGON")}}}),
              AC_RESULT_SUCCESS);
    EXPECT_EQ(lsm.Stored(), LsmSection());
}

}  // namespace
