// Cost of answering a property query with a rule stylesheet: the compiled
// rule comes from the cache, each query parses the section text and runs it.
#include <benchmark/benchmark.h>
#include <xalanc/XSLT/XSLTInputSource.hpp>
#include <xalanc/XSLT/XSLTResultTarget.hpp>

#include <sstream>
#include <string>

#include "CommonDefinitions/Namespaces.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "UtilityProjects/XmlUtil/AdditionalInfoToXalan.h"
#include "UtilityProjects/XmlUtil/XsltUtil.h"

namespace {

using vordal::kNamespaceBase;
using vordal::kNamespaceBaseW;
using vordal::kXsltExtensionNamespace;

// A read rule in the shape of the embedded ones: the channel named by the
// query, answered as a result document of typed values.
std::string RuleText()
{
    return std::string("<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform' "
                       "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' xmlns:ch='") +
           kNamespaceBase + "/zem/model/channel' xmlns:external='" + kXsltExtensionNamespace +
           "'>"
           "<xsl:output method='xml' encoding='UTF-8'/>"
           "<xsl:variable name='id' select=\"external:GetAdditionalInformation('channelId')\"/>"
           "<xsl:template match='/'><Result>"
           "<xsl:for-each select='//ch:channel[@id=$id]'>"
           "<element key='name'><value xsi:type='StringValue' value='{ch:name}'/></element>"
           "<element key='wavelength'><value xsi:type='DoubleValue' value='{ch:wavelength}'/></element>"
           "<element key='gain'><value xsi:type='IntValue' value='{ch:gain}'/></element>"
           "</xsl:for-each></Result></xsl:template></xsl:stylesheet>";
}

std::wstring SectionText()
{
    std::wstring text = L"<?xml version=\"1.0\" encoding=\"UTF-8\"?><ch:channels xmlns:ch=\"" +
                        std::wstring(kNamespaceBaseW) + L"/zem/model/channel\">";
    for (int i = 1; i <= 8; ++i) {
        const std::wstring n = std::to_wstring(i);
        text += L"<ch:channel id=\"CH" + n + L"\"><ch:name>Channel " + n + L" \u00b5</ch:name><ch:wavelength>" +
                std::to_wstring(400 + 25 * i) + L".5</ch:wavelength><ch:gain>" + n + L"</ch:gain></ch:channel>";
    }
    return text + L"</ch:channels>";
}

void BM_CachedRuleTransform(benchmark::State& state)
{
    const std::string rule = RuleText();
    const std::wstring section = SectionText();
    PROPERTY_BASIC_ADDITIONAL_INFO query;
    query.mPropertyAdditionalInfoMap[L"channelId"] = L"CH5";
    for (auto _ : state) {
        const XalanCompiledStylesheet* compiled = nullptr;
        if (!GetCompiledXSLT(L"GetChannelInfo", rule.c_str(), compiled)) {
            state.SkipWithError("the rule does not compile");
            break;
        }
        std::wstring result = GetTransformedXSLT(section, compiled, query);
        if (result.find(L"Channel 5 \u00b5") == std::wstring::npos) {
            state.SkipWithError("the rule gave a wrong result");
            break;
        }
        benchmark::DoNotOptimize(result);
    }
    ReleasePreCompiledXsltObjects();
}
BENCHMARK(BM_CachedRuleTransform)->Unit(benchmark::kMicrosecond);

// The same query on bare Xalan-C: one transformer with the extension
// function, the sheet compiled once, each query parsing the same UTF-8 text
// with Xalan's own parser and transforming into a string.
void BM_BareXalanTransform(benchmark::State& state)
{
    InitXmlPlatformUtilsIfNeeded();
    InitXalanIfNeeded();
    const std::string rule = RuleText();
    const std::string section = Utf16ToUtf8(SectionText());
    PROPERTY_BASIC_ADDITIONAL_INFO query;
    query.mPropertyAdditionalInfoMap[L"channelId"] = L"CH5";
    XalanTransformer transformer;
    vordal::xml::InstallExtensionFunction(transformer, CXalanAdditionalInfo::kFunctionName,
                                          CXalanAdditionalInfo(query));
    std::istringstream ruleStream(rule);
    const XalanCompiledStylesheet* compiled = nullptr;
    if (transformer.compileStylesheet(xalanc::XSLTInputSource(ruleStream), compiled) != 0) {
        state.SkipWithError("the rule does not compile");
        return;
    }
    for (auto _ : state) {
        std::istringstream input(section);
        std::ostringstream output;
        xalanc::XSLTResultTarget target(output);
        if (transformer.transform(xalanc::XSLTInputSource(input), compiled, target) != 0) {
            state.SkipWithError("the transformation failed");
            break;
        }
        std::string result = output.str();
        if (result.find("Channel 5 \xc2\xb5") == std::string::npos) {
            state.SkipWithError("the rule gave a wrong result");
            break;
        }
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_BareXalanTransform)->Unit(benchmark::kMicrosecond);

// For comparison: what every query would cost without the cache.
void BM_CompileRule(benchmark::State& state)
{
    const std::string rule = RuleText();
    for (auto _ : state) {
        const XalanCompiledStylesheet* compiled = nullptr;
        GetCompiledXSLT(L"GetChannelInfo", rule.c_str(), compiled);
        benchmark::DoNotOptimize(compiled);
        ReleasePreCompiledXsltObjects();
    }
}
BENCHMARK(BM_CompileRule)->Unit(benchmark::kMicrosecond);

}  // namespace
