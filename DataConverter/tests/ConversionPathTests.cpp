/*
 * Checks how a conversion is planned: a graph of version steps, built from stylesheet names or
 * version tables, is searched for a chain from source to target, and then each edge of that chain
 * gets one concrete pair of full versions. PlanConversion runs both phases in this order and
 * returns the result code, the version reached and the steps, which ExpectSteps compares. The
 * remaining tests cover the second phase refusing a chain, the stylesheet names that steps are
 * read from, and the built-in version table.
 */
#include "DataConverter/ConversionPath.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "DataConverter/BuiltInVersionTable.h"
#include "DataConverter/StylesheetName.h"
#include "DataConverter/tests/VersionHelpers.h"

namespace vordal::cvt {
namespace {

using test::V;

// Steps enter the graph in the order of the names, which matters because that order decides
// between chains of equal length. A name that does not parse fails the test but is skipped, so the
// rest is still planned.
StepGraph GraphOfStylesheets(const std::vector<std::wstring>& names)
{
    StepGraph graph;
    for (const std::wstring& name : names) {
        const auto step = StepOfStylesheetName(name);
        EXPECT_TRUE(step.has_value()) << std::string(name.begin(), name.end());
        if (step) graph.AddStylesheetStep(*step);
    }
    // The targets are indexed once all steps are in; a step added later would not be covered by
    // this call.
    graph.IndexTargets();
    return graph;
}

// One plug-in definition per table, as the definitions of a chain give them.
StepGraph GraphOfTables(const std::vector<std::vector<CVT_VERSION_PAIR>>& tables)
{
    StepGraph graph;
    for (size_t i = 0; i < tables.size(); ++i) {
        graph.AddDefinitionTable(i, tables[i]);
    }
    graph.IndexTargets();
    return graph;
}

// The concrete steps a plan hands to the converter, in order.
std::vector<CVT_VERSION_PAIR> Steps(const CVT_CHAIN& chain, const CVT_PAIR_MAP& pairs)
{
    std::vector<CVT_VERSION_PAIR> steps;
    // Using at() makes an edge without a pair throw, where operator[] would quietly add an empty
    // version pair.
    for (int edge : chain) steps.push_back(pairs.at(edge));
    return steps;
}

// The steps stay empty unless the search succeeds, so a failed plan is judged by its result alone.
struct Plan {
    CVT_Result result = CVT_RESULT_SUCCESS;
    CMN_VERSION_INFO target{};
    std::vector<CVT_VERSION_PAIR> steps;
};

Plan PlanConversion(const StepGraph& graph, const CMN_VERSION_INFO& from, const CMN_VERSION_INFO& to)
{
    CVT_PAIR_MAP pairs;
    CVT_CHAIN chain;
    // The target is filled by the search, so the plan must exist before it runs.
    Plan plan;
    plan.result = FindConversionPathOrLower(graph, from, to, pairs, chain, plan.target);
    if (plan.result == CVT_RESULT_SUCCESS) {
        // This phase gets the target asked for, even when the search settled on a lower one. The
        // steps are read only afterwards, since it settles the product parts of the pairs.
        EXPECT_EQ(ChooseProductVersions(graph, from, to, chain, pairs), CVT_RESULT_SUCCESS);
        plan.steps = Steps(chain, pairs);
    }
    return plan;
}

// The fatal checks leave only this helper, so the calling test goes on. The size has to match
// before the loop, which indexes both lists with one counter.
void ExpectSteps(const Plan& plan, const std::vector<CVT_VERSION_PAIR>& expected)
{
    ASSERT_EQ(plan.result, CVT_RESULT_SUCCESS);
    ASSERT_EQ(plan.steps.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(plan.steps[i].first, expected[i].first) << "step " << i;
        EXPECT_EQ(plan.steps[i].second, expected[i].second) << "step " << i;
    }
}

// The converter stylesheets the library carries.
const std::vector<std::wstring> kEmbeddedFrameSheets = {
    L"FRAME_PROPERTIES_s1_1_0_0_d1_2_0_0.xsl",
    L"FRAME_PROPERTIES_s1_2_0_0_d2_1_0_0.xsl",
};

TEST(ConversionPlan, TwoStepChainUsesTheStylesheetsOwnVersions)
{
    const Plan plan = PlanConversion(GraphOfStylesheets(kEmbeddedFrameSheets), V(1, 1), V(2, 1));
    ExpectSteps(plan, {{V(1, 1, 0, 0), V(1, 2, 0, 0)}, {V(1, 2, 0, 0), V(2, 1, 0, 0)}});
    // On an exact hit the target stays as asked for, with its product parts open, although the
    // last step ends at 2.1.0.0.
    EXPECT_EQ(plan.target, V(2, 1));
}

TEST(ConversionPlan, TargetAboveTheLastKnownFallsBackToTheHighestLowerOne)
{
    const Plan plan = PlanConversion(GraphOfStylesheets(kEmbeddedFrameSheets), V(1, 1), V(2, 2));
    ExpectSteps(plan, {{V(1, 1, 0, 0), V(1, 2, 0, 0)}, {V(1, 2, 0, 0), V(2, 1, 0, 0)}});
    // After a fallback the target is the full version of the step reached, so the product parts
    // are 0.0 here, unlike with an exact hit.
    EXPECT_EQ(plan.target, V(2, 1, 0, 0));
}

TEST(ConversionPlan, FallbackSkipsDestinationsAtOrAboveTheTarget)
{
    // 1.1 -> 1.2 -> 2.1 exists, but asking for 1.5 may only use the 1.2 step.
    const Plan plan = PlanConversion(GraphOfStylesheets(kEmbeddedFrameSheets), V(1, 1), V(1, 5));
    ExpectSteps(plan, {{V(1, 1, 0, 0), V(1, 2, 0, 0)}});
    EXPECT_EQ(plan.target, V(1, 2, 0, 0));
}

// A source has to match exactly: a step from 1.4 does not serve 1.3. A source already at the
// target has no chain either, so the plan reports no path rather than success with zero steps.
TEST(ConversionPlan, NoChainWhenNoStepStartsAtTheSource)
{
    const StepGraph graph = GraphOfStylesheets({L"IMAGE_PROPERTIES_s1_4_0_0_d2_1_0_0.xsl"});
    EXPECT_EQ(PlanConversion(graph, V(1, 3), V(2, 1)).result, CVT_RESULT_NO_CONVERSION_PATH);
    EXPECT_EQ(PlanConversion(graph, V(2, 1), V(2, 1)).result, CVT_RESULT_NO_CONVERSION_PATH);
}

TEST(ConversionPlan, ShortestChainWinsAndTheLaterOneOnATie)
{
    struct Case {
        const char* what;
        std::vector<std::wstring> sheets;
        std::vector<CVT_VERSION_PAIR> expected;
    };
    // The first two cases hold the same five sheets in different order, and the two steps over 1.5
    // win in both, so length counts before order. Order decides only in the third, where the
    // routes over 1.1 and 1.5 both take two steps and the one listed later wins.
    const std::vector<Case> cases = {
        {"three steps lose to two",
         {L"S_s1_0_0_0_d1_1_0_0.xsl", L"S_s1_1_0_0_d1_2_0_0.xsl", L"S_s1_2_0_0_d2_1_0_0.xsl",
          L"S_s1_0_0_0_d1_5_0_0.xsl", L"S_s1_5_0_0_d2_1_0_0.xsl"},
         {{V(1, 0, 0, 0), V(1, 5, 0, 0)}, {V(1, 5, 0, 0), V(2, 1, 0, 0)}}},
        {"two steps lose to three when listed first",
         {L"S_s1_0_0_0_d1_5_0_0.xsl", L"S_s1_5_0_0_d2_1_0_0.xsl", L"S_s1_0_0_0_d1_1_0_0.xsl",
          L"S_s1_1_0_0_d1_2_0_0.xsl", L"S_s1_2_0_0_d2_1_0_0.xsl"},
         {{V(1, 0, 0, 0), V(1, 5, 0, 0)}, {V(1, 5, 0, 0), V(2, 1, 0, 0)}}},
        {"equal length: the later chain",
         {L"S_s1_0_0_0_d1_1_0_0.xsl", L"S_s1_1_0_0_d2_1_0_0.xsl", L"S_s1_0_0_0_d1_5_0_0.xsl",
          L"S_s1_5_0_0_d2_1_0_0.xsl"},
         {{V(1, 0, 0, 0), V(1, 5, 0, 0)}, {V(1, 5, 0, 0), V(2, 1, 0, 0)}}},
        {"a direct step listed after a chain",
         {L"S_s1_0_0_0_d1_1_0_0.xsl", L"S_s1_1_0_0_d2_1_0_0.xsl", L"S_s1_0_0_0_d2_1_0_0.xsl"},
         {{V(1, 0, 0, 0), V(2, 1, 0, 0)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectSteps(PlanConversion(GraphOfStylesheets(c.sheets), V(1, 0), V(2, 1)), c.expected);
    }
}

TEST(ConversionPlan, StepsThatDoNotRaiseTheVersionAreNeverFollowed)
{
    // Plug-in tables that lead back and forth between 1.0 and 1.1, and one
    // that stays at 1.1: the search must end, taking only the raising step.
    const StepGraph graph = GraphOfTables({{{V(1, 0), V(1, 1)}}, {{V(1, 1), V(1, 0)}}, {{V(1, 1), V(1, 1)}}});
    const Plan fromOldest = PlanConversion(graph, V(1, 0), V(2, 1));
    ExpectSteps(fromOldest, {{V(1, 0), V(1, 1)}});
    EXPECT_EQ(fromOldest.target, V(1, 1));
    // From 1.1 the only edges lead to 1.0 and to 1.1 itself. Neither is higher, so there is not
    // even a lower target to fall back to.
    EXPECT_EQ(PlanConversion(graph, V(1, 1), V(2, 1)).result, CVT_RESULT_NO_CONVERSION_PATH);
}

// Each of the 38 versions between 1 and 40 can be in a chain or left out, which gives the 2^38
// chains, while the graph itself has only 40 * 39 / 2 = 780 steps.
TEST(ConversionPlan, DenseGraphIsPlannedQuickly)
{
    // Steps from every version to every higher one: 2^38 chains lead from
    // the lowest to the highest, so each version may be searched only once.
    std::vector<std::wstring> sheets;
    constexpr int kMajors = 40;
    for (int from = 1; from < kMajors; ++from) {
        for (int to = from + 1; to <= kMajors; ++to) {
            sheets.push_back(StylesheetName(L"S", V(from, 0, 0, 0), V(to, 0, 0, 0)));
        }
    }
    // The clock starts after the names are made, but the measured time includes parsing them and
    // building the graph.
    const auto start = std::chrono::steady_clock::now();
    const Plan plan = PlanConversion(GraphOfStylesheets(sheets), V(1, 0), V(kMajors, 0));
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
    ExpectSteps(plan, {{V(1, 0, 0, 0), V(kMajors, 0, 0, 0)}});
}

TEST(ConversionPlan, BuiltInTableStepsToTheFullDestinationVersion)
{
    std::vector<CVT_VERSION_PAIR> table;
    int count = 0;
    // Null arrays ask for the count only; it sizes both vectors before the second call fills them.
    ASSERT_EQ(BuiltInTargetVersions(nullptr, nullptr, 0, &count), CVT_RESULT_SUCCESS);
    std::vector<CMN_VERSION_INFO> sources(static_cast<size_t>(count)), destinations(static_cast<size_t>(count));
    ASSERT_EQ(BuiltInTargetVersions(sources.data(), destinations.data(), count, &count), CVT_RESULT_SUCCESS);
    for (int i = 0; i < count; ++i) table.emplace_back(sources[static_cast<size_t>(i)], destinations[static_cast<size_t>(i)]);

    const StepGraph graph = GraphOfTables({table});
    ExpectSteps(PlanConversion(graph, V(1, 3), V(2, 1)), {{V(1, 3), V(2, 1, 2, 1)}});
    // The table's sources run from 1.0 to 1.5, so 1.6 and 2.0 start no step even though both lie
    // below the target.
    EXPECT_EQ(PlanConversion(graph, V(1, 6), V(2, 1)).result, CVT_RESULT_NO_CONVERSION_PATH);
    EXPECT_EQ(PlanConversion(graph, V(2, 0), V(2, 1)).result, CVT_RESULT_NO_CONVERSION_PATH);
}

TEST(ConversionPlan, ProductVersionsOfNeighbouringStepsMustMeet)
{
    struct Case {
        const char* what;
        std::vector<std::wstring> sheets;
        CMN_VERSION_INFO to;
        std::vector<CVT_VERSION_PAIR> expected;
    };
    const std::vector<Case> cases = {
        {"the first step leads to the product the second step starts from",
         {L"S_s1_1_0_0_d1_2_1_0.xsl", L"S_s1_1_0_0_d1_2_2_0.xsl", L"S_s1_2_2_0_d2_1_0_0.xsl"},
         V(2, 1),
         {{V(1, 1, 0, 0), V(1, 2, 2, 0)}, {V(1, 2, 2, 0), V(2, 1, 0, 0)}}},
        {"the last step reaches the product asked for",
         {L"S_s1_1_0_0_d2_1_0_0.xsl", L"S_s1_1_0_0_d2_1_2_1.xsl"},
         V(2, 1, 2, 1),
         {{V(1, 1, 0, 0), V(2, 1, 2, 1)}}},
        {"without a product asked for, the first candidate",
         {L"S_s1_1_0_0_d2_1_0_0.xsl", L"S_s1_1_0_0_d2_1_2_1.xsl"},
         V(2, 1),
         {{V(1, 1, 0, 0), V(2, 1, 0, 0)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectSteps(PlanConversion(GraphOfStylesheets(c.sheets), V(1, 1), c.to), c.expected);
    }
}

TEST(ConversionPlan, MissingCandidateForAPlannedStepIsRefused)
{
    // A table whose entries lead to different destinations: the edge leads
    // to the last one, for which the first source has no candidate.
    const StepGraph graph = GraphOfTables({{{V(1, 0), V(1, 5)}, {V(1, 1), V(2, 1)}}});
    CVT_PAIR_MAP pairs;
    CVT_CHAIN chain;
    // The search alone does not notice the mismatch and has to succeed here. PlanConversion cannot
    // be used, as it expects the second phase to succeed as well.
    ASSERT_EQ(FindConversionPath(graph, V(1, 0), V(2, 1), pairs, chain), CVT_RESULT_SUCCESS);
    EXPECT_EQ(ChooseProductVersions(graph, V(1, 0), V(2, 1), chain, pairs), CVT_RESULT_INVALID_PARAM);
}

TEST(StylesheetNames, FormatAndParse)
{
    EXPECT_EQ(StylesheetName(L"FRAME_PROPERTIES", V(1, 1, 0, 0), V(1, 2, 0, 0)),
              L"FRAME_PROPERTIES_s1_1_0_0_d1_2_0_0.xsl");
    // Open product parts are written as -1, and the parser below reads them back as -1.
    EXPECT_EQ(StylesheetName(L"FRAME_PROPERTIES", V(1, 1), V(2, 1)), L"FRAME_PROPERTIES_s1_1_-1_-1_d2_1_-1_-1.xsl");

    struct Case {
        const wchar_t* name;
        bool parsed;
        CMN_VERSION_INFO from, to;
    };
    // The extension may be missing, and a number too large for 32 bits is clamped to INT32_MAX
    // rather than refused. A name without version parts, or with two numbers instead of four after
    // the d, gives no step.
    const Case cases[] = {
        {L"LUT_s1_1_0_0_d2_1_0_0.xsl", true, V(1, 1, 0, 0), V(2, 1, 0, 0)},
        {L"CHANNEL_s1_1_-1_-1_d2_1_2_1.xsl", true, V(1, 1, -1, -1), V(2, 1, 2, 1)},
        {L"X_s1_1_0_0_d2_1_0_0", true, V(1, 1, 0, 0), V(2, 1, 0, 0)},
        {L"X_s99999999999_1_0_0_d2_1_0_0.xsl", true, V(INT32_MAX, 1, 0, 0), V(2, 1, 0, 0)},
        {L"GetLUTInfo@ImageLut", false, {}, {}},
        {L"LUT_s1_1_0_0_d2_1.xsl", false, {}, {}},
    };
    for (const Case& c : cases) {
        const auto step = StepOfStylesheetName(c.name);
        ASSERT_EQ(step.has_value(), c.parsed) << std::string(c.name, c.name + wcslen(c.name));
        if (step) {
            EXPECT_EQ(step->first, c.from);
            EXPECT_EQ(step->second, c.to);
        }
    }
}

TEST(BuiltInVersionTable, SixStepsTwoPhase)
{
    int count = 0;
    EXPECT_EQ(BuiltInTargetVersions(nullptr, nullptr, 0, &count), CVT_RESULT_SUCCESS);
    EXPECT_EQ(count, 6);
    CMN_VERSION_INFO sources[6]{}, destinations[6]{};
    // A value the table would not produce, so that a write to the count during filling shows up.
    // Room for five of six entries is refused outright.
    count = 42;
    EXPECT_EQ(BuiltInTargetVersions(sources, destinations, 5, &count), CVT_RESULT_INSUFFICIENT_BUFFER);
    EXPECT_EQ(BuiltInTargetVersions(sources, destinations, 6, &count), CVT_RESULT_SUCCESS);
    EXPECT_EQ(count, 42) << "the count is not written when the arrays are filled";
    // The table lists its sources from newest to oldest.
    const int minors[] = {5, 4, 3, 2, 1, 0};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(sources[i], V(1, minors[i]));
        EXPECT_EQ(destinations[i], V(2, 1, 2, 1));
    }
}

}  // namespace
}  // namespace vordal::cvt
