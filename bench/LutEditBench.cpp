// Cost of setting a look-up table on a read-write area against the bare XML
// library: _AC_SetLUT of a 256-entry table for the second channel of a
// 4-channel LUT section (rule over the channel's LUT XML, splice into the
// section), beside one plain Xerces parse and serialise of that channel's
// LUT text. Prints the ratio after the runs. Until the library embeds its
// LUT update rule, a rule from a rule folder that rewrites the table stands
// in (an embedded rule is taken first); its lookup is timed on its own too.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Properties/LutChannelEntries.h"
#include "NOXAccessor/Properties/Rules/RuleResources.h"
#include "NOXLoader/NoxSectionBodies.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"
#include "bench/BareXercesCycle.h"
#include "bench/BenchRuleFolder.h"
#include "bench/TimeRatioReporter.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int kEntries = 256;
constexpr int kChannels = 4;
constexpr wchar_t kEditedChannel[] = L"CH2";

constexpr char kTableRule[] = R"xsl(<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
    xmlns:external="http://www.vordal.org/xslt/extension" exclude-result-prefixes="external">
  <xsl:output method="xml" encoding="UTF-8"/>
  <xsl:template match="@*|node()"><xsl:copy><xsl:apply-templates select="@*|node()"/></xsl:copy></xsl:template>
  <xsl:template match="*[local-name()='data']">
    <xsl:copy><xsl:value-of select="external:GetAdditionalInformation_writer('propertyValue','0','0')"/></xsl:copy>
  </xsl:template>
</xsl:stylesheet>
)xsl";

// A grey ramp and its LUT document as the model writes it.
struct Ramp {
    Ramp() : red(kEntries), green(kEntries), blue(kEntries)
    {
        for (int i = 0; i < kEntries; ++i) red[i] = green[i] = blue[i] = i;
        const std::unique_ptr<char[]> table(CreateLutTableDataString(red.data(), green.data(), blue.data(), kEntries));
        CNOXXmlGenerator::CreateLutInfo(table.get(), xml);
    }
    std::vector<int> red, green, blue;
    std::string xml;
};

const Ramp& TheRamp()
{
    static const Ramp ramp;
    return ramp;
}

// A registered read-write area whose LUT section holds four channels.
struct LutArea {
    LutArea()
    {
        std::vector<std::pair<std::string, std::string>> entries;
        for (int c = 1; c <= kChannels; ++c) entries.emplace_back("CH" + std::to_string(c), TheRamp().xml);
        const std::string body = vordal::nox::LutListBody(entries);
        auto* bytes = new unsigned char[body.size()];
        std::memcpy(bytes, body.data(), body.size());
        sections.SetSectionInfo(NOXL_SECTION_LUT, {}, {}, bytes, static_cast<int>(body.size()));
        area.pimage_set_meta_info = &sections;
        CLock lock(g_AreaMutex);
        g_HAreaHandleRegGCVect.Insert(&area);
    }
    ~LutArea()
    {
        CLock lock(g_AreaMutex);
        g_HAreaHandleRegGCVect.Delete(&area);
        area.pimage_set_meta_info = nullptr;
    }
    CImageSetMetaInfo sections;
    tagAREA_HANDLE area;
};

void BM_SetLUT_256Entries(benchmark::State& state)
{
    vordal::test::TempDir dir;
    const BenchRuleFolder rules{dir / "rules", "UpdateLUTInfo@ImageLut.xsl", kTableRule};
    LutArea lut;
    Ramp ramp = TheRamp();
    for (auto _ : state) {
        if (_AC_SetLUT(&lut.area, kEditedChannel, ramp.red.data(), ramp.green.data(), ramp.blue.data(), kEntries) !=
            AC_RESULT_SUCCESS) {
            state.SkipWithError("SetLUT failed");
            break;
        }
    }
}

// The rule lookup alone: with the rule in a folder (not embedded), each call
// reads the INI, lists the folder and reads the file.
void BM_LutRuleLookupFromFolder(benchmark::State& state)
{
    vordal::test::TempDir dir;
    const BenchRuleFolder rules{dir / "rules", "UpdateLUTInfo@ImageLut.xsl", kTableRule};
    tagAREA_HANDLE area;
    for (auto _ : state) {
        NOXL_SectionType section = NOXL_SECTION_INVALID;
        const std::unique_ptr<char[]> rule(AC_GetXSLTResource(&area, L"LUTInfo", L"Update", section));
        benchmark::DoNotOptimize(rule.get());
    }
}

void BM_Bare_ParseAndSerialiseLut(benchmark::State& state)
{
    InitXmlPlatformUtilsIfNeeded();
    BareXercesCycle cycle;
    for (auto _ : state) {
        const std::string out = cycle.Run(TheRamp().xml);
        benchmark::DoNotOptimize(out.data());
    }
}

}  // namespace

BENCHMARK(BM_SetLUT_256Entries)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_LutRuleLookupFromFolder)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_Bare_ParseAndSerialiseLut)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TheRamp();  // the LUT text before any timing
    RunAndPrintTimeRatio("SetLUT of 256 entries / bare parse and serialise of the LUT text", "BM_SetLUT_256Entries",
                         "BM_Bare_ParseAndSerialiseLut");
    benchmark::Shutdown();
    return 0;
}
