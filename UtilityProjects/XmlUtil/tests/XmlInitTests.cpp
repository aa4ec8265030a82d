#include <gtest/gtest.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "UtilityProjects/XmlUtil/XmlUtil.h"
#include "UtilityProjects/XmlUtil/XsltUtil.h"
#include "UtilityProjects/XmlUtil/tests/XsltTestSupport.h"

namespace {

constexpr int kThreads = 8;

// Runs in a child process: starts Xerces from many threads at once, then
// stops it once. Had it been started more than once, Xerces would still be
// running after the single stop.
[[noreturn]] void StartFromManyThreadsThenStopOnce()
{
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([] { InitXmlPlatformUtilsIfNeeded(); });
    }
    for (auto& t : threads) {
        t.join();
    }
    const bool started = g_XercesInitFlag && xercesc::XMLPlatformUtils::fgMemoryManager != nullptr;
    TerminateXmlPlatformUtilsIfNeeded();
    const bool stopped = !g_XercesInitFlag && xercesc::XMLPlatformUtils::fgMemoryManager == nullptr;
    InitXmlPlatformUtilsIfNeeded();  // and it starts again after a stop
    const bool restarted = g_XercesInitFlag && xercesc::XMLPlatformUtils::fgMemoryManager != nullptr;
    std::exit(started && stopped && restarted ? 0 : 1);
}

TEST(XmlInitDeathTest, StartsTheParserLibraryOnceAcrossThreads)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StartFromManyThreadsThenStopOnce(), ::testing::ExitedWithCode(0), "");
}

// Runs in a child process, where neither library has started yet: a
// document parsed on its own, before any transformer exists, comes out of a
// copying rule as the same document parsed by the transformer does.
[[noreturn]] void ParseAloneBeforeAnyTransformer()
{
    const std::string text = "<a:r xmlns:a='urn:a' xmlns:b='urn:b'><b:c x='1'>t</b:c></a:r>";
    const vordal::xml::StandaloneInputDocument alone(text);
    const std::string copy =
        "<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform'>"
        "<xsl:template match='@*|node()'><xsl:copy><xsl:apply-templates select='@*|node()'/></xsl:copy>"
        "</xsl:template></xsl:stylesheet>";
    const std::string expected = vordal::test::RunSheet(copy, text, [](XalanTransformer&) {});
    XalanTransformer transformer;
    vordal::xml::HardenTransformer(transformer);
    std::istringstream sheet(copy);
    const XalanCompiledStylesheet* compiled = nullptr;
    std::string output;
    const bool ran = transformer.compileStylesheet(xalanc::XSLTInputSource(sheet), compiled) == 0 &&
                     vordal::xml::TransformToUtf8(transformer, alone.source(), *compiled, output);
    std::exit(ran && output == expected && expected.find("<b:c x=\"1\">t</b:c>") != std::string::npos ? 0 : 1);
}

TEST(XmlInitDeathTest, ADocumentParsedBeforeAnyTransformerCopiesWhole)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(ParseAloneBeforeAnyTransformer(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
