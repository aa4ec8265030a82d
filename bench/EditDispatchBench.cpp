// Cost of rule edits of a stored section against the bare XML library:
// _AC_SetPropertyValue of "ChannelInfo"/"name" and of "PixelLength"/"xLength"
// on the area of a file opened READ_WRITE whose image-properties section is
// that of an 8-channel image, through the dispatcher and the embedded
// "UpdateChannelInfo" and "UpdatePixelLength" rules (compiled once, then
// cached; both edits are mirrored to the acquisition side first), beside one
// plain Xerces parse and serialise of the same text. Prints both ratios after
// the runs. The lookup of a rule that only a rule folder holds is timed on
// its own too.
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

// A rule the library does not embed, found in the rule folder.
constexpr char kFolderOnlyKey[] = "BenchFolderOnly";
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

// Times _AC_SetPropertyValue of one value on a handle of key.
void RunEdit(benchmark::State& state, const wchar_t* key, const wchar_t* requestName, const wchar_t* requestValue,
             const wchar_t* name, const AC_VALUE& value)
{
    const EditedFile edited(Text());
    if (edited.area() == nullptr) {
        state.SkipWithError("file not opened");
        return;
    }
    tagImagePropertyAdditionalInfo request;
    if (requestName != nullptr) {
        request.mPropertyAdditionalInfoMap[requestName] = requestValue;
    }
    AC_HPROPERTY handle = nullptr;
    if (GetAreaPropertyHandle(key, requestName != nullptr ? requestName : L"", request, nullptr, edited.area(),
                              &handle) != AC_RESULT_SUCCESS) {
        state.SkipWithError("no property handle");
        return;
    }
    AC_VALUE values[] = {value};
    for (auto _ : state) {
        if (_AC_SetPropertyValue(handle, name, values, 1) != AC_RESULT_SUCCESS) {
            state.SkipWithError("edit failed");
            break;
        }
    }
    _AC_ReleaseProperty(handle);
}

void BM_SetPropertyValue_ChannelName(benchmark::State& state)
{
    AC_VALUE name{};
    name.nType = AC_VT_STRING;
    name.value.pszString = L"Channel three";
    RunEdit(state, L"ChannelInfo", L"channelId", L"CH3", L"name", name);
}

void BM_SetPropertyValue_PixelLength(benchmark::State& state)
{
    AC_VALUE length{};
    length.nType = AC_VT_DOUBLE;
    length.value.dDouble = 0.5;
    RunEdit(state, L"PixelLength", nullptr, nullptr, L"xLength", length);
}

// The rule lookup alone: with a rule only in a folder (not embedded), each
// edit reads the INI, lists the folder and reads the file.
void BM_RuleLookupFromFolder(benchmark::State& state)
{
    vordal::test::TempDir dir;
    const BenchRuleFolder rules{dir / "rules", std::string("Update") + kFolderOnlyKey + ".xsl", kIdentityRule};
    const std::wstring key = Utf8ToUtf16(kFolderOnlyKey);
    tagAREA_HANDLE area;
    for (auto _ : state) {
        NOXL_SectionType section = NOXL_SECTION_INVALID;
        const std::unique_ptr<char[]> rule(AC_GetXSLTResource(&area, key.c_str(), L"Update", section));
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
BENCHMARK(BM_SetPropertyValue_PixelLength)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_RuleLookupFromFolder)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_Bare_ParseAndSerialise)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Text();  // the section text before any timing
    RunAndPrintTimeRatios({
        {"UpdateChannelInfo name edit / bare parse and serialise", "BM_SetPropertyValue_ChannelName",
         "BM_Bare_ParseAndSerialise"},
        {"UpdatePixelLength xLength edit / bare parse and serialise", "BM_SetPropertyValue_PixelLength",
         "BM_Bare_ParseAndSerialise"},
    });
    benchmark::Shutdown();
    return 0;
}
