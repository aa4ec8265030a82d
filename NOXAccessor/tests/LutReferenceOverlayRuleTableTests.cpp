// The look-up-table, reference-image, annotation and overlay "Update" rules,
// run directly over small documents: exact output per edit, the edited
// value read back through the key's "Get" rule, repeated edits, and the
// requests that must change nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NOXAccessor/tests/LutReferenceOverlayRuleRows.h"

namespace {

using namespace vordal::test;

// Runs edits through RunEditRule and compares the whole output string, so an edit that touches
// anything beyond its own fragment fails. Rows from LutReferenceOverlayRows() go through the
// parameterized test, which may also read the edited section back. The plain tests cover edits
// that select nothing and edits chained through EditedInTurn, where each output becomes the next
// input. Compiled rules outlive a single test, so the fixture drops them in SetUp, and the plain
// tests that run rules call ReleasePreCompiledXsltObjects themselves before their first edit.
class LutReferenceOverlayRuleTable : public ::testing::TestWithParam<SectionUpdateRow> {
protected:
    // Compiled rules are cached by name; start from the embedded texts.
    void SetUp() override { ReleasePreCompiledXsltObjects(); }
};

TEST_P(LutReferenceOverlayRuleTable, WritesTheDocumentWithTheFragmentReplaced)
{
    const SectionUpdateRow& row = GetParam();
    // Both the edit and the expected text start from this one document. Binding to a const
    // reference works even if document() returns a temporary, which then lives to the end of the
    // test.
    const std::string& document = row.document();
    std::string output;
    // A failed rule ends the test here, so neither the comparison nor the read-back works on
    // output that was never written.
    ASSERT_EQ(RunSectionUpdate(row, document, output), AC_RESULT_SUCCESS);
    EXPECT_EQ(output, ChangedOutput(document, row.changes));
    // The read-back takes the edited output, not the row's document, and wraps it with the row's
    // body function. A property that fails to open becomes a Fails answer, so a row can expect a
    // failure as well as values.
    if (row.readBack) {
        EXPECT_EQ(SectionReadBackAnswer(output, *row.readBack), row.readBack->expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, LutReferenceOverlayRuleTable, ::testing::ValuesIn(LutReferenceOverlayRows()),
                         SectionUpdateRowName);

// Edits whose request, name or values select nothing: each document comes
// out as the identity stylesheet writes it.
struct UnchangedCase {
    // Shown through SCOPED_TRACE: the cases share one test, so this label is what tells a failing
    // one apart.
    const char* what;
    DocumentOf document;
    std::wstring key;
    RuleParams params;
    std::wstring parameter;
    std::vector<RuleValue> values;
};

TEST(LutReferenceOverlayRules, RequestsSelectingNothingChangeNothing)
{
    // These parameters do select something: the tests further down edit the same documents with
    // them. A case that uses them therefore stays unchanged because of its key, name or values,
    // not its selection.
    const RuleParams red = {{L"channelId", L"CH1"}, {L"planeName", L"red"}};
    const RuleParams top = {{L"layer", L"TOP"}, {L"objectId", L"o1"}};
    // Cases differ from a working edit in the name, the selected object or the value list, or use
    // a document that has only its root. The reference LUT case for highlightHighResolutionPercent
    // shows that the key matters too: the same name, plane and document under LUTInfo do change
    // the output.
    const UnchangedCase cases[] = {
        {"LUT unknown name", Ch1Lut, L"LUTInfo", red, L"colour", {D(1.0)}},
        {"LUT unknown plane", Ch1Lut, L"LUTInfo", {{L"channelId", L"CH1"}, {L"planeName", L"purple"}}, L"gamma",
         {D(1.0)}},
        {"LUT no values", Ch1Lut, L"LUTInfo", red, L"gamma", {}},
        {"reference LUT id", Ch1Lut, L"ReferenceLUTInfo", red, L"id", {S(L"x")}},
        {"reference LUT high resolution", Ch1Lut, L"ReferenceLUTInfo", red, L"highlightHighResolutionPercent",
         {D(1.0)}},
        {"reference channel unknown name", ReferenceText<kLsmChannel1>, L"ReferenceChannelInfo",
         {{L"channelId", L"1_ref"}}, L"colour", {S(L"x")}},
        {"reference channel parent", ReferenceText<kLsmChannel1>, L"ReferenceChannelInfo", {{L"channelId", L"1_ref"}},
         L"parent", {S(L"2")}},
        {"reference definition without channel id", ReferenceText<kLsmDefinition1>, L"ReferenceChannelInfo", {},
         L"depth", {I(3)}},
        {"reference channel no values", ReferenceText<kLsmChannel1>, L"ReferenceChannelInfo",
         {{L"channelId", L"1_ref"}}, L"name", {}},
        {"reference length unknown name", ReferenceText<kLsmChannel1>, L"ReferencePixelLength", {}, L"length",
         {D(1.0)}},
        {"reference offset unknown name", ReferenceText<kCameraChannel3>, L"ReferenceChannelAdditionalInfo",
         {{L"channelId", L"3_ref"}}, L"offset", {I(1)}},
        {"reference size unknown name", ReferenceText<kLsmDefinition1>, L"ReferenceImageSize", {}, L"width",
         {I(1)}},
        {"annotation unknown name", AnnotationSection, L"AnnotationInfo", {{L"objectId", L"a4"}}, L"colour",
         {S(L"x")}},
        {"annotation unknown object", AnnotationSection, L"AnnotationInfo", {{L"objectId", L"zz"}}, L"text",
         {S(L"x")}},
        {"annotation no values", AnnotationSection, L"AnnotationInfo", {{L"objectId", L"a4"}}, L"text", {}},
        {"annotation root only", BareAnnotationRoot, L"AnnotationInfo", {{L"objectId", L"a4"}}, L"text", {S(L"x")}},
        {"overlay unknown name", OverlaySection, L"OverlayItemInfo", top, L"colour", {I(1)}},
        {"overlay unknown item", OverlaySection, L"OverlayItemInfo", {{L"layer", L"TOP"}, {L"objectId", L"o3"}},
         L"size", {I(1)}},
        {"overlay no values", OverlaySection, L"OverlayItemInfo", top, L"size", {}},
        {"overlay root only", BareOverlayRoot, L"OverlayItemInfo", top, L"size", {I(1)}},
    };
    for (const UnchangedCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts without cached rules, so its result doesn't depend on the cases before
        // it.
        ReleasePreCompiledXsltObjects();
        std::string output;
        // Selecting nothing still counts as success. As a fatal assertion inside the loop, a
        // failure here also ends the test, and the later cases don't run.
        ASSERT_EQ(RunEditRule(L"Update", c.document(), c.key, c.params, c.parameter, c.values, {}, output),
                  AC_RESULT_SUCCESS);
        // The comparison is with the identity stylesheet's output rather than the raw document,
        // because a transform may write the same XML differently.
        EXPECT_EQ(output, IdentityOutput(c.document()));
    }
}

// Runs the edits one after the other, each over the output of the one
// before.
std::string EditedInTurn(std::string document, const std::wstring& key, const RuleParams& params,
                         const std::vector<std::pair<std::wstring, RuleValue>>& edits)
{
    for (const auto& [name, value] : edits) {
        std::string output;
        // This can't be ASSERT_EQ, which needs a function returning void. After a failed edit the
        // loop goes on with whatever the output holds, so the caller's comparison may fail as
        // well.
        EXPECT_EQ(RunEditRule(L"Update", document, key, params, name, {value}, {}, output), AC_RESULT_SUCCESS);
        // Chaining the output lets a later edit meet the elements an earlier one added or removed.
        // With no edits, the document comes back as given, without a pass through any stylesheet.
        document = output;
    }
    return document;
}

// A high-resolution percentage set twice is one element, right after its
// sibling, with the second value.
TEST(LutReferenceOverlayRules, HighResolutionSetTwiceIsOneElement)
{
    ReleasePreCompiledXsltObjects();
    const RuleParams red = {{L"channelId", L"CH1"}, {L"planeName", L"red"}};
    // The two values differ so that the result tells replacing from keeping the first value: 99.5
    // must be gone and 98.25 must stand once.
    const std::string twice = EditedInTurn(Ch1Lut(), L"LUTInfo", red,
                                           {{L"highlightHighResolutionPercent", D(99.5)},
                                            {L"highlightHighResolutionPercent", D(98.25)}});
    EXPECT_EQ(twice, ChangedOutput(Ch1Lut(), {{"<lut:highlightPercent>99</lut:highlightPercent>",
                                                "<lut:highlightPercent>99</lut:highlightPercent>"
                                                "<lut:highlightHighResolutionPercent>98.25"
                                                "</lut:highlightHighResolutionPercent>"}}));
}

// Bold set, then cleared: the item is as it was; Italic set twice is
// listed once.
TEST(LutReferenceOverlayRules, StylesSetAndClearedInTurn)
{
    ReleasePreCompiledXsltObjects();
    const RuleParams top = {{L"layer", L"TOP"}, {L"objectId", L"o1"}};
    // The result must equal the identity output, so clearing Bold may leave no empty style element
    // behind and must keep the Italic the document already has.
    EXPECT_EQ(EditedInTurn(OverlaySection(), L"OverlayItemInfo", top, {{L"isBoldStyle", I(1)}, {L"isBoldStyle", I(0)}}),
              IdentityOutput(OverlaySection()));
    // The document starts with Italic. Clearing removes that element, the first set writes a new
    // one just before fillBackground, and the second set must add nothing. The expected text is
    // therefore built from one removal and one insertion.
    EXPECT_EQ(EditedInTurn(OverlaySection(), L"OverlayItemInfo", top,
                           {{L"isItalicStyle", I(0)}, {L"isItalicStyle", I(1)}, {L"isItalicStyle", I(1)}}),
              ChangedOutput(OverlaySection(), {{"<overlay:style>Italic</overlay:style>", ""},
                                               {"<overlay:fillBackground>true",
                                                "<overlay:style>Italic</overlay:style><overlay:fillBackground>true"}}));
}

// The table text of 256 entries is 2048 characters, eight per entry.
TEST(LutReferenceOverlayRules, TableTextOfAFullTable)
{
    const std::wstring text = LutTableText(256);
    EXPECT_EQ(text.size(), 2048u);
    // Entry 255 starts at character 2040. Red is 255 (ff), green is 255 - 255 = 0 (00), blue is
    // 1785 & 255 = 249 (f9), and the closing 00 follows.
    EXPECT_EQ(text.substr(255 * 8), L"ff00f900");
}

}  // namespace
