// The "Add" and "Delete" rules: run directly over the fixture sections with
// exact output per edit, the edited section read back through the "Get"
// rules (and an added entry edited by its "Update" rule), the requests that
// must change nothing, the channel the generator's reader reads, and the
// additions and deletions through the edit entry points on read-write areas.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "NOXAccessor/Edits/AcquisitionSync.h"
#include "NOXAccessor/Edits/AreaPropertyAdd.h"
#include "NOXAccessor/Edits/EditSteps.h"
#include "NOXAccessor/Edits/StoredEdits.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "NOXAccessor/tests/AddDeleteRuleRows.h"
#include "NOXAccessor/tests/WriteTestSupport.h"
#include "NOXLoader/NoxSectionBodies.h"
#include "tests/support/TempDir.h"

namespace {

using namespace vordal::test;

constexpr int kFileCode = 1;  // file codes are section types + 1

void ExpectReadBacks(const RuleSection& section, const std::string& text, const std::vector<UpdateReadBack>& reads)
{
    for (const UpdateReadBack& read : reads) {
        SCOPED_TRACE(Utf16ToUtf8(read.key + L"/" + read.name));
        EXPECT_EQ(SectionReadBack(section, text, read), read.expected);
    }
}

class AddDeleteRuleTable : public ::testing::TestWithParam<AddDeleteRow> {
protected:
    // Compiled rules are cached by name; start from the embedded texts.
    void SetUp() override { ReleasePreCompiledXsltObjects(); }
};

TEST_P(AddDeleteRuleTable, WritesTheFixtureWithTheFragmentReplaced)
{
    const AddDeleteRow& row = GetParam();
    const RuleSection& section = row.section();
    std::string output;
    ASSERT_EQ(RunEditRule(row.action, section.text, row.key, row.params, row.parameter, row.values, {}, output),
              AC_RESULT_SUCCESS);
    EXPECT_EQ(output, ChangedOutput(section.text, row.changes));
    ExpectReadBacks(section, output, row.readBacks);
    if (row.update) {
        std::string updated;
        ASSERT_EQ(RunEditRule(L"Update", output, row.update->key, row.update->params, row.update->name,
                              row.update->values, {}, updated),
                  AC_RESULT_SUCCESS);
        ExpectReadBacks(section, updated, {row.update->readBack});
    }
}

INSTANTIATE_TEST_SUITE_P(AddRows, AddDeleteRuleTable, ::testing::ValuesIn(AddRows()), AddDeleteRowName);
INSTANTIATE_TEST_SUITE_P(DeleteRows, AddDeleteRuleTable, ::testing::ValuesIn(DeleteRows()), AddDeleteRowName);

// The "Add" and "Delete" rules the library carries, each named once by the
// rows and by the probes below.
TEST(AddDeleteRuleList, RowsCoverEveryRule)
{
    std::set<std::wstring> rules;
    for (const auto* rows : {&AddRows(), &DeleteRows()}) {
        for (const AddDeleteRow& row : *rows) rules.insert(RuleNameForKey(row.key, row.action));
    }
    EXPECT_EQ(rules, (std::set<std::wstring>{
                         L"AddImagingROIInfo", L"AddAcquisitionImagingROIInfo", L"AddAnalysisROIInfo",
                         L"AddAnnotationInfo@AnnotationStore", L"AddOverlayItemInfo@OverlayItem",
                         L"AddINDUSTRY_ImageProcessingInfo", L"AddBrightnessAdjustmentDetectorInfo", L"AddChannelInfo",
                         L"DeleteImagingROIList", L"DeleteAcquisitionImagingROIList", L"DeleteAnalysisROIList",
                         L"DeleteBIO_StimulationROIList", L"DeleteAnnotationList@AnnotationStore",
                         L"DeleteOverlayItemList@OverlayItem", L"DeleteINDUSTRY_ImageProcessingList",
                         L"DeleteEnabledChannelIdList", L"DeleteAcquisitionChannelIdList", L"DeleteAxes",
                         L"DeleteAcquisitionAxes", L"DeleteBrightnessAdjustmentDetectorInfo"}));
}

// An edit that must leave its section as the identity stylesheet writes it.
struct UnchangedCase {
    std::string name;
    SectionOf section;
    const wchar_t* action;
    std::wstring key;
    RuleParams params;
    std::wstring parameter;
    std::vector<RuleValue> values;
};

inline std::ostream& operator<<(std::ostream& out, const UnchangedCase& c) { return out << c.name; }

std::vector<UnchangedCase> UnchangedCases()
{
    const RuleParams topO1 = {{L"layer", L"TOP"}, {L"objectId", L"o1"}};
    std::vector<UnchangedCase> cases = {
        // An add of an id that is there: an appended twin would be shadowed
        // by the first entry in every read and update.
        {"ExistingImagingRegion", LsmRuleSection, L"Add", L"ImagingROIInfo", {{L"roiId", L"1"}}, L"", {}},
        {"ExistingImagingRegionOfTheSameNumber", LsmRuleSection, L"Add", L"ImagingROIInfo", {{L"roiId", L"01"}}, L"", {}},
        {"ExistingBackgroundRegion", CameraRuleSection, L"Add", L"ImagingROIInfo", {{L"roiId", L"-1"}}, L"", {}},
        {"ExistingAcquisitionRegion", LsmRuleSection, L"Add", L"AcquisitionImagingROIInfo", {{L"roiId", L"1"}}, L"", {}},
        {"ExistingAnalysisRegion", LsmRuleSection, L"Add", L"AnalysisROIInfo", {{L"roiId", L"3"}}, L"", {}},
        {"ExistingAnnotation", AnnotationRuleSection, L"Add", L"AnnotationInfo", {{L"objectId", L"t1"}}, L"", {}},
        {"ExistingColorBar", AnnotationRuleSection, L"Add", L"AnnotationInfo", {{L"objectId", L"b1"}}, L"", {}},
        {"ExistingTopLayerItem", OverlayRuleSection, L"Add", L"OverlayItemInfo", topO1, L"", {}},
        {"ExistingMiddleLayerItem", OverlayRuleSection, L"Add", L"OverlayItemInfo", {{L"objectId", L"o3"}}, L"", {}},
        {"ExistingProcessingEntry", CameraRuleSection, L"Add", L"INDUSTRY_ImageProcessingInfo", {{L"id", L"B1"}}, L"", {}},
        {"ExistingDetector", LsmRuleSection, L"Add", L"BrightnessAdjustmentDetectorInfo",
         {{L"zId", L"Z1"}, {L"channelId", L"A"}}, L"", {}},
        {"ExistingChannel", LsmRuleSection, L"Add", L"ChannelInfo", {{L"channelId", L"B"}}, L"", {}},
        // An add without its identifier.
        {"RegionWithoutId", LsmRuleSection, L"Add", L"ImagingROIInfo", {}, L"", {}},
        {"AnnotationWithoutId", BareAnnotationRuleSection, L"Add", L"AnnotationInfo", {}, L"", {}},
        {"OverlayItemWithoutId", BareOverlayRuleSection, L"Add", L"OverlayItemInfo", {{L"layer", L"TOP"}}, L"", {}},
        {"DetectorWithoutChannel", LsmRuleSection, L"Add", L"BrightnessAdjustmentDetectorInfo", {{L"zId", L"Z9"}}, L"",
         {}},
        // Middle-layer item "o1" is another item than the top layer's.
        {"OtherLayersItem", OverlayRuleSection, L"Delete", L"OverlayItemList", topO1, L"objectId", {S(L"o3")}},
    };
    // Each deletion with an id no entry has, with another parameter name,
    // and with no value.
    for (const AddDeleteRow& row : DeleteRows()) {
        const std::string rule = std::string("Delete") + row.name;
        cases.push_back({rule + "UnknownId", row.section, L"Delete", row.key, row.params, row.parameter, {S(L"nope")}});
        cases.push_back({rule + "OtherName", row.section, L"Delete", row.key, row.params, L"name", row.values});
        cases.push_back({rule + "NoValue", row.section, L"Delete", row.key, row.params, row.parameter, {}});
    }
    return cases;
}

class AddDeleteUnchanged : public ::testing::TestWithParam<UnchangedCase> {
protected:
    void SetUp() override { ReleasePreCompiledXsltObjects(); }
};

TEST_P(AddDeleteUnchanged, WritesTheSectionUnchanged)
{
    const UnchangedCase& c = GetParam();
    const std::string& text = c.section().text;
    std::string output;
    ASSERT_EQ(RunEditRule(c.action, text, c.key, c.params, c.parameter, c.values, {}, output), AC_RESULT_SUCCESS);
    EXPECT_EQ(output, IdentityOutput(text));
}

std::string UnchangedName(const ::testing::TestParamInfo<UnchangedCase>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Requests, AddDeleteUnchanged, ::testing::ValuesIn(UnchangedCases()), UnchangedName);

// Over the bare image-properties root the "Add" rules find no container to
// add to and the "Delete" rules nothing to leave out.
TEST(AddDeleteBareRoot, StaysTheRoot)
{
    ReleasePreCompiledXsltObjects();
    for (const auto* rows : {&AddRows(), &DeleteRows()}) {
        for (const AddDeleteRow& row : *rows) {
            if (row.section().text.find("imageProperties") == std::string::npos) continue;
            SCOPED_TRACE(row.name);
            std::string output;
            ASSERT_EQ(RunEditRule(row.action, BareLsmRoot(), row.key, row.params, row.parameter, row.values, {}, output),
                      AC_RESULT_SUCCESS);
            EXPECT_EQ(output, IdentityOutput(BareLsmRoot()));
        }
    }
}

// The channel "AddChannelInfo" appends is the one the generator adds to a
// stored section, as the generator's channel reader sees both.
TEST(AddChannelRule, AppendsTheChannelTheGeneratorAdds)
{
    ReleasePreCompiledXsltObjects();
    std::string output;
    ASSERT_EQ(RunEditRule(L"Add", LsmSection(), L"ChannelInfo", {{L"channelId", L"N"}}, L"", {}, {}, output),
              AC_RESULT_SUCCESS);
    std::string created = LsmSection();
    const CNOXXmlGenerator generator;
    generator.CreateChannel(true, "N", "", created);

    CNOXXmlGenerator fromRule;
    fromRule.ReadImageChannelInfo(output.c_str(), static_cast<int32_t>(output.size()));
    CNOXXmlGenerator fromGenerator;
    fromGenerator.ReadImageChannelInfo(created.c_str(), static_cast<int32_t>(created.size()));
    const auto& ruleChannels = *fromRule.GetChannel();
    const auto& generatorChannels = *fromGenerator.GetChannel();
    ASSERT_EQ(ruleChannels.size(), 3u);
    ASSERT_EQ(generatorChannels.size(), 3u);
    const CChannelData& added = ruleChannels.at("N");
    const CChannelData& expected = generatorChannels.at("N");
    EXPECT_EQ(added.order, expected.order);
    EXPECT_EQ(added.name, expected.name);
    EXPECT_EQ(added.lengthX, expected.lengthX);
    EXPECT_EQ(added.pixelUnitX, expected.pixelUnitX);
    EXPECT_EQ(added.pixelUnitZ, expected.pixelUnitZ);
    EXPECT_EQ(added.compression, expected.compression);
    EXPECT_EQ(added.depth, expected.depth);
    EXPECT_EQ(added.bitCount, expected.bitCount);
    EXPECT_EQ(added.colorType, expected.colorType);
    EXPECT_EQ(added.imageType, expected.imageType);
    EXPECT_EQ(added.laserDataId, expected.laserDataId);
    EXPECT_EQ(added.colorType, "GlayScale");
    EXPECT_EQ(added.imageType, "INTENSITY");
}

// ---- Deletions through the edit entry point --------------------------------

// A read-write area whose section of the row's rule is the row's text.
NoxImageSetSpec SpecWith(const AddDeleteRow& row, NOXL_SectionType type)
{
    NoxImageSetSpec spec;
    const AC_POINT size = row.section().imageSize;
    if (size.x > 0 && size.y > 0) {
        spec.width = static_cast<uint32_t>(size.x);
        spec.height = static_cast<uint32_t>(size.y);
    }
    spec.axes.clear();
    spec.extraSections[type + kFileCode] = vordal::nox::XmlBody(row.section().text);
    return spec;
}

NOXL_SectionType SectionTypeOf(const AddDeleteRow& row)
{
    NOXL_SectionType type = NOXL_SECTION_INVALID;
    EXPECT_EQ(AC_GetSectionTypeFromResourceName(RuleNameForKey(row.key, row.action).c_str(), type), AC_RESULT_SUCCESS);
    return type;
}

AC_Result Delete(const AreaProperty& property, const std::wstring& name, const std::vector<RuleValue>& values)
{
    std::vector<AC_VALUE> acValues = AcValuesOf(values);
    return _AC_DeleteProperty(&property.record(), name.c_str(), acValues.data(), static_cast<int>(acValues.size()));
}

// The stored section as a rule sees it: an annotation section with its
// colour bars in image pixels.
std::string AsRead(const AddDeleteRow& row, NOXL_SectionType type, std::string stored)
{
    if (type == NOXL_SECTION_IMAGE_ANNOTATION) {
        const AC_POINT size = row.section().imageSize;
        CNOXXmlGenerator().ConvertAnnotationToScreen(size.x, size.y, stored);
    }
    return stored;
}

// An output over the stored section before as the edit stores it (colour
// bars the edit changed converted back to colour-bar units).
std::string AsStored(const AddDeleteRow& row, NOXL_SectionType type, const std::string& before, std::string output)
{
    AC_VALUE size{};
    size.nType = AC_VT_POINT;
    size.value.point = row.section().imageSize;
    EXPECT_TRUE(ConvertXmlToFile(type, &size, before, output));
    return output;
}

std::string RuleOutput(const AddDeleteRow& row, const std::string& input, const std::vector<RuleValue>& values)
{
    std::string output;
    EXPECT_EQ(RunEditRule(row.action, input, row.key, row.params, row.parameter, values, {}, output), AC_RESULT_SUCCESS);
    return output;
}

// The acquisition counterpart of a mirrored key.
std::wstring CounterpartOf(const std::wstring& key)
{
    return key == L"EnabledChannelIdList" ? L"AcquisitionChannelIdList" : L"Acquisition" + key;
}

// The section an edit's own rule sees on the road: for a mirrored key, what
// the counterpart's rule made of it with the same request first.
std::string AfterTheMirror(const AddDeleteRow& row, const std::string& input, const std::vector<RuleValue>& values)
{
    if (!IsNeedSyncImageInfoAndAcquisition(row.key, row.action)) return input;
    std::string acquired;
    EXPECT_EQ(RunEditRule(row.action, input, CounterpartOf(row.key), row.params, row.parameter, values, {}, acquired),
              AC_RESULT_SUCCESS);
    return acquired;
}

// What a road edit reads back: a mirrored deletion also leaves the id out
// of the acquisition list, where the rule alone keeps it.
std::vector<UpdateReadBack> RoadReads(const AddDeleteRow& row)
{
    static const std::map<std::string, UpdateReadBack> mirrored = {
        {"ImagingRegion", Reads(L"AcquisitionImagingROIList", {}, L"id", {})},
        {"ImageChannel", Reads(L"AcquisitionChannelIdList", {}, L"id", Ids({L"B"}))},
    };
    if (!IsNeedSyncImageInfoAndAcquisition(row.key, row.action)) return row.readBacks;
    std::vector<UpdateReadBack> reads;
    for (const UpdateReadBack& read : row.readBacks) {
        if (read.key != CounterpartOf(row.key)) reads.push_back(read);
    }
    reads.push_back(mirrored.at(row.name));
    return reads;
}

// What a fresh property handle of the area answers.
RuleAnswer AreaAnswer(const ImageSetArea& area, const UpdateReadBack& read)
{
    const AreaProperty property(area.handle(), read.key.c_str(), read.params);
    if (property.result() != AC_RESULT_SUCCESS) {
        return Fails(property.result());
    }
    return AnswerOf(&property.record(), read.name);
}

class DeletePropertyRoad : public ::testing::TestWithParam<AddDeleteRow> {
protected:
    void SetUp() override { ReleasePreCompiledXsltObjects(); }
};

// The stored section texts around a deletion of values through the entry
// point on the area.
struct AroundTheEdit {
    std::string before;
    std::string stored;
};

AroundTheEdit DeleteOnTheArea(const ImageSetArea& area, const AddDeleteRow& row, NOXL_SectionType type,
                              const std::vector<RuleValue>& values)
{
    AroundTheEdit texts;
    EXPECT_EQ(ReadEditableSectionText(&area.area(), type, texts.before), AC_RESULT_SUCCESS);
    const AreaProperty property(area.handle(), row.key.c_str(), row.params);
    EXPECT_EQ(property.result(), AC_RESULT_SUCCESS);
    EXPECT_EQ(Delete(property, row.parameter, values), AC_RESULT_SUCCESS);
    EXPECT_EQ(ReadEditableSectionText(&area.area(), type, texts.stored), AC_RESULT_SUCCESS);
    return texts;
}

TEST_P(DeletePropertyRoad, StoresTheRulesOutputAndReadsItBack)
{
    const AddDeleteRow& row = GetParam();
    const NOXL_SectionType type = SectionTypeOf(row);
    const ImageSetArea area(SpecWith(row, type), AC_OM_READ_WRITE);
    const auto [before, stored] = DeleteOnTheArea(area, row, type, row.values);
    const std::string input = AfterTheMirror(row, AsRead(row, type, before), row.values);
    EXPECT_EQ(stored, AsStored(row, type, before, RuleOutput(row, input, row.values)));
    for (int pass = 0; pass < 2; ++pass) {
        for (const UpdateReadBack& read : RoadReads(row)) {
            SCOPED_TRACE(Utf16ToUtf8(read.key + L"/" + read.name));
            EXPECT_EQ(AreaAnswer(area, read), read.expected);
        }
    }
}

TEST_P(DeletePropertyRoad, UnknownIdStoresTheSectionUnchanged)
{
    const AddDeleteRow& row = GetParam();
    const NOXL_SectionType type = SectionTypeOf(row);
    const ImageSetArea area(SpecWith(row, type), AC_OM_READ_WRITE);
    std::vector<RuleAnswer> answers;
    for (const UpdateReadBack& read : row.readBacks) answers.push_back(AreaAnswer(area, read));
    const auto [before, stored] = DeleteOnTheArea(area, row, type, {S(L"nope")});
    for (size_t i = 0; i < answers.size(); ++i) {
        EXPECT_EQ(AreaAnswer(area, row.readBacks[i]), answers[i]) << Utf16ToUtf8(row.readBacks[i].key);
    }
    EXPECT_EQ(stored, AsStored(row, type, before, IdentityOutput(AsRead(row, type, before))));
}

// Saved with close mode 1, the deletion reads back from the file opened
// for reading, plain and forced.
TEST_P(DeletePropertyRoad, ReadsBackAfterSavingAndReopening)
{
    const AddDeleteRow& row = GetParam();
    const TempDir dir;
    const std::filesystem::path path = dir / "edit.nox";
    WriteImageSet(path, SpecWith(row, SectionTypeOf(row)));
    {
        StoredNoxFile file(path, AC_OM_READ_WRITE);
        {
            const AreaProperty property(&file.area(), row.key.c_str(), row.params);
            ASSERT_EQ(property.result(), AC_RESULT_SUCCESS);
            ASSERT_EQ(Delete(property, row.parameter, row.values), AC_RESULT_SUCCESS);
        }
        ASSERT_EQ(file.ReleaseArea(1), AC_RESULT_SUCCESS);
    }
    for (const int mode : {AC_OM_READ, AC_OM_FORCE}) {
        const ReadBack reopened(path, mode);
        ASSERT_EQ(reopened.opened(), AC_RESULT_SUCCESS);
        for (const UpdateReadBack& read : RoadReads(row)) {
            SCOPED_TRACE(Utf16ToUtf8(read.key + L"/" + read.name) + " mode " + std::to_string(mode));
            const AreaProperty property(reopened.area(), read.key.c_str(), read.params);
            ASSERT_EQ(property.result(), AC_RESULT_SUCCESS);
            EXPECT_EQ(AnswerOf(&property.record(), read.name), read.expected);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(DeleteRows, DeletePropertyRoad, ::testing::ValuesIn(DeleteRows()), AddDeleteRowName);

// ---- Additions through the edit entry point --------------------------------

// The rows of the "Add" rules; channels are added through the generator.
std::vector<AddDeleteRow> RuleAddRows()
{
    std::vector<AddDeleteRow> rows;
    for (const AddDeleteRow& row : AddRows()) {
        if (!IsDomProcessKey(row.key)) rows.push_back(row);
    }
    return rows;
}

// What the add stores over the section before: the rule's output over the
// stored text (an add moves no colour bar, so none is converted), the
// acquisition counterpart of a mirrored key added first.
std::string ExpectedAdd(const AddDeleteRow& row, const std::string& before)
{
    return RuleOutput(row, AfterTheMirror(row, before, {}), {});
}

// The key's add on the area: the result, and whether a handle came back
// (released at once).
AC_Result AddOnTheArea(AC_HAREA area, const std::wstring& key, const RuleParams& params, bool& gotHandle)
{
    const ParamList list(params);
    AC_HPROPERTY handle = nullptr;
    const AC_Result result =
        _AC_AddAreaProperty(area, key.c_str(), params.empty() ? nullptr : const_cast<AC_PARAM*>(list.get()), &handle);
    gotHandle = handle != nullptr;
    if (handle != nullptr) _AC_ReleaseProperty(handle);
    return result;
}

// Checks each read-back (and the following update's) through fresh handles.
void ExpectAreaReads(AC_HAREA area, const AddDeleteRow& row, bool updated)
{
    std::vector<UpdateReadBack> reads = row.readBacks;
    if (updated) reads.push_back(row.update->readBack);
    for (const UpdateReadBack& read : reads) {
        SCOPED_TRACE(Utf16ToUtf8(read.key + L"/" + read.name));
        const AreaProperty property(area, read.key.c_str(), read.params);
        ASSERT_EQ(property.result(), AC_RESULT_SUCCESS);
        EXPECT_EQ(AnswerOf(&property.record(), read.name), read.expected);
    }
}

class AddPropertyRoad : public ::testing::TestWithParam<AddDeleteRow> {
protected:
    void SetUp() override { ReleasePreCompiledXsltObjects(); }
};

// The add stores the rule's output, its defaults (and then one updated
// field) read back twice, and after saving with close mode 1 from the file
// opened for reading, plain and forced.
TEST_P(AddPropertyRoad, StoresTheRulesOutputAndReadsItBackAfterReopening)
{
    const AddDeleteRow& row = GetParam();
    const NOXL_SectionType type = SectionTypeOf(row);
    const TempDir dir;
    const std::filesystem::path path = dir / "add.nox";
    WriteImageSet(path, SpecWith(row, type));
    {
        StoredNoxFile file(path, AC_OM_READ_WRITE);
        std::string before;
        ASSERT_EQ(ReadEditableSectionText(&file.area(), type, before), AC_RESULT_SUCCESS);
        bool gotHandle = false;
        ASSERT_EQ(AddOnTheArea(&file.area(), row.key, row.params, gotHandle), AC_RESULT_SUCCESS);
        EXPECT_TRUE(gotHandle);
        std::string stored;
        ASSERT_EQ(ReadEditableSectionText(&file.area(), type, stored), AC_RESULT_SUCCESS);
        EXPECT_EQ(stored, ExpectedAdd(row, before));
        for (int pass = 0; pass < 2; ++pass) ExpectAreaReads(&file.area(), row, false);
        if (row.update) {
            const AreaProperty property(&file.area(), row.update->key.c_str(), row.update->params);
            ASSERT_EQ(property.result(), AC_RESULT_SUCCESS);
            std::vector<AC_VALUE> values = AcValuesOf(row.update->values);
            ASSERT_EQ(_AC_SetPropertyValue(&property.record(), row.update->name.c_str(), values.data(),
                                           static_cast<int>(values.size())),
                      AC_RESULT_SUCCESS);
            ExpectAreaReads(&file.area(), row, true);
        }
        ASSERT_EQ(file.ReleaseArea(1), AC_RESULT_SUCCESS);
    }
    for (const int mode : {AC_OM_READ, AC_OM_FORCE}) {
        SCOPED_TRACE(mode);
        const ReadBack reopened(path, mode);
        ASSERT_EQ(reopened.opened(), AC_RESULT_SUCCESS);
        ExpectAreaReads(reopened.area(), row, row.update.has_value());
    }
}

INSTANTIATE_TEST_SUITE_P(AddRows, AddPropertyRoad, ::testing::ValuesIn(RuleAddRows()), AddDeleteRowName);

// An add of an id that is there is refused with 1 and no handle, and the
// section stays byte for byte.
TEST(AddPropertyRoadRefusal, ExistingIdStoresNothing)
{
    ReleasePreCompiledXsltObjects();
    for (const UnchangedCase& c : UnchangedCases()) {
        if (c.name.rfind("Existing", 0) != 0 || IsDomProcessKey(c.key)) continue;
        SCOPED_TRACE(c.name);
        const AddDeleteRow row{c.name.c_str(), c.section, L"Add", c.key, c.params, L"", {}, {}, {}, std::nullopt};
        const NOXL_SectionType type = SectionTypeOf(row);
        const ImageSetArea area(SpecWith(row, type), AC_OM_READ_WRITE);
        std::string before;
        ASSERT_EQ(ReadEditableSectionText(&area.area(), type, before), AC_RESULT_SUCCESS);
        bool gotHandle = true;
        EXPECT_EQ(AddOnTheArea(area.handle(), c.key, c.params, gotHandle), AC_RESULT_INVALID_PARAM);
        EXPECT_FALSE(gotHandle);
        std::string after;
        ASSERT_EQ(ReadEditableSectionText(&area.area(), type, after), AC_RESULT_SUCCESS);
        EXPECT_EQ(after, before);
    }
}

}  // namespace
