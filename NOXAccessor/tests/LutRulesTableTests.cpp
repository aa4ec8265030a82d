// The look-up-table "Get" rules over the LUT sections of a written image
// set: the rule road (a forced read) and the model road (a plain read)
// give each row's answer; the LUT namespace rule copies a table whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NOXAccessor/Properties/XsltRuns.h"
#include "NOXAccessor/tests/RuleTableSupport.h"
#include "NOXLoader/NoxSectionBodies.h"

namespace {

using namespace vordal::test;

// Checks single values read from look-up tables stored in an image set, and the copying of a whole
// generated table. LutDocument and Plane build the XML of each channel, LutSpec places those
// documents in the image and reference sections, and the rows name a channel, a plane and a value
// to read from them. The two area tests open the same set with this forced read mode to check the
// key lists and a plane that is absent. The last test uses no image set: it generates a table,
// transforms it and parses both texts for comparison.
constexpr int kReadForce = AC_OM_READ | AC_OM_FORCE;

std::string LutDocument(const std::string& body) { return SectionDocument("lut:LUT", {"lut"}, body); }

// The body goes in as it stands, without escaping, so callers pass finished XML. An empty body
// still gives a plane element, which is how CH3 gets a blue plane without numbers.
std::string Plane(const std::string& plane, const std::string& body)
{
    return "<lut:" + plane + ">" + body + "</lut:" + plane + ">";
}

// CH10 comes first, so a prefix match on "CH1" would find it.
const std::string kCh10 = LutDocument("<lut:name>ten</lut:name><lut:linear>true</lut:linear>" +
                                      Plane("red", "<lut:intensity>10.5</lut:intensity>"));
// Two red planes make the choice visible: intensity must read 1.25 from the last one, not 1 from
// the first. The green highlight of 7 must not show up in place of red's 4000. There is no blue
// plane, which UnknownPlaneGivesNoValues relies on.
const std::string kCh1 = LutDocument(
    "<lut:name>one</lut:name><lut:resolution>4096</lut:resolution><lut:linear>false</lut:linear>" +
    Plane("red", "<lut:intensity>1</lut:intensity>") +
    Plane("red", "<lut:intensity>1.25</lut:intensity><lut:contrast>0.5</lut:contrast><lut:gamma>2.2</lut:gamma>"
                 "<lut:highlight>4000</lut:highlight><lut:highlightPercent>99</lut:highlightPercent>"
                 "<lut:highlightHighResolutionPercent>99.5</lut:highlightHighResolutionPercent>"
                 "<lut:shadow>12</lut:shadow><lut:shadowPercent>1</lut:shadowPercent>"
                 "<lut:shadowHighResolutionPercent>0.25</lut:shadowHighResolutionPercent>") +
    Plane("green", "<lut:highlight>7</lut:highlight>"));
// Leaves out the resolution and both high-resolution percentages, so the rows can check what an
// absent number reads as. Linear is written as 1 here, where CH10 has the word true.
const std::string kCh2 = LutDocument("<lut:name>two</lut:name><lut:linear>1</lut:linear>" +
                                     Plane("all", "<lut:gamma>1.5</lut:gamma><lut:shadow>3</lut:shadow>"));
// Holds an empty linear element and an empty blue plane: both are present but carry no text.
const std::string kCh3 = LutDocument("<lut:linear></lut:linear>" + Plane("blue", ""));

NoxImageSetSpec LutSpec()
{
    NoxImageSetSpec spec;
    // The order matters: with CH10 ahead of CH1, a lookup by prefix would give intensity 10.5
    // where the row expects 1.25.
    spec.extraSections[kLutFileCode] =
        vordal::nox::LutListBody({{"CH10", kCh10}, {"CH1", kCh1}, {"CH2", kCh2}, {"CH3", kCh3}});
    // The reference section lists its channels under their plain ids, without the _ref that the
    // reference requests carry.
    spec.extraSections[kReferenceLutFileCode] = vordal::nox::LutListBody({{"CH10", kCh10}, {"CH2", kCh2}});
    return spec;
}

const RuleParams kCh1Red = {{L"channelId", L"CH1"}, {L"planeName", L"red"}};
const RuleParams kCh2All = {{L"channelId", L"CH2"}, {L"planeName", L"all"}};
// This plane exists but is empty, so its gamma reads as 0. A plane that doesn't exist gives no
// value at all.
const RuleParams kCh3Blue = {{L"channelId", L"CH3"}, {L"planeName", L"blue"}};
const RuleParams kCh10Red = {{L"channelId", L"CH10"}, {L"planeName", L"red"}};
// The list holds this table as CH2, so the reference rule has to match CH2_ref to CH2 to find
// gamma 1.5.
const RuleParams kCh2RefAll = {{L"channelId", L"CH2_ref"}, {L"planeName", L"all"}};

// Each row gives the rule's answer, then whether the model must agree; the reference rows are
// checked on the rule alone. Absent numbers read as zero in their own type, D(0.0) for the
// high-resolution percentages and I(0) for the resolution. For linear, the texts true, 1 and an
// empty element all give 1, and false gives 0.
const ImageSetRuleRow kLutRows[] = {
    {"ChannelsOwnPlaneNotAPrefixMatch", LutSpec, L"LUTInfo", kCh1Red, L"intensity", Gives({D(1.25)}),
     SameOnModel()},
    {"LastOfRepeatedPlanes", LutSpec, L"LUTInfo", kCh1Red, L"contrast", Gives({D(0.5)}), SameOnModel()},
    {"Gamma", LutSpec, L"LUTInfo", kCh1Red, L"gamma", Gives({D(2.2)}), SameOnModel()},
    {"Highlight", LutSpec, L"LUTInfo", kCh1Red, L"highlight", Gives({I(4000)}), SameOnModel()},
    {"HighlightPercent", LutSpec, L"LUTInfo", kCh1Red, L"highlightPercent", Gives({I(99)}), SameOnModel()},
    {"HighlightHighResolution", LutSpec, L"LUTInfo", kCh1Red, L"highlightHighResolutionPercent",
     Gives({D(99.5)}), SameOnModel()},
    {"Shadow", LutSpec, L"LUTInfo", kCh1Red, L"shadow", Gives({I(12)}), SameOnModel()},
    {"ShadowPercent", LutSpec, L"LUTInfo", kCh1Red, L"shadowPercent", Gives({I(1)}), SameOnModel()},
    {"ShadowHighResolution", LutSpec, L"LUTInfo", kCh1Red, L"shadowHighResolutionPercent",
     Gives({D(0.25)}), SameOnModel()},
    {"HighResolutionAbsentIsZero", LutSpec, L"LUTInfo", kCh2All, L"highlightHighResolutionPercent",
     Gives({D(0.0)}), SameOnModel()},
    {"ShadowHighResolutionAbsentIsZero", LutSpec, L"LUTInfo", kCh2All, L"shadowHighResolutionPercent",
     Gives({D(0.0)}), SameOnModel()},
    {"TableName", LutSpec, L"LUTInfo", kCh1Red, L"name", Gives({S(L"one")}), SameOnModel()},
    {"Resolution", LutSpec, L"LUTInfo", kCh1Red, L"resolution", Gives({I(4096)}), SameOnModel()},
    {"MissingResolutionIsZero", LutSpec, L"LUTInfo", kCh2All, L"resolution", Gives({I(0)}), SameOnModel()},
    {"LinearFalse", LutSpec, L"LUTInfo", kCh1Red, L"linear", Gives({I(0)}), SameOnModel()},
    {"LinearTrue", LutSpec, L"LUTInfo", kCh10Red, L"linear", Gives({I(1)}), SameOnModel()},
    {"LinearOne", LutSpec, L"LUTInfo", kCh2All, L"linear", Gives({I(1)}), SameOnModel()},
    {"LinearEmpty", LutSpec, L"LUTInfo", kCh3Blue, L"linear", Gives({I(1)}), SameOnModel()},
    {"EmptyPlaneNumbersAreZero", LutSpec, L"LUTInfo", kCh3Blue, L"gamma", Gives({D(0.0)}), SameOnModel()},
    {"ReferenceOfARefChannel", LutSpec, L"ReferenceLUTInfo", kCh2RefAll, L"gamma",
     Gives({D(1.5)}), RuleOnly()},
    {"ReferenceTableName", LutSpec, L"ReferenceLUTInfo", kCh2RefAll, L"name",
     Gives({S(L"two")}), RuleOnly()},
    {"ReferenceShadow", LutSpec, L"ReferenceLUTInfo", kCh2RefAll, L"shadow",
     Gives({I(3)}), RuleOnly()},
};

INSTANTIATE_TEST_SUITE_P(LutRows, ImageSetRuleTable, ::testing::ValuesIn(kLutRows), ImageSetRowName);

TEST(LutRules, KeyListsInTheirOrder)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const ImageSetArea area(LutSpec(), kReadForce);
    const AreaProperty image(area.handle(), L"LUTInfo", kCh1Red);
    ASSERT_EQ(image.result(), AC_RESULT_SUCCESS);
    // Comparing vectors checks the order as well as the names, so a key that moves within the list
    // fails too.
    EXPECT_EQ(KeyListOf(&image.record()),
              (std::vector<std::wstring>{L"intensity", L"contrast", L"gamma", L"highlight", L"highlightPercent",
                                         L"highlightHighResolutionPercent", L"shadow", L"shadowPercent",
                                         L"shadowHighResolutionPercent", L"name", L"resolution", L"linear"}));
    const AreaProperty reference(area.handle(), L"ReferenceLUTInfo", kCh2RefAll);
    ASSERT_EQ(reference.result(), AC_RESULT_SUCCESS);
    // The reference list keeps the same order but lacks the two high-resolution percentages,
    // leaving ten of the twelve names.
    EXPECT_EQ(KeyListOf(&reference.record()),
              (std::vector<std::wstring>{L"intensity", L"contrast", L"gamma", L"highlight", L"highlightPercent",
                                         L"shadow", L"shadowPercent", L"name", L"resolution", L"linear"}));
}

TEST(LutRules, UnknownPlaneGivesNoValues)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const ImageSetArea area(LutSpec(), kReadForce);
    // CH1 has red and green planes but no blue one. The request still succeeds, and the missing
    // plane shows only as an answer without values, so a caller can't rely on the result code to
    // notice it.
    const AreaProperty lut(area.handle(), L"LUTInfo", {{L"channelId", L"CH1"}, {L"planeName", L"blue"}});
    ASSERT_EQ(lut.result(), AC_RESULT_SUCCESS);
    EXPECT_TRUE(AnswerOf(&lut.record(), L"intensity").values.empty());
}

// The namespace rule returns a generated table with the same elements and
// values, the elements under "lut:" in the LUT namespace.
TEST(LutRules, NamespaceRuleCopiesAGeneratedTable)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    const AccessorConnection connection;
    CNOXXmlGenerator model;
    // Both assignments must reach the same stored table, because the generated text is later
    // expected to hold the name and the data together.
    model.GetLut("CH1").name = "one";
    model.GetLut("CH1").data = "0,0,0;255,255,255";
    std::string xml;
    model.Generate(NOXL_SECTION_LUT, "", "CH1", "", xml);
    std::string copied;
    // The rule is run by name on the generated text, and the checks below depend on its output, so
    // a failure stops the test here.
    ASSERT_EQ(TransformXML(xml.c_str(), L"GetLutNamespace", copied), AC_RESULT_SUCCESS);

    // The generated text is parsed again to serve as the baseline, so original and copy pass
    // through the same reader before their parameter counts are compared.
    CNOXXmlGenerator original;
    original.ReadLutInfo(xml.c_str(), static_cast<int32_t>(xml.size()), "CH1");
    CNOXXmlGenerator copy;
    copy.ReadLutInfo(copied.c_str(), static_cast<int32_t>(copied.size()), "CH1");
    EXPECT_EQ(copy.GetLut("CH1").name, "one");
    // Only the number of parameters is compared here; of the values, the name and the table data
    // are checked.
    EXPECT_EQ(copy.GetLut("CH1").params.size(), original.GetLut("CH1").params.size());
    std::string table;
    // The table data is read by its own call into a string, separately from the name and
    // parameters that ReadLutInfo fills in.
    copy.ReadLutData(copied.c_str(), static_cast<int32_t>(copied.size()), table);
    EXPECT_EQ(table, "0,0,0;255,255,255");
    // The checks above work on parsed values. This one searches the text itself, for the
    // declaration that binds the lut prefix to its namespace.
    EXPECT_NE(copied.find("xmlns:lut=\"" + vordal::xmlgen::NamespaceUri("lut") + "\""), std::string::npos);
}

}  // namespace
