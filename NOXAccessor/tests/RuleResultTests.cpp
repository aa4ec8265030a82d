/*
 * Checks how XMLDeserializer turns the XML output of a rule into a tree: a CTnsResult holds
 * CTnsElement entries with a key, and each of these holds CTnsValue entries. Most tests pass a
 * text through Read and walk the tree with ElementAt and ValueAt. They pin down what is tolerated,
 * such as missing attributes, odd numbers and foreign names, and what gives null instead of a
 * result. The rest cover the attribute interface of a value, wide input, reuse of one deserializer
 * and deep copies.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "NOXAccessor/RuleResult/XMLDeserializer_xerces.h"
#include "NOXAccessor/RuleResult/Xslt.h"

namespace {

// Takes the text by value because the deserializer wants a pointer to writable bytes. The caller
// owns the result, which must outlive the deserializer, as that is gone when this returns.
std::unique_ptr<CTnsResult> Read(std::string text)
{
    XMLDeserializer deserializer;
    return std::unique_ptr<CTnsResult>(
        deserializer.DeserializeTnsResultProperties(reinterpret_cast<unsigned char*>(text.data())));
}

// The cast is unchecked and the index is passed straight on, so tests assert the count first where
// it is in doubt. The reference is good only while the result lives.
CTnsElement& ElementAt(CTnsResult& result, int index)
{
    return *static_cast<CTnsElement*>(result.getTnsElementList().GetAt(index));
}

CTnsValue& ValueAt(CTnsElement& element, int index)
{
    return *static_cast<CTnsValue*>(element.getTnsValueList().GetAt(index));
}

// A result document as the rule stylesheets write it.
const char kResultDocument[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Result xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
  <element key="name"><value xsi:type="StringValue" value="Objective &#xB5;"/></element>
  <element key="channels">
    <value xsi:type="IntValue" value="1"/>
    <value xsi:type="IntValue" value="-2"/>
  </element>
  <element key="pixelLength"><value xsi:type="DoubleValue" value="0.125"/></element>
  <element key="position"><value xsi:type="PointValue" xValue="12" yValue="34"/></element>
  <element key="roi"><value xsi:type="RectValue" xValue="1" yValue="2" widthValue="300" heightValue="400"/></element>
</Result>
)";

// One value together with the key of its element. Numbers that a value type does not carry are
// expected as 0, and points and rectangles have an empty text.
struct ExpectedValue {
    const wchar_t* key;
    const wchar_t* type;
    const wchar_t* value;
    int x;
    int y;
    int width;
    int height;
};

TEST(RuleResultTest, ValuesOfEveryTypeReadBack)
{
    const ExpectedValue expected[] = {
        {L"name", L"StringValue", L"Objective \u00b5", 0, 0, 0, 0},
        {L"channels", L"IntValue", L"1", 0, 0, 0, 0},
        {L"channels", L"IntValue", L"-2", 0, 0, 0, 0},
        {L"pixelLength", L"DoubleValue", L"0.125", 0, 0, 0, 0},
        {L"position", L"PointValue", L"", 12, 34, 0, 0},
        {L"roi", L"RectValue", L"", 1, 2, 300, 400},
    };
    const auto result = Read(kResultDocument);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->getTnsElementList().GetCount(), 5);
    // Counts values across all elements: the five elements hold six values, because "channels" has
    // two.
    std::size_t next = 0;
    for (int e = 0; e < result->getTnsElementList().GetCount(); ++e) {
        CTnsElement& element = ElementAt(*result, e);
        for (int v = 0; v < element.getTnsValueList().GetCount(); ++v, ++next) {
            // Stops before reading past the table when there are too many values; the check after
            // the loops catches too few.
            ASSERT_LT(next, std::size(expected));
            const ExpectedValue& want = expected[next];
            const CTnsValue& value = ValueAt(element, v);
            EXPECT_STREQ(element.getKey(), want.key);
            EXPECT_EQ(value.getXsiType(), want.type);
            EXPECT_STREQ(value.getValue(), want.value);
            EXPECT_EQ(value.getXvalue(), want.x);
            EXPECT_EQ(value.getYvalue(), want.y);
            EXPECT_EQ(value.getWidthValue(), want.width);
            EXPECT_EQ(value.getHeightValue(), want.height);
        }
    }
    EXPECT_EQ(next, std::size(expected));
}

// The names come in a fixed order with height before width, and the type keeps its "xsi:" prefix.
// A value has attributes only, so its property list is empty.
TEST(RuleResultTest, ValueAttributesComeInTheirOrder)
{
    CTnsValue value;
    CCustomList names;
    EXPECT_EQ(value.GetAttributes(names), 6);
    const std::vector<std::wstring> expected = {L"value",  L"xsi:type",    L"xValue",
                                                L"yValue", L"heightValue", L"widthValue"};
    for (int i = 0; i < names.GetCount(); ++i) {
        // at() throws if more names arrive than expected, so the loop can't run off the vector.
        EXPECT_EQ(names.GetAt(i), expected.at(static_cast<std::size_t>(i)));
    }
    CCustomList properties;
    EXPECT_EQ(value.GetProperties(properties), 0);
}

TEST(RuleResultTest, ValueReportsNumbersAsIntegersAndTextAsText)
{
    const auto result = Read(kResultDocument);
    ASSERT_NE(result, nullptr);
    // Element 4 is "roi", with the rectangle 1, 2, 300, 400.
    CTnsValue& rect = ValueAt(ElementAt(*result, 4), 0);
    const struct {
        const wchar_t* name;
        const wchar_t* text;
    } cases[] = {{L"value", L""},       {L"xsi:type", L"RectValue"}, {L"xValue", L"1"},
                 {L"yValue", L"2"},     {L"heightValue", L"400"},    {L"widthValue", L"300"}};
    for (const auto& c : cases) {
        CProperty property(c.name);
        // True means that the name is known, not that the document had it: "value" is absent from
        // this rectangle and still answers with an empty text.
        ASSERT_TRUE(rect.GetAttributeValue(c.name, property)) << c.name;
        EXPECT_EQ(static_cast<std::wstring>(property), c.text) << c.name;
    }
    // "key" belongs to the element, not to its values, so it is refused.
    CProperty unknown(L"key");
    EXPECT_FALSE(rect.GetAttributeValue(L"key", unknown));
}

// Number reading stops at the first character that doesn't fit: "12.5" gives 12 and "abc" gives 0.
// A missing attribute gives 0 or an empty type. The xsi prefix is not declared in this text, and
// it must be read all the same.
TEST(RuleResultTest, MissingAndMalformedNumbersReadAsLeadingIntegers)
{
    const auto result = Read(R"(<Result><element key="k">)"
                             R"(<value xsi:type="PointValue" xValue="12.5" yValue="abc"/>)"
                             R"(<value yValue="-7"/></element></Result>)");
    ASSERT_NE(result, nullptr);
    CTnsElement& element = ElementAt(*result, 0);
    ASSERT_EQ(element.getTnsValueList().GetCount(), 2);
    EXPECT_EQ(ValueAt(element, 0).getXvalue(), 12);
    EXPECT_EQ(ValueAt(element, 0).getYvalue(), 0);
    EXPECT_EQ(ValueAt(element, 1).getXvalue(), 0);
    EXPECT_EQ(ValueAt(element, 1).getYvalue(), -7);
    EXPECT_EQ(ValueAt(element, 1).getXsiType(), L"");
}

TEST(RuleResultTest, AnyRootElementIsReadAsAResult)
{
    const auto result = Read(R"(<Answer><element key="a"><value value="1"/></element></Answer>)");
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->getTnsElementList().GetCount(), 1);
    EXPECT_STREQ(ElementAt(*result, 0).getKey(), L"a");
    EXPECT_STREQ(ValueAt(ElementAt(*result, 0), 0).getValue(), L"1");
}

// Names are matched with their case, so "Element", "Value" and "VALUE" are skipped, as is loose
// text. An element without a key is kept with an empty key, which makes the count 2.
TEST(RuleResultTest, EmptyAndUnknownPartsAreNotRead)
{
    const auto result = Read(R"(<Result>text<element/><Element key="x"/>)"
                             R"(<element key="b"><Value value="1"/><VALUE value="2"/></element></Result>)");
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->getTnsElementList().GetCount(), 2);
    EXPECT_STREQ(ElementAt(*result, 0).getKey(), L"");
    EXPECT_EQ(ElementAt(*result, 0).getTnsValueList().GetCount(), 0);
    EXPECT_STREQ(ElementAt(*result, 1).getKey(), L"b");
    EXPECT_EQ(ElementAt(*result, 1).getTnsValueList().GetCount(), 0);

    // An empty root is a valid result without elements, distinct from the null given for
    // unreadable text.
    const auto empty = Read("<Result/>");
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getTnsElementList().GetCount(), 0);
}

TEST(RuleResultTest, CommentBeforeTheRootOrBrokenTextGivesNull)
{
    // This text and the next are well-formed, yet a comment or processing instruction ahead of the
    // root gives null. An XML declaration alone does no harm, as kResultDocument shows. The third
    // text fails because its element is never closed.
    EXPECT_EQ(Read(R"(<!-- rule output --><Result><element key="a"/></Result>)"), nullptr);
    EXPECT_EQ(Read(R"(<?xml version="1.0"?><?pi here?><Result/>)"), nullptr);
    EXPECT_EQ(Read(R"(<Result><element key="a"></Result>)"), nullptr);
    XMLDeserializer deserializer;
    // The cast picks the byte overload; another one takes a std::wstring.
    EXPECT_EQ(deserializer.DeserializeTnsResultProperties(static_cast<unsigned char*>(nullptr)), nullptr);
}

// The characters take two, three and four bytes in UTF-8, and the last is a surrogate pair where
// wchar_t has 16 bits. No encoding is declared, so the parser falls back on UTF-8.
TEST(RuleResultTest, WideTextIsReadAsUtf8)
{
    XMLDeserializer deserializer;
    const std::unique_ptr<CTnsResult> result(deserializer.DeserializeTnsResultProperties(
        std::wstring(L"<Result><element key=\"\u00c4\u4e2d\"><value value=\"\U0001F600\"/></element></Result>")));
    ASSERT_NE(result, nullptr);
    EXPECT_STREQ(ElementAt(*result, 0).getKey(), L"\u00c4\u4e2d");
    EXPECT_STREQ(ValueAt(ElementAt(*result, 0), 0).getValue(), L"\U0001F600");
}

// Both results are checked after the second read, so the first must not depend on state that the
// deserializer reuses.
TEST(RuleResultTest, OneDeserializerReadsSeveralDocuments)
{
    XMLDeserializer deserializer;
    std::string first = R"(<Result><element key="a"/></Result>)";
    std::string second = R"(<Result><element key="b"/><element key="c"/></Result>)";
    const std::unique_ptr<CTnsResult> a(
        deserializer.DeserializeTnsResultProperties(reinterpret_cast<unsigned char*>(first.data())));
    const std::unique_ptr<CTnsResult> b(
        deserializer.DeserializeTnsResultProperties(reinterpret_cast<unsigned char*>(second.data())));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a->getTnsElementList().GetCount(), 1);
    EXPECT_EQ(b->getTnsElementList().GetCount(), 2);
}

TEST(RuleResultTest, CopiesAreDeep)
{
    auto result = Read(kResultDocument);
    ASSERT_NE(result, nullptr);
    CTnsResult copy(*result);
    // Frees the original before the copy is read; a copy sharing its elements or values would now
    // point to freed memory. The last check goes down to a value, two lists deep.
    result.reset();
    ASSERT_EQ(copy.getTnsElementList().GetCount(), 5);
    EXPECT_EQ(ValueAt(ElementAt(copy, 4), 0).getWidthValue(), 300);
}

}  // namespace
