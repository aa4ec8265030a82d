/*
 * Checks the XPath extension functions by calling them from real transformations. Evaluate
 * installs one function object on the transformer, runs a sheet holding a single expression and
 * returns the text it writes. The cases separate three outcomes: a value, the text of the
 * undefined object, and a failed transformation.
 */
#include <gtest/gtest.h>

#include <string>

#include "UtilityProjects/XmlUtil/AdditionalInfoToXalan.h"
#include "UtilityProjects/XmlUtil/FrameProperty.h"
#include "UtilityProjects/XmlUtil/ImageDefinition.h"
#include "UtilityProjects/XmlUtil/Total_Num_Of_Frames.h"
#include "UtilityProjects/XmlUtil/XsltUtil.h"
#include "UtilityProjects/XmlUtil/tests/XsltTestSupport.h"

namespace {

using vordal::test::RunSheet;
using vordal::test::TextSheet;

// What xsl:value-of writes for the undefined object.
constexpr char kUndefined[] = "The variable '' is not defined.";

// Value of one XPath expression, with the given function installed.
template <typename F>
std::string Evaluate(const std::string& expression, const F& function)
{
    // F supplies its own installation name through kFunctionName. The expression sits in a
    // double-quoted attribute, so its string literals have to use single quotes.
    return RunSheet(TextSheet("<xsl:value-of select=\"" + expression + "\"/>"), "<r/>",
                    [&](XalanTransformer& t) { vordal::xml::InstallExtensionFunction(t, F::kFunctionName, function); });
}

tagReferenceImageInformation OneChannel()
{
    tagImageDefinition definition;
    definition.width = 512;
    definition.height = 256;
    definition.depth = 3;
    definition.bitCounts = 12;
    // Ends in a two-byte UTF-8 character, which has to come through the transformation unchanged.
    definition.colorType = "GRAY\xC2\xB5";
    // Differs from the INTENSITY that the imageType case expects, so that case would fail if this
    // field were simply passed through.
    definition.imageType = "COLOR";
    tagReferenceImageInformation info;
    info.mImageDefinitionMap[L"CH1"] = definition;
    return info;
}

TEST(GetImageDefinitionInfo, AnswersTheFieldsOfAChannel)
{
    const CImageDefinition function(OneChannel());
    // The last three cases fix the lookup rules: field and channel names are case-sensitive, as
    // 'Width' and 'ch1' find nothing, and an unknown channel gives the undefined object without
    // failing the run.
    const struct {
        const char* expression;
        std::string expected;
    } cases[] = {
        {"external:GetImageDefinitionInfo('CH1', 'width') + 1", "513"},  // a number
        {"external:GetImageDefinitionInfo('CH1', 'height')", "256"},
        {"external:GetImageDefinitionInfo('CH1', 'depth')", "3"},
        {"external:GetImageDefinitionInfo('CH1', 'bitCounts')", "12"},
        {"external:GetImageDefinitionInfo('CH1', 'colorType')", "GRAY\xC2\xB5"},
        {"external:GetImageDefinitionInfo('CH1', 'imageType')", "INTENSITY"},
        {"external:GetImageDefinitionInfo('CH1', 'Width')", kUndefined},
        {"external:GetImageDefinitionInfo('CH2', 'width')", kUndefined},
        {"external:GetImageDefinitionInfo('ch1', 'width')", kUndefined},
    };
    for (const auto& c : cases) {
        // The expression is added to the message because the cases share one line.
        EXPECT_EQ(Evaluate(c.expression, function), c.expected) << c.expression;
    }
}

TEST(GetImageDefinitionInfo, WithoutDefinitionsEveryCallGivesAnEmptyString)
{
    const CImageDefinition function{tagReferenceImageInformation()};
    // The brackets make an empty answer visible. An empty map differs from a filled one lacking
    // the channel: it gives an empty string, not the undefined text, even for an unknown field.
    EXPECT_EQ(Evaluate("concat('[', external:GetImageDefinitionInfo('CH1', 'width'), ']')", function), "[]");
    EXPECT_EQ(Evaluate("concat('[', external:GetImageDefinitionInfo('x', 'nothing'), ']')", function), "[]");
}

TEST(GetFileNameAndGetTotalFrames, AnswerTheirRecords)
{
    EXPECT_EQ(Evaluate("external:GetFileName()", CFrameProperty(tagFramePropertyInfo{"/tmp/fr\xC3\xA4me.xml"})),
              "/tmp/fr\xC3\xA4me.xml");
    // Doubling 21 to 42 shows that the answer can be used in arithmetic.
    EXPECT_EQ(Evaluate("external:GetTotalFrames() * 2", CTotalFrames(tagTotalNumOfFrames{21})), "42");
}

TEST(ExtensionFunctions, AWrongNumberOfArgumentsFailsTheTransformation)
{
    PROPERTY_BASIC_ADDITIONAL_INFO map;
    // Each call passes one argument too few or too many: this function is tried with none and with
    // two, GetImageDefinitionInfo with one where it takes two, and the last two with one where
    // they take none. Unlike an unknown name, a wrong count ends the whole run.
    EXPECT_EQ(Evaluate("external:GetAdditionalInformation()", CXalanAdditionalInfo(map)), "<failed>");
    EXPECT_EQ(Evaluate("external:GetAdditionalInformation('a', 'b')", CXalanAdditionalInfo(map)), "<failed>");
    EXPECT_EQ(Evaluate("external:GetImageDefinitionInfo('CH1')", CImageDefinition(OneChannel())), "<failed>");
    EXPECT_EQ(Evaluate("external:GetFileName('x')", CFrameProperty(tagFramePropertyInfo{})), "<failed>");
    EXPECT_EQ(Evaluate("external:GetTotalFrames(1)", CTotalFrames(tagTotalNumOfFrames{})), "<failed>");
}

}  // namespace
