/*
 * Checks the cache of compiled stylesheets and the transforms run with them. GetCompiledXSLT looks
 * up a key, compiles the given text when the key is new and hands back a pointer.
 * GetTransformedXSLT then applies that sheet to a text or a parsed document, together with a map
 * of request parameters the sheet can read. The cache outlives a single test and is shared between
 * threads, which is why the fixture empties it before and after each test. A failed compilation
 * returns false, a failed transform an empty string.
 */
#include <gtest/gtest.h>
#include <xalanc/XSLT/XSLTInputSource.hpp>

#include <chrono>
#include <clocale>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "UtilityProjects/XmlUtil/XmlUtil.h"
#include "UtilityProjects/XmlUtil/XsltUtil.h"
#include "UtilityProjects/XmlUtil/tests/XsltTestSupport.h"

namespace {

using vordal::test::TextSheet;

// Every test starts and ends with an empty cache.
class XsltCache : public ::testing::Test {
protected:
    void SetUp() override { ReleasePreCompiledXsltObjects(); }
    void TearDown() override { ReleasePreCompiledXsltObjects(); }

    // For sheets that need no request parameters; the default input serves those that ignore the
    // document as well.
    static std::wstring Run(const XalanCompiledStylesheet* sheet, const std::wstring& input = L"<r/>")
    {
        PROPERTY_BASIC_ADDITIONAL_INFO none;
        return GetTransformedXSLT(input, sheet, none);
    }
};

// Once a key is cached the text no longer matters: different text and even null give the same
// pointer.
TEST_F(XsltCache, AKeyAlwaysAnswersWithItsFirstCompiledSheet)
{
    const std::string first = TextSheet("first");
    const XalanCompiledStylesheet* a = nullptr;
    ASSERT_TRUE(GetCompiledXSLT(L"Key", first.c_str(), a));
    const XalanCompiledStylesheet* b = nullptr;
    ASSERT_TRUE(GetCompiledXSLT(L"Key", TextSheet("second").c_str(), b));
    const XalanCompiledStylesheet* c = nullptr;
    ASSERT_TRUE(GetCompiledXSLT(L"Key", nullptr, c));
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
    EXPECT_EQ(Run(c), L"first");

    const XalanCompiledStylesheet* other = nullptr;
    ASSERT_TRUE(GetCompiledXSLT(L"key", TextSheet("other").c_str(), other));  // keys are exact
    EXPECT_EQ(Run(other), L"other");
}

// The first text is not well-formed XML; the second is, but holds an invalid XPath expression.
// Neither may leave an entry behind, or the mended sheet under the same key would not be compiled.
TEST_F(XsltCache, ABrokenSheetFailsAndIsNotCached)
{
    const XalanCompiledStylesheet* sheet = nullptr;
    EXPECT_FALSE(GetCompiledXSLT(L"Broken", "<xsl:stylesheet version='1.0'", sheet));
    EXPECT_FALSE(GetCompiledXSLT(L"Broken", TextSheet("<xsl:value-of select='(('/>").c_str(), sheet));
    ASSERT_TRUE(GetCompiledXSLT(L"Broken", TextSheet("mended").c_str(), sheet));
    EXPECT_EQ(Run(sheet), L"mended");
}

TEST_F(XsltCache, AfterReleaseAKeyIsCompiledAgain)
{
    const XalanCompiledStylesheet* sheet = nullptr;
    ASSERT_TRUE(GetCompiledXSLT(L"Key", TextSheet("before").c_str(), sheet));
    EXPECT_TRUE(ReleasePreCompiledXsltObjects());
    ASSERT_TRUE(GetCompiledXSLT(L"Key", TextSheet("after").c_str(), sheet));
    EXPECT_EQ(Run(sheet), L"after");
}

// Null text works for a cached key, but for a new one there is nothing to compile.
TEST_F(XsltCache, EmptyKeyOrMissingTextIsAnInternalAssertion)
{
    const XalanCompiledStylesheet* sheet = nullptr;
    EXPECT_THROW(CreateCompiledXsl(L"", TextSheet("x").c_str(), sheet), const char*);
    EXPECT_THROW(GetCompiledXSLT(L"Uncached", nullptr, sheet), const char*);
    // The lock went with the exception: compiling still works.
    EXPECT_TRUE(GetCompiledXSLT(L"Cached", TextSheet("x").c_str(), sheet));
}

// The threads bring different texts, so a second compilation would show as a second pointer or
// output. Which thread wins is left open.
TEST_F(XsltCache, ThreadsAskingForOneKeyShareOneCompilation)
{
    constexpr int kThreads = 8;
    std::vector<std::string> sheets;
    for (int i = 0; i < kThreads; ++i) {
        sheets.push_back(TextSheet("thread " + std::to_string(i)));
    }
    // Sized before the threads start, so each thread writes just its own slot; nothing moves and
    // no lock is needed.
    std::vector<const XalanCompiledStylesheet*> results(kThreads, nullptr);
    std::vector<std::wstring> outputs(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        // The index is captured by value because the loop changes it while the thread may still be
        // running.
        threads.emplace_back([&, i] {
            GetCompiledXSLT(L"Shared", sheets[i].c_str(), results[i]);
            outputs[i] = Run(results[i]);
        });
    }
    for (auto& t : threads) {
        t.join();
    }
    EXPECT_EQ(std::set<const XalanCompiledStylesheet*>(results.begin(), results.end()).size(), 1u);
    EXPECT_EQ(std::set<std::wstring>(outputs.begin(), outputs.end()).size(), 1u);
    // Rules out that the threads all failed alike, since equal empty outputs would also make a set
    // of one.
    EXPECT_EQ(outputs[0].rfind(L"thread ", 0), 0u);
}

TEST_F(XsltCache, TransformReadsTheRequestParameters)
{
    const XalanCompiledStylesheet* sheet = nullptr;
    ASSERT_TRUE(GetCompiledXSLT(
        L"Param",
        TextSheet("<xsl:value-of select='/r/@v'/>|<xsl:value-of select=\"external:GetAdditionalInformation('channelId')\"/>"
                  "|<xsl:value-of select=\"boolean(external:GetAdditionalInformation('absent'))\"/>")
            .c_str(),
        sheet));
    PROPERTY_BASIC_ADDITIONAL_INFO info;
    info.mPropertyAdditionalInfoMap[L"channelId"] = L"CH2";
    EXPECT_EQ(GetTransformedXSLT(L"<r v='1'/>", sheet, info), L"1|CH2|false");
    // A missing sheet, an empty text or a missing source gives an empty result, not an assertion.
    EXPECT_EQ(GetTransformedXSLT(L"<r v='1'/>", nullptr, info), L"");
    EXPECT_EQ(GetTransformedXSLT(L"", sheet, info), L"");
    EXPECT_EQ(GetTransformedXSLT(static_cast<const XalanParsedSource*>(nullptr), sheet, info), L"");
}

TEST_F(XsltCache, TransformOfAParsedDomDocument)
{
    const XalanCompiledStylesheet* sheet = nullptr;
    ASSERT_TRUE(GetCompiledXSLT(L"Dom", TextSheet("<xsl:value-of select='/r/a'/>").c_str(), sheet));
    XmlParser* parser = nullptr;
    XmlDoc* doc = XmlDocument(L"<r><a>x</a></r>", &parser);
    std::unique_ptr<XmlParser> parserOwner(parser);
    // Added after parsing: the result "xy" shows that the transform reads the tree as it is now,
    // not the text it came from.
    ChildXmlTag(*doc->getDocumentElement(), L"a").appendChild(doc->createTextNode(u"y"));

    XercesParserLiaison* liaison = nullptr;
    XercesDOMSupport* support = nullptr;
    std::unique_ptr<XercesDOMWrapperParsedSource> wrapped(DomWrapperForXalan(doc, liaison, support));
    std::unique_ptr<XercesParserLiaison> liaisonOwner(liaison);
    std::unique_ptr<XercesDOMSupport> supportOwner(support);
    PROPERTY_BASIC_ADDITIONAL_INFO none;
    EXPECT_EQ(GetTransformedXSLT(wrapped.get(), sheet, none), L"xy");
    // Locals are destroyed in reverse order, so support and liaison would go before the wrapper
    // made with them. Resetting it here puts it first; the parser, declared earlier still, goes
    // last.
    wrapped.reset();
}

// The parts reach the output by different ways: U+00B5 m from the input, the next two characters
// from the parameter map and U+00C4 from the UTF-8 text of the stylesheet.
TEST_F(XsltCache, NonAsciiTextSurvivesTheTransformUnderTheCLocale)
{
    const std::string saved = setlocale(LC_ALL, nullptr);
    setlocale(LC_ALL, "C");
    const XalanCompiledStylesheet* sheet = nullptr;
    ASSERT_TRUE(GetCompiledXSLT(
        L"Text", TextSheet("<xsl:value-of select=\"concat(/r, external:GetAdditionalInformation('k'), '\xC3\x84')\"/>").c_str(),
        sheet));
    PROPERTY_BASIC_ADDITIONAL_INFO info;
    info.mPropertyAdditionalInfoMap[L"k"] = L"\u4e2d\U0001F52C";
    EXPECT_EQ(GetTransformedXSLT(L"<r>\u00b5m</r>", sheet, info), L"\u00b5m\u4e2d\U0001F52C\u00c4");
    setlocale(LC_ALL, saved.c_str());
}

TEST_F(XsltCache, OutputIsCutAtItsFirstZeroByte)
{
    const XalanCompiledStylesheet* sheet = nullptr;
    ASSERT_TRUE(GetCompiledXSLT(L"Zero", TextSheet("<xsl:value-of select=\"external:GetAdditionalInformation('k')\"/>").c_str(),
                                sheet));
    PROPERTY_BASIC_ADDITIONAL_INFO info;
    // The length 5 is given because the constructor would otherwise stop at the zero, and the map
    // would hold just "ab".
    info.mPropertyAdditionalInfoMap[L"k"] = std::wstring(L"ab\0cd", 5);
    EXPECT_EQ(GetTransformedXSLT(L"<r/>", sheet, info), L"ab");
}

TEST_F(XsltCache, HostileInputTextsGiveEmptyOutputQuickly)
{
    const XalanCompiledStylesheet* sheet = nullptr;
    ASSERT_TRUE(GetCompiledXSLT(L"Echo", TextSheet("<xsl:value-of select='/r'/>").c_str(), sheet));
    std::wstring entities = L"<!ENTITY e0 \"lol\">";
    // Each level repeats the one before it ten times, so e9 would expand to 10^9 copies of "lol",
    // which is 3,000,000,000 characters.
    for (int level = 1; level <= 9; ++level) {
        const std::wstring ref = L"&e" + std::to_wstring(level - 1) + L";";
        entities += L"<!ENTITY e" + std::to_wstring(level) + L" \"" + ref + ref + ref + ref + ref + ref + ref + ref +
                    ref + ref + L"\">";
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Run(sheet, L"<!DOCTYPE r [" + entities + L"]><r>&e9;</r>"), L"");
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_EQ(Run(sheet, L"<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/hostname\">]><r>&x;</r>"), L"");
    EXPECT_EQ(Run(sheet, L"<r>unclosed"), L"");
    // The failed runs leave the sheet usable: the same pointer still transforms a good document.
    EXPECT_EQ(Run(sheet, L"<r>fine</r>"), L"fine");
}

}  // namespace
