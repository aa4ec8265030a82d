// Cost of answering a property query with a rule stylesheet: the compiled
// rule comes from the cache, each query parses the section text and runs it.
#include <benchmark/benchmark.h>

#include <string>

#include "CommonDefinitions/Namespaces.h"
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
