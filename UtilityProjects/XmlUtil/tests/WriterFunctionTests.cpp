/*
 * Checks what the XPath function external:GetAdditionalInformation_writer returns for lists of
 * property values and for a map of named strings. Each test hands Check its values and rows of
 * arguments with the expected text. Check builds one writer from the values, then for each row
 * makes a small stylesheet that calls the function, runs it with the writer installed and compares
 * the output. A failed lookup does not stop the run; it comes out as the text in kUndefined.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "UtilityProjects/XmlUtil/XalanAdditionalInfo_writer.h"
#include "UtilityProjects/XmlUtil/XsltUtil.h"
#include "UtilityProjects/XmlUtil/tests/XsltTestSupport.h"
#include "tests/support/AcValues.h"

namespace {

// Nothing stands between the quotes, whatever the call asked for, so one constant serves unknown
// names, bad indexes and null strings.
constexpr char kUndefined[] = "The variable '' is not defined.";

using vordal::test::Double;
using vordal::test::Integer;
using vordal::test::Point;
using vordal::test::Rect;
using vordal::test::Text;

// The call is pasted into a select attribute in double quotes, so strings inside it need single
// quotes.
struct Case {
    const char* call;  // the arguments of the function
    std::string expected;
};

// Evaluates every call on one writer over values and map, with decimals.
void Check(const std::vector<AC_VALUE>& values, const std::vector<Case>& cases, int decimals = 0,
           const std::map<std::wstring, std::wstring>& map = {})
{
    tagImagePropertyAdditionalInfo info;
    info.mPropertyAdditionalInfoMap = map;
    // An empty list goes in as a null pointer with a count of 0. Otherwise the pointer refers to
    // the caller's vector, which outlives the writer.
    info.pPropertyValues = values.empty() ? nullptr : values.data();
    info.nNumOfPropertyValues = static_cast<int32_t>(values.size());
    const CXalanAdditionalInfo_writer writer(info, decimals);
    info.mPropertyAdditionalInfoMap.clear();  // the writer keeps its own copy
    for (const Case& c : cases) {
        const std::string sheet = vordal::test::TextSheet(
            std::string("<xsl:value-of select=\"external:GetAdditionalInformation_writer(") + c.call + ")\"/>");
        const std::string output = vordal::test::RunSheet(sheet, "<r/>", [&](XalanTransformer& t) {
            vordal::xml::InstallExtensionFunction(t, CXalanAdditionalInfo_writer::kFunctionName, writer);
        });
        EXPECT_EQ(output, c.expected) << c.call;
    }
}

// The index may be a number or a numeric string and must lie in 0 to 2 here. 99999999999 does not
// fit in 32 bits and counts as out of range too. Names are case-sensitive, so propertyvalue is
// unknown.
TEST(GetAdditionalInformationWriter, ListOfIntegers)
{
    Check({Integer(5), Integer(7), Integer(-9)}, {
                                                     {"'propertyValue', 1, 0", "7"},
                                                     {"'propertyValue', 2, 0", "-9"},
                                                     {"'propertyValue', '0', 0", "5"},
                                                     {"'propertyValue', 3, 0", kUndefined},
                                                     {"'propertyValue', -1, 0", kUndefined},
                                                     {"'propertyValue', '99999999999', 0", kUndefined},
                                                     {"'valueSize', 0, 0", "3"},
                                                     {"'propertyvalue', 1, 0", kUndefined},
                                                 });
}

// For a point the member comes second and the index third; for a plain value the index comes
// second. Indexes count every entry of the list, so Integer(8) is at 2, and asking it for x fails.
TEST(GetAdditionalInformationWriter, ListOfPoints)
{
    Check({Point(1, 2), Point(3, 4), Integer(8)}, {
                                                      {"'propertyValue', 'x', 1", "3"},
                                                      {"'propertyValue', 'y', 0", "2"},
                                                      {"'propertyValue', 'x', 3", kUndefined},
                                                      {"'propertyValue', 'x', -1", kUndefined},
                                                      {"'propertyValue', 'z', 0", kUndefined},
                                                      {"'propertyValue', 'x', 2", kUndefined},  // no point there
                                                      {"'propertyValue', 2, 0", "8"},
                                                  });
}

// With 20 decimals, 0.5 is printed in fixed form with 20 places. With 0 the value keeps six
// significant digits instead of being rounded to a whole number: 1234567 becomes 1.23457e+06.
TEST(GetAdditionalInformationWriter, DoublesWithAndWithoutDecimalPlaces)
{
    Check({Double(0.5), Double(1234567.0)}, {{"'propertyValue', 0, 0", "0.50000000000000000000"}}, 20);
    Check({Double(0.5), Double(1234567.0), Double(-2.0 / 3.0)}, {
                                                                    {"'propertyValue', 0, 0", "0.5"},
                                                                    {"'propertyValue', 1, 0", "1.23457e+06"},
                                                                    {"'propertyValue', 2, 0", "-0.666667"},
                                                                });
}

// Unlike a point, a rectangle does not reject the unknown member 'other': it gives 20, the same as
// y.
TEST(GetAdditionalInformationWriter, RectangleMembers)
{
    Check({Rect(10, 20, 30, 40)}, {
                                      {"'propertyValue', 'width', 0", "30"},
                                      {"'propertyValue', 'height', 0", "40"},
                                      {"'propertyValue', 'x', 0", "10"},
                                      {"'propertyValue', 'y', 0", "20"},
                                      {"'propertyValue', 'other', 0", "20"},
                                  });
    Check({Rect(0, 0xFFFFFFFFu, 0, 0)}, {{"'propertyValue', 'y', 0", "-1"}});  // read as signed 32-bit
}

// The map is asked before the built-in names: its valueSize entry hides the count, which would be
// 2. A null string value is undefined, not empty.
TEST(GetAdditionalInformationWriter, StringsAndMapValuesComeWhole)
{
    const std::wstring longValue(600, L'\u00e4');  // 1200 bytes of UTF-8
    const std::string longUtf8 = Utf16ToUtf8(longValue);
    Check({Text(L"\u00b5m \u4e2d"), Text(nullptr)}, {
                                                       {"'propertyValue', 0, 0", "\xC2\xB5m \xE4\xB8\xAD"},
                                                       {"'propertyValue', 1, 0", kUndefined},
                                                       {"'channelId', 'ignored', 'ignored'", "CH2"},
                                                       {"'long', 0, 0", longUtf8},
                                                       {"'valueSize', 0, 0", "hidden by the map"},
                                                   },
          0, {{L"channelId", L"CH2"}, {L"long", longValue}, {L"valueSize", L"hidden by the map"}});
}

TEST(GetAdditionalInformationWriter, WithoutValuesOnlyTheCountAndTheMapAnswer)
{
    Check({}, {
                  {"'propertyValue', 0, 0", kUndefined},
                  {"'valueSize', 0, 0", "0"},
                  {"'roiId', 0, 0", "R1"},
              },
          0, {{L"roiId", L"R1"}});
}

// The expected literal is split because a hex escape takes in every hex digit that follows, and b
// is one.
TEST(ToString2, GivesUtf8) { EXPECT_EQ(ToString2(L"\u00c4b"), "\xC3\x84" "b"); }

}  // namespace
