// The "Update" rules of the image-properties section, run directly over the
// two fixture sections: exact output per edit, the edited value read back
// through the key's "Get" rule, and the cases that must change nothing.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "NOXAccessor/tests/UpdateRuleFixtures.h"
#include "NOXAccessor/tests/UpdateRuleProbes.h"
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

// The probes name each "Update" rule of the image-properties section once.
TEST(UpdateRuleProbeList, NamesEveryRuleOnce)
{
    std::set<std::wstring> keys;
    for (const RuleProbe& probe : RuleProbes()) {
        EXPECT_TRUE(keys.insert(probe.key).second) << Utf16ToUtf8(probe.key);
    }
    EXPECT_EQ(keys.size(), 33u);
}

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

INSTANTIATE_TEST_SUITE_P(UpdateRules, UpdateRuleProbes, ::testing::ValuesIn(RuleProbes()), RuleProbeName);

}  // namespace
