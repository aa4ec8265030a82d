// Cost of one area property query answered by its rule: _AC_GetAreaProperty
// + _AC_GetPropertyValue + _AC_ReleaseProperty of "ChannelInfo"/"name" on an
// 8-channel Nox file opened with the force-read mode, beside a bare Xalan-C
// transform of the same rule over the same section text, in one run. The
// rule is read from a rule folder named by NOXAccessor.ini beside this
// program (the channel rules are not embedded yet). Prints the ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CommonDefinitions/Namespaces.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "bench/BareRuleTransform.h"
#include "bench/BenchRuleFolder.h"
#include "tests/support/NoxImageSetBuilder.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kChannels = 8;
constexpr wchar_t kChannelId[] = L"CH5";
constexpr char kExpectedName[] = "Channel 5 \xc2\xb5";

// The channel rule of the XSLT benchmark, over the image-properties
// section's channel elements: the channel named by the query, answered as
// typed values.
std::string RuleText()
{
    return std::string("<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform' "
                       "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' xmlns:ch='") +
           vordal::kNamespaceBase + "/zem/model/commonphase' xmlns:external='" + vordal::kXsltExtensionNamespace +
           "'>"
           "<xsl:output method='xml' encoding='UTF-8'/>"
           "<xsl:variable name='id' select=\"external:GetAdditionalInformation('channelId')\"/>"
           "<xsl:template match='/'><Result>"
           "<xsl:for-each select='(//ch:channel[@id=$id])[1]'>"
           "<element key='name'><value xsi:type='StringValue' value='{ch:name}'/></element>"
           "<element key='depth'><value xsi:type='IntValue' value='{ch:imageDefinition/ch:depth}'/></element>"
           "<element key='bitCount'><value xsi:type='IntValue' value='{ch:imageDefinition/ch:bitCounts}'/>"
           "</element></xsl:for-each></Result></xsl:template></xsl:stylesheet>";
}

// The file, its rule folder and the open area; the INI goes at the end.
class Fixture {
public:
    Fixture()
    {
        vordal::test::NoxImageSetSpec spec;
        spec.channels.clear();
        for (int i = 1; i <= kChannels; ++i) {
            spec.channels.push_back({"CH" + std::to_string(i)});
        }
        spec.axes = {{"TIMELAPSE", 1}};
        spec.model = std::make_shared<CNOXXmlGenerator>();
        vordal::test::FillImageSetModel(spec, *spec.model);
        for (auto& [id, channel] : *spec.model->GetChannel(NOX_XML_IMAGE_MAIN)) {
            channel.name = "Channel " + id.substr(2) + " \xc2\xb5";
        }
        section = vordal::test::ImageSetXml(spec);
        const fs::path path = dir / "eight.nox";
        vordal::test::WriteImageSet(path, spec);


        ok = _AC_Connect() == AC_RESULT_SUCCESS &&
             _AC_Open(Utf8ToUtf16(path.string()).c_str(), AC_OM_READ | AC_OM_FORCE, &file) == AC_RESULT_SUCCESS &&
             _AC_GetGroup(file, 0, &group) == AC_RESULT_SUCCESS &&
             _AC_GetArea(group, 0, 0, &area) == AC_RESULT_SUCCESS;
    }
    ~Fixture()
    {
        if (area != nullptr) _AC_ReleaseArea(area);
        if (group != nullptr) _AC_ReleaseGroup(group);
        if (file != nullptr) _AC_Close(file);
        _AC_Disconnect();
    }

    vordal::test::TempDir dir;
    BenchRuleFolder rules{dir / "rules", "GetChannelInfo.xsl", RuleText()};
    std::string section;
    AC_HFILE file = nullptr;
    AC_HGROUP group = nullptr;
    AC_HAREA area = nullptr;
    bool ok = false;
};

Fixture* g_fixture = nullptr;

void AreaPropertyQuery(benchmark::State& state)
{
    if (!g_fixture->ok) {
        state.SkipWithError("the file could not be opened");
        return;
    }
    AC_PARAM_ELEMENT element;
    element.pszKey = L"channelId";
    element.pValue = const_cast<wchar_t*>(kChannelId);
    AC_PARAM params;
    params.nSize = 1;
    params.pElements = &element;
    const std::wstring expected = Utf8ToUtf16(kExpectedName);
    for (auto _ : state) {
        AC_HPROPERTY property = nullptr;
        if (_AC_GetAreaProperty(g_fixture->area, L"ChannelInfo", &params, &property) != AC_RESULT_SUCCESS) {
            state.SkipWithError("no property handle");
            break;
        }
        int count = 0;
        AC_VALUE value{};
        const bool read = _AC_GetPropertyValue(property, L"name", nullptr, 0, &count) == AC_RESULT_SUCCESS &&
                          count == 1 &&
                          _AC_GetPropertyValue(property, L"name", &value, 1, &count) == AC_RESULT_SUCCESS &&
                          value.nType == AC_VT_STRING && expected == value.value.pszString;
        _AC_ReleaseProperty(property);
        if (!read) {
            state.SkipWithError("the property gave a wrong value");
            break;
        }
    }
}
BENCHMARK(AreaPropertyQuery)->Unit(benchmark::kMicrosecond);

// The same rule compiled once on one transformer with the extension
// function; each query parses the section text and transforms it.
void BareXalanTransform(benchmark::State& state)
{
    BareRuleTransform bare(RuleText(), {{L"channelId", kChannelId}});
    if (!bare.ok()) {
        state.SkipWithError("the rule does not compile");
        return;
    }
    for (auto _ : state) {
        std::string result;
        if (!bare.Run(g_fixture->section, result)) {
            state.SkipWithError("the transformation failed");
            break;
        }
        if (result.find(kExpectedName) == std::string::npos) {
            state.SkipWithError("the rule gave a wrong result");
            break;
        }
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BareXalanTransform)->Unit(benchmark::kMicrosecond);

// Keeps the per-query times so the ratio can be printed after the runs.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    // CPU time per query, which other load on the machine does not stretch;
    // with repetitions the mean.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (run.error_occurred || (aggregate && run.aggregate_name != "mean")) {
                continue;
            }
            const double perQuery = run.GetAdjustedCPUTime();
            (run.run_name.function_name == "AreaPropertyQuery" ? accessor : bare) = perQuery;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double accessor = 0;
    double bare = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Fixture fixture;
    g_fixture = &fixture;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.accessor > 0 && reporter.bare > 0) {
        std::printf("area property query / bare transform (CPU time): %.3f (%.1f us vs %.1f us)\n",
                    reporter.accessor / reporter.bare, reporter.accessor, reporter.bare);
    }
    benchmark::Shutdown();
    return 0;
}
