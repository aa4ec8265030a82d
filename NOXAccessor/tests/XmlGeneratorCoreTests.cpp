// Parse and serialise, simple elements, number and clock texts.
#include <gtest/gtest.h>
#include <gmock/gmock.h>
#include <xercesc/sax/SAXParseException.hpp>

#include <clocale>
#include <limits>
#include <locale.h>

#include "NOXAccessor/XmlGenerator/Core/GeneratorText.h"
#include "NOXAccessor/tests/XmlGeneratorTestSupport.h"

namespace {

using testing::ElementsAre;
using xmlgen_test::ElementChildren;
using xmlgen_test::Lines;
using xmlgen_test::Serialised;

constexpr char kRootOnly[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><r></r>";

// The children "name=text" of the root after one AppendElement call.
template <typename V>
std::vector<std::string> AfterAppend(const V& value)
{
    // A new document for each value keeps earlier elements out of the result, and taking the
    // children from the serialised text checks what is written rather than the nodes in memory.
    const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(std::string(kRootOnly));
    xercesc::DOMDocument* document = parser->getDocument();
    CNOXXmlGenerator::AppendElement(document, document->getDocumentElement(), "base:v", value);
    return ElementChildren(Serialised(*parser), "r");
}

TEST(XmlGeneratorText, AppendElementSkipsEmptyTextsAndAlwaysWritesNumbersAndFlags)
{
    EXPECT_THAT(AfterAppend(std::string()), ElementsAre());
    EXPECT_THAT(AfterAppend(std::wstring()), ElementsAre());
    // The cast makes V a character pointer; without it the template would take the literal as a
    // char array.
    EXPECT_THAT(AfterAppend(static_cast<const char*>("")), ElementsAre());
    EXPECT_THAT(AfterAppend(0), ElementsAre("base:v=0"));
    EXPECT_THAT(AfterAppend(0.0), ElementsAre("base:v=0"));
    EXPECT_THAT(AfterAppend(false), ElementsAre("base:v=false"));
    EXPECT_THAT(AfterAppend(true), ElementsAre("base:v=true"));
    EXPECT_THAT(AfterAppend(2.5), ElementsAre("base:v=2.5"));
    EXPECT_THAT(AfterAppend(1e-7), ElementsAre("base:v=1e-07"));
    // Doubles as they read back exactly: six digits where they do.
    EXPECT_THAT(AfterAppend(1234567.0), ElementsAre("base:v=1234567"));
    // 1e+06 reads back as exactly 1000000, so the short form is kept, while 1234567 would lose its
    // last digit at six digits and is written in full.
    EXPECT_THAT(AfterAppend(1e6), ElementsAre("base:v=1e+06"));
    EXPECT_THAT(AfterAppend(1.23456789), ElementsAre("base:v=1.23456789"));
    EXPECT_THAT(AfterAppend(-42), ElementsAre("base:v=-42"));
    EXPECT_THAT(AfterAppend(std::string("a&b<c>")), ElementsAre("base:v=a&b<c>"));
    EXPECT_THAT(AfterAppend(std::wstring(L"\u00b5m \u00c4 \u4e2d")), ElementsAre("base:v=\u00b5m \u00c4 \u4e2d"));
    EXPECT_THAT(AfterAppend(static_cast<const char*>("c")), ElementsAre("base:v=c"));
}

TEST(XmlGeneratorText, NumbersAreWrittenAsPrintfG)
{
    // Six significant digits are kept: 123456.7 rounds to 123457, and 1234567 becomes 1.23457e+06
    // because its exponent 6 reaches the digit count. Small values switch to exponent form below
    // 0.0001.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {0.5, "0.5"}, {1.0, "1"}, {123456.7, "123457"}, {1234567.0, "1.23457e+06"}, {0.00001, "1e-05"},
        {0.0001, "0.0001"}, {-2.25, "-2.25"}, {100000.0, "100000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToStr(c.value), c.text) << c.value;
    }
    // The smallest 32-bit integer is spelled as a subtraction because 2147483648 alone does not
    // fit an int. Whole numbers keep all their digits and get no exponent form.
    EXPECT_EQ(ToStr(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(ToStr(1234567), "1234567");
    EXPECT_EQ(ToBoolStr(true), "true");
    EXPECT_EQ(ToBoolStr(false), "false");
}

// The printf "%g" text where it reads back exactly, else more digits.
TEST(XmlGeneratorText, ExactNumbersKeepTheShortFormWhereItReadsBack)
{
    // The digit count grows as far as the value needs: 0.1 stays as it is, a third takes 16 digits
    // and 0.1 + 0.2 takes 17, since 16 would read back as 0.3.
    const struct {
        double value;
        const char* text;
    } cases[] = {
        {1234567.0, "1234567"}, {123456.7, "123456.7"}, {0.1, "0.1"}, {100000.0, "100000"}, {1e6, "1e+06"},
        {2.75, "2.75"}, {-0.5, "-0.5"}, {1.0, "1"}, {0.0, "0"}, {-3e-7, "-3e-07"}, {1e-5, "1e-05"},
        {1.0 / 3.0, "0.3333333333333333"}, {0.1 + 0.2, "0.30000000000000004"}, {1e300, "1e+300"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ToExactStr(c.value), c.text) << c.value;
    }
    EXPECT_EQ(ToExactStr(std::numeric_limits<double>::infinity()), ToStr(std::numeric_limits<double>::infinity()));
}

// Runs body with the calling thread in a German numeric locale, or skips.
template <typename Body>
void UnderGermanThreadLocale(Body body)
{
    const locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", nullptr);
    if (german == static_cast<locale_t>(nullptr)) {
        // The skip macro returns from this helper, not from the calling test, so statements after
        // the call would still run.
        GTEST_SKIP() << "no de_DE locale installed";
    }
    const locale_t previous = uselocale(german);
    body();
    // The thread must leave the German locale before it is freed; freeing a locale in use is
    // undefined.
    uselocale(previous);
    freelocale(german);
}

void ExpectNumberReads(const CNOXXmlGenerator& generator)
{
    // Leading blanks and a sign are accepted, reading ends at the first other character, and text
    // without digits gives 0. Values outside 32 bits stop at the nearest limit: 99999999999 gives
    // 2147483647.
    const struct {
        const char* text;
        int32_t number;
    } nums[] = {
        {"12abc", 12}, {"  -7", -7}, {"abc", 0}, {"", 0}, {"+3", 3}, {"99999999999", 2147483647},
        {"-99999999999", -2147483647 - 1},
    };
    for (const auto& c : nums) {
        EXPECT_EQ(generator.ToNum(c.text), c.number) << '"' << c.text << '"';
    }
    // A comma acts as the decimal sign. When the text has one, a dot ends the number, so 1.234,5
    // gives 1 and the dot is not taken as a thousands mark. Without a comma the dot is the decimal
    // sign.
    const struct {
        const char* text;
        double number;
    } doubles[] = {
        {"1,5", 1.5}, {"1.234,5", 1.0}, {"1.5", 1.5}, {"abc", 0.0}, {"", 0.0}, {"-0,25", -0.25}, {"2.5e3", 2500.0},
    };
    for (const auto& c : doubles) {
        EXPECT_DOUBLE_EQ(generator.ToDouble(c.text), c.number) << '"' << c.text << '"';
    }
    EXPECT_EQ(ToStr(2.5), "2.5");
    EXPECT_EQ(ToStr(1234567), "1234567");
}

TEST(XmlGeneratorText, NumberReadsIgnoreTheLocale)
{
    const CNOXXmlGenerator generator;
    ExpectNumberReads(generator);
}

TEST(XmlGeneratorText, NumberReadsAndWritesUnderADecimalCommaThreadLocale)
{
    const CNOXXmlGenerator generator;
    UnderGermanThreadLocale([&] { ExpectNumberReads(generator); });
}

TEST(XmlGeneratorText, CurrentDateTimeFollowsTheClock)
{
    const CNOXXmlGenerator generator;
    {
        // The fixed clock lasts to the end of the block. The checks after it run on the real time,
        // where just the length and a difference from the fixed text can be known.
        const vordal::xmlgen::ScopedFixedClock clock(1614643205);  // 2021-03-02 00:00:05 UTC
        EXPECT_EQ(generator.GetCurrentDateTime(), "2021-03-02T00:00:05+00:00");
    }
    EXPECT_EQ(generator.GetCurrentDateTime().size(), std::string("2021-03-02T00:00:05+00:00").size());
    EXPECT_NE(generator.GetCurrentDateTime(), "2021-03-02T00:00:05+00:00");
}

TEST(XmlGeneratorParse, GetXmlWritesUtf8DeclarationCrLfAndOneIndentedElementPerLine)
{
    const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a:r xmlns:a=\"urn:a\"><a:b>1</a:b><a:c><a:d/></a:c></a:r>"));
    const std::string text = Serialised(*parser);
    // This also fails when there is no line feed at all: the left side is then npos and the right
    // side wraps to 0.
    EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        ASSERT_GT(at, 0u);
        EXPECT_EQ(text[at - 1], '\r') << "bare line feed at " << at;
    }
    const auto lines = Lines(text);
    // One line for the declaration and six for the elements: a leaf with text stays on one line,
    // an empty element closes itself, and each level indents by two blanks.
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_THAT(lines[0], testing::HasSubstr("encoding=\"UTF-8\""));
    EXPECT_THAT(lines[0], testing::StartsWith("<?xml"));
    EXPECT_EQ(lines[1], "<a:r xmlns:a=\"urn:a\">");
    EXPECT_EQ(lines[2], "  <a:b>1</a:b>");
    EXPECT_EQ(lines[3], "  <a:c>");
    EXPECT_EQ(lines[4], "    <a:d/>");
    EXPECT_EQ(lines[5], "  </a:c>");
    EXPECT_EQ(lines[6], "</a:r>");
}

TEST(XmlGeneratorParse, AddOverwriteElementAppendsWhenAbsentAndChangesOnlyTheFirst)
{
    const XmlGeneratorParser absent =
        CNOXXmlGenerator::GenerateXmlParser(std::string("<f:i xmlns:f=\"urn:f\"><f:version>1</f:version></f:i>"));
    // Unlike AppendElement, an empty value still yields an element here.
    CNOXXmlGenerator::AddOverwriteElement(*absent, "f:comment", "");
    EXPECT_THAT(ElementChildren(Serialised(*absent), "f:i"), ElementsAre("f:version=1", "f:comment="));

    const XmlGeneratorParser two = CNOXXmlGenerator::GenerateXmlParser(
        std::string("<f:i xmlns:f=\"urn:f\"><f:comment>a<b/></f:comment><f:x/><f:comment>b</f:comment></f:i>"));
    CNOXXmlGenerator::AddOverwriteElement(*two, "f:comment", "new & \u00b5");
    EXPECT_THAT(ElementChildren(Serialised(*two), "f:i"),
                ElementsAre("f:comment=new & \u00b5", "f:x=", "f:comment=b"));
}

TEST(XmlGeneratorParse, HostileAndBrokenTextsEndInTheParseException)
{
    // Each level repeats the one before eight times: 10 letters grow to 80, 640 and 5120, and the
    // root uses the last level three times, 15360 letters in all.
    const std::string nestedEntities =
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;\">]><r>&d;&d;&d;</r>";
    const std::string externalEntity =
        "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>";
    for (const std::string& text : {nestedEntities, externalEntity, std::string("<r><a></r>"), std::string("")}) {
        EXPECT_THROW(CNOXXmlGenerator::GenerateXmlParser(text), xercesc::SAXParseException) << text;
        EXPECT_THROW(CNOXXmlGenerator::GenerateXmlParser(text.data(), static_cast<int32_t>(text.size())),
                     xercesc::SAXParseException);
    }
}

TEST(XmlGeneratorParse, LengthFormReadsOnlyTheGivenBytesAndRejectsANegativeLength)
{
    const std::string text = "<r>1</r>garbage that is not XML <<<";
    // The first eight bytes are exactly the root element, so the garbage behind them must not
    // reach the parser.
    const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(text.data(), 8);
    EXPECT_THAT(Lines(Serialised(*parser)), testing::Contains("<r>1</r>"));
    // A negative length is reported as a character pointer, not as a parse exception, so a handler
    // for the latter alone would miss it.
    EXPECT_THROW(CNOXXmlGenerator::GenerateXmlParser(text.data(), -1), const char*);
}

TEST(XmlGeneratorParse, SerialiserFailureIsAnErrorAndLeavesTheOutputUnchanged)
{
    const XmlGeneratorParser parser = CNOXXmlGenerator::GenerateXmlParser(std::string(kRootOnly));
    xercesc::DOMDocument* document = parser->getDocument();
    // A control character has no form in XML 1.0: the writer refuses it.
    document->getDocumentElement()->appendChild(document->createTextNode(u"a\u0001b"));
    std::string out = "before";
    // Building the document succeeds and the failure comes at writing, so the output may be
    // assigned only once serialising has succeeded.
    EXPECT_THROW(CNOXXmlGenerator::GetXML(*parser, out), const char*);
    EXPECT_EQ(out, "before");
}

}  // namespace
