// Cost of a rule edit of a stored section against the bare XML library:
// _AC_SetPropertyValue of "ChannelInfo"/"name" on a read-write area whose
// image-properties section is that of an 8-channel image, through the
// dispatcher and an identity "UpdateChannelInfo" rule (compiled once, then
// cached), beside one plain Xerces parse and serialise of the same text.
// Prints the ratio after the runs. The rule comes from a rule folder (the
// library embeds no edit rules yet), so the lookup is timed on its own too.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Properties/AreaPropertyRoads.h"
#include "NOXAccessor/Properties/Rules/RuleResources.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"
#include "bench/BareXercesCycle.h"
#include "bench/BenchRuleFolder.h"
#include "bench/EditedArea.h"
#include "bench/TimeRatioReporter.h"
#include "tests/support/TempDir.h"

namespace {

constexpr char kIdentityRule[] = R"xsl(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="xml" encoding="UTF-8"/>
  <xsl:template match="@*|node()"><xsl:copy><xsl:apply-templates select="@*|node()"/></xsl:copy></xsl:template>
</xsl:stylesheet>
)xsl";

const std::string& Text()
{
    static const std::string text = EightChannelImagePropertiesText();
    return text;
}

void BM_SetPropertyValue_ChannelName(benchmark::State& state)
{
    vordal::test::TempDir dir;
    const BenchRuleFolder rules{dir / "rules", "UpdateChannelInfo.xsl", kIdentityRule};
    EditedArea edited(Text());
    tagImagePropertyAdditionalInfo request;
    request.mPropertyAdditionalInfoMap[L"channelId"] = L"CH3";
    AC_HPROPERTY handle = nullptr;
    if (GetAreaPropertyHandle(L"ChannelInfo", L"channelId", request, nullptr, &edited.area, &handle) !=
        AC_RESULT_SUCCESS) {
        state.SkipWithError("no property handle");
        return;
    }
    AC_VALUE name{};
    name.nType = AC_VT_STRING;
    name.value.pszString = L"Channel three";
    for (auto _ : state) {
        if (_AC_SetPropertyValue(handle, L"name", &name, 1) != AC_RESULT_SUCCESS) {
            state.SkipWithError("edit failed");
            break;
        }
    }
    _AC_ReleaseProperty(handle);
}

// The rule lookup alone: with the rule in a folder (not embedded), each edit
// reads the INI, lists the folder and reads the file.
void BM_RuleLookupFromFolder(benchmark::State& state)
{
    vordal::test::TempDir dir;
    const BenchRuleFolder rules{dir / "rules", "UpdateChannelInfo.xsl", kIdentityRule};
    tagAREA_HANDLE area;
    for (auto _ : state) {
        NOXL_SectionType section = NOXL_SECTION_INVALID;
        const std::unique_ptr<char[]> rule(AC_GetXSLTResource(&area, L"ChannelInfo", L"Update", section));
        benchmark::DoNotOptimize(rule.get());
    }
}

void BM_Bare_ParseAndSerialise(benchmark::State& state)
{
    InitXmlPlatformUtilsIfNeeded();
    BareXercesCycle cycle;
    for (auto _ : state) {
        const std::string out = cycle.Run(Text());
        benchmark::DoNotOptimize(out.data());
    }
}

}  // namespace

BENCHMARK(BM_SetPropertyValue_ChannelName)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_RuleLookupFromFolder)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_Bare_ParseAndSerialise)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Text();  // the section text before any timing
    RunAndPrintTimeRatio("ChannelInfo rule edit / bare parse and serialise", "BM_SetPropertyValue_ChannelName",
                         "BM_Bare_ParseAndSerialise");
    benchmark::Shutdown();
    return 0;
}
