/*
 * Checks the XML helpers from parsing through lookup and editing to serialising, along with their
 * text conversions. A typical document test builds a Parsed from a wide string, which keeps parser
 * and document together, and then queries the root element. Lookups that find nothing usable raise
 * a const char* message, which AssertionOf catches, while malformed or refused documents raise a
 * SAXParseException. Tests that depend on the locale set it through LocaleGuard.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <xercesc/sax/SAXParseException.hpp>

#include <chrono>
#include <clocale>
#include <memory>
#include <string>

#include "CommonUtil/Logging.h"
#include "UtilityProjects/XmlUtil/XmlText.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"
#include "tests/support/HostileXml.h"
#include "tests/support/TempDir.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

struct ParserDeleter {
    void operator()(XmlParser* p) const { DestroyParser(p); }
};

// A parsed document together with the parser that owns it.
class Parsed {
public:
    explicit Parsed(const std::wstring& text)
    {
        XmlParser* raw = nullptr;
        // XmlDocument fills raw even when it throws. The destructor of Parsed does not run after a
        // failed constructor, but that of the finished member parser_ does, so handing raw over
        // before rethrowing frees the parser.
        try {
            doc_ = XmlDocument(text, &raw);
        } catch (...) {
            parser_.reset(raw);
            throw;
        }
        parser_.reset(raw);
    }
    XmlDoc& doc() const { return *doc_; }
    XmlElement& root() const { return *doc_->getDocumentElement(); }

private:
    std::unique_ptr<XmlParser, ParserDeleter> parser_;
    XmlDoc* doc_ = nullptr;
};

// Runs the statement and returns the text of the internal assertion it raised.
template <typename F>
std::string AssertionOf(F&& statement)
{
    // Internal assertions throw a plain const char*, which must also equal ErrMsg. An exception of
    // another type is not caught here and fails the calling test.
    try {
        statement();
    } catch (const char* message) {
        EXPECT_EQ(ErrMsg, message);
        return message;
    }
    ADD_FAILURE() << "no internal assertion";
    return "";
}

// Keeps the spelling of the document, for example "ITEM=2;", and leaves the part after the equals
// sign empty when n is missing.
std::wstring TagsOf(const std::vector<XmlElement*>& elements)
{
    std::wstring names;
    for (const XmlElement* e : elements) {
        names += vordal::xml::XmlChToWide(e->getTagName()) + L"=" + AttributeIfExists(*e, L"n") + L";";
    }
    return names;
}

// A prefix is part of the name: ITEM does not find p:item. The item inside ITEM is a grandchild of
// the root and stays out.
TEST(ChildXmlTags, MatchesDirectChildrenIgnoringCaseInDocumentOrder)
{
    const Parsed p(L"<root><item n='1'/>text<ITEM n='2'><item n='grandchild'/></ITEM><!-- item -->"
                   L"<other/><Item n='3'/><p:item n='prefixed'/></root>");
    EXPECT_EQ(TagsOf(ChildXmlTags(p.root(), L"ITEM")), L"item=1;ITEM=2;Item=3;");
    EXPECT_EQ(TagsOf(ChildXmlTags(p.root(), L"p:Item")), L"p:item=prefixed;");
    EXPECT_TRUE(ChildXmlTags(p.root(), L"missing").empty());
    // The document node itself is a node whose only child element is the root.
    EXPECT_EQ(ChildXmlTags(p.doc(), L"ROOT").size(), 1u);
}

// Case is ignored, so b finds both b and B and counts as several, while c finds none.
TEST(ChildXmlTag, ReturnsTheOnlyMatchAndAssertsOnNoneOrSeveral)
{
    const Parsed p(L"<root><a n='x'/><b/><B/></root>");
    EXPECT_EQ(Attribute(ChildXmlTag(p.root(), L"A"), L"n"), L"x");
    EXPECT_THAT(AssertionOf([&] { ChildXmlTag(p.root(), L"b"); }), StartsWith("Assertion failed: file XmlDom.cpp, line "));
    EXPECT_THAT(AssertionOf([&] { ChildXmlTag(p.root(), L"c"); }), StartsWith("Assertion failed: file XmlDom.cpp, line "));
}

// Attribute treats an empty value like a missing one. Case matters for attribute names, unlike for
// the tag names in ChildXmlTag.
TEST(Attribute, AssertsOnMissingOrEmptyWhileAttributeIfExistsGivesEmpty)
{
    const Parsed p(L"<root a='1' empty='' Case='2'/>");
    EXPECT_EQ(Attribute(p.root(), L"a"), L"1");
    EXPECT_EQ(AttributeIfExists(p.root(), L"Case"), L"2");
    EXPECT_EQ(AttributeIfExists(p.root(), L"case"), L"");  // names match exactly
    EXPECT_EQ(AttributeIfExists(p.root(), L"empty"), L"");
    EXPECT_EQ(AttributeIfExists(p.root(), L"missing"), L"");
    EXPECT_THAT(AssertionOf([&] { Attribute(p.root(), L"missing"); }), HasSubstr("XmlDom.cpp"));
    EXPECT_THAT(AssertionOf([&] { Attribute(p.root(), L"empty"); }), HasSubstr("XmlDom.cpp"));
}

TEST(XmlDocToString, RoundTripsThroughParse)
{
    // The source has no XML declaration, so the one expected below comes from the serialiser.
    const Parsed first(L"<root a='1'><child>text &amp; more</child><!--note--><empty/></root>");
    const std::wstring text = XmlDocToString(&first.doc());
    EXPECT_THAT(text, StartsWith(L"<?xml version=\"1.0\" encoding=\"UTF-8\""));  // no byte-order mark
    const Parsed second(text);
    EXPECT_EQ(Attribute(second.root(), L"a"), L"1");
    EXPECT_EQ(vordal::xml::XmlChToWide(ChildXmlTag(second.root(), L"child").getTextContent()), L"text & more");
    EXPECT_EQ(ChildXmlTags(second.root(), L"empty").size(), 1u);
    // The comment between child and empty is not an element and does not count.
    EXPECT_EQ(second.root().getChildElementCount(), 2u);
}

// Restores the process locale a test changed.
class LocaleGuard {
public:
    // setlocale returns storage that a later call may overwrite, so the old name is copied into
    // saved_ before the new locale is set.
    explicit LocaleGuard(const char* name) : saved_(setlocale(LC_ALL, nullptr)) { setlocale(LC_ALL, name); }
    ~LocaleGuard() { setlocale(LC_ALL, saved_.c_str()); }

private:
    std::string saved_;
};

// The C locale cannot be relied on to convert these characters, so they survive only if the
// conversions to and from Xerces do not go through it.
TEST(XmlText, NonAsciiSurvivesParseEditAndSerialiseUnderTheCLocale)
{
    const LocaleGuard locale("C");
    const std::wstring micro = L"\u00b5m";
    const std::wstring umlaut = L"\u00c4rger";
    const std::wstring cjk = L"\u4e2d\u6587";
    const std::wstring beyondBmp = L"\U0001F52C";  // needs a surrogate pair in Xerces
    const Parsed p(L"<root unit='" + micro + L"'><name>" + cjk + L"</name></root>");
    ASSERT_EQ(Attribute(p.root(), L"unit"), micro);

    p.root().setAttribute(C2X("label"), C2X(vordal::xml::XmlChToUtf8(vordal::xml::WideToXmlCh(umlaut))));
    ChildXmlTag(p.root(), L"name").setTextContent(vordal::xml::WideToXmlCh(cjk + beyondBmp).c_str());

    const Parsed back(XmlDocToString(&p.doc()));
    EXPECT_EQ(Attribute(back.root(), L"unit"), micro);
    EXPECT_EQ(Attribute(back.root(), L"label"), umlaut);
    EXPECT_EQ(vordal::xml::XmlChToWide(ChildXmlTag(back.root(), L"name").getTextContent()), cjk + beyondBmp);
}

// The caller gets the parser even on failure and has to destroy it. DestroyParser also accepts
// null.
TEST(XmlDocument, MalformedTextThrowsAndStillHandsOverTheParser)
{
    XmlParser* parser = nullptr;
    EXPECT_THROW(XmlDocument(L"<a><b></a>", &parser), xercesc::SAXParseException);
    ASSERT_NE(parser, nullptr);
    DestroyParser(parser);
    DestroyParser(nullptr);
}

TEST(XmlDocument, RefusesNestedEntityExpansionQuickly)
{
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(Parsed{vordal::test::NestedEntityDocument()}, xercesc::SAXParseException);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));  // unbounded, it would not end
    // A few internal entities stay usable.
    const Parsed ok(L"<!DOCTYPE r [<!ENTITY unit \"mm\">]><r>&unit;&unit;</r>");
    EXPECT_EQ(vordal::xml::XmlChToWide(ok.root().getTextContent()), L"mmmm");
}

TEST(XmlDocument, NeverFetchesExternalEntitiesOrDtds)
{
    const vordal::test::TempDir dir;
    const std::string secret = "SECRET-CONTENT";
    // The files really exist, so a refusal cannot be put down to a missing file.
    vordal::test::WriteFile(dir / "secret.txt", secret);
    vordal::test::WriteFile(dir / "grammar.dtd", "<!ENTITY leak \"" + secret + "\">");
    const std::wstring folder = Utf8ToUtf16(dir.path().string());

    EXPECT_THROW(Parsed(L"<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + folder + L"/secret.txt\">]><r>&x;</r>"),
                 xercesc::SAXParseException);
    // The parameter entity would pull in grammar.dtd, the only place where leak is defined; the
    // parse has to fail instead.
    EXPECT_THROW(Parsed(L"<!DOCTYPE r [<!ENTITY % p SYSTEM \"file://" + folder + L"/grammar.dtd\"> %p;]><r>&leak;</r>"),
                 xercesc::SAXParseException);
    // An external DTD subset is skipped, not loaded.
    const Parsed skipped(L"<!DOCTYPE r SYSTEM \"file://" + folder + L"/grammar.dtd\"><r>plain</r>");
    EXPECT_EQ(vordal::xml::XmlChToWide(skipped.root().getTextContent()), L"plain");
}

// U+00C4 has a lower-case form, yet it stays as it is because it is no single-byte letter of the C
// locale.
TEST(ToLower, LowersOnlySingleByteCharactersOfTheLocale)
{
    const LocaleGuard locale("C");
    EXPECT_EQ(ToLower(L"AbZ\u00c4\u4e2d"), L"abz\u00c4\u4e2d");
}

TEST(C2X, FormatsFlagsNumbersAndUtf8Text)
{
    EXPECT_EQ(std::u16string(C2X(true)), u"true");
    EXPECT_EQ(std::u16string(C2X(false)), u"false");
    // The smallest int is written as a difference because 2147483648 does not fit in an int, and
    // negating that literal would give a wider type.
    EXPECT_EQ(std::u16string(C2X(-2147483647 - 1)), u"-2147483648");
    EXPECT_EQ(std::u16string(C2X("\xC2\xB5m")), u"\u00b5m");
    EXPECT_EQ(std::u16string(C2X(std::string("\xF0\x9F\x94\xAC"))), u"\U0001F52C");
}

}  // namespace
