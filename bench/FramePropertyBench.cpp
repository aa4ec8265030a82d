// Cost of one frame property query answered by its rule: _AC_GetFrameProperty
// + _AC_GetPropertyValue + _AC_ReleaseProperty of "FrameAdditionalData"/"data"
// on open image handles of a 64-frame Nox file (each frame in turn), beside
// a bare Xalan-C transform of the same rule over the same frame text, in one
// run. The frame texts are the generator's; the rule is read from a rule
// folder named by NOXAccessor.ini beside this program (the frame rules are
// not embedded yet), whose read is timed on its own as well. Each image's
// document is made before the timing, as an open handle holds it. Prints
// the ratio, with and without the rule-folder read.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CommonDefinitions/Namespaces.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Properties/Rules/RuleResources.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "bench/BareRuleTransform.h"
#include "bench/BenchRuleFolder.h"
#include "bench/TimeRatioReporter.h"
#include "tests/support/NoxImageSetBuilder.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 64;
constexpr wchar_t kChannelId[] = L"CH1";
constexpr wchar_t kType[] = L"scale";
constexpr size_t kScales = 4;

// The frame rule: the scales of the additional data of the queried channel
// and type, as doubles.
std::string RuleText()
{
    return std::string("<xsl:stylesheet version='1.0' xmlns:xsl='http://www.w3.org/1999/XSL/Transform' "
                       "xmlns:xsi='http://www.w3.org/2001/XMLSchema-instance' xmlns:commonframe='") +
           vordal::kNamespaceBase + "/zem/model/commonframe' xmlns:external='" + vordal::kXsltExtensionNamespace +
           "'>"
           "<xsl:output method='xml' encoding='UTF-8'/>"
           "<xsl:variable name='channel' select=\"external:GetAdditionalInformation('channelId')\"/>"
           "<xsl:variable name='type' select=\"external:GetAdditionalInformation('type')\"/>"
           "<xsl:template match='/'><Result><element key='data'>"
           "<xsl:for-each select='//commonframe:additionalData[@channelId=$channel and @xsi:type=$type]/"
           "commonframe:scales'><value xsi:type='DoubleValue' value='{.}'/></xsl:for-each>"
           "</element></Result></xsl:template></xsl:stylesheet>";
}

// The frame text of a key: its time position, the stimulation region and
// four scales of CH1, as the generator writes them.
std::string FrameXml(const std::string& key, int frame)
{
    CFrameData data;
    data.axisPositions = {{"TIMELAPSE", frame}};
    data.creationDateTime = "2020-01-02T03:04:05+00:00";
    CFrameAdditionalData scales;
    scales.channelId = "CH1";
    scales.typeName = "scale";
    for (size_t i = 0; i < kScales; ++i) {
        scales.scales.push_back(frame + 0.25 * static_cast<double>(i));
    }
    return vordal::test::FramePropertiesXml(NOXW_DEVICE_LSM, key, data, {scales});
}

// The file, its rule folder, the open area and an image handle per frame;
// the INI goes at the end.
class Fixture {
public:
    Fixture()
    {
        vordal::test::NoxImageSetSpec spec;
        spec.channels = {{"CH1"}};
        spec.axes = {{"TIMELAPSE", kFrames}};
        for (int f = 0; f < kFrames; ++f) {
            const std::string key = vordal::test::ImageSetFrameKey(spec, f);
            texts.push_back(FrameXml(key, f));
            byKey[key] = texts.back();
        }
        spec.framePropertiesBody = [this](const std::string& key) { return vordal::nox::XmlBody(byKey.at(key)); };
        const fs::path path = dir / "frames.nox";
        vordal::test::WriteImageSet(path, spec);


        ok = _AC_Connect() == AC_RESULT_SUCCESS &&
             _AC_Open(Utf8ToUtf16(path.string()).c_str(), AC_OM_READ, &file) == AC_RESULT_SUCCESS &&
             _AC_GetGroup(file, 0, &group) == AC_RESULT_SUCCESS &&
             _AC_GetArea(group, 0, 0, &area) == AC_RESULT_SUCCESS;
        for (int t = 0; ok && t < kFrames; ++t) {
            AC_AXIS_INFO axes[] = {{AC_AT_TIME, t}};
            AC_HIMAGE image = nullptr;
            ok = _AC_GetImage(area, kChannelId, axes, 1, &image) == AC_RESULT_SUCCESS;
            images.push_back(image);
        }
    }
    ~Fixture()
    {
        for (AC_HIMAGE image : images) {
            if (image != nullptr) _AC_ReleaseImage(image);
        }
        if (area != nullptr) _AC_ReleaseArea(area);
        if (group != nullptr) _AC_ReleaseGroup(group);
        if (file != nullptr) _AC_Close(file);
        _AC_Disconnect();
    }

    vordal::test::TempDir dir;
    BenchRuleFolder rules{dir / "rules", "GetFrameAdditionalData.xsl", RuleText()};
    std::vector<std::string> texts;  // by frame
    std::map<std::string, std::string> byKey;
    AC_HFILE file = nullptr;
    AC_HGROUP group = nullptr;
    AC_HAREA area = nullptr;
    std::vector<AC_HIMAGE> images;  // by frame
    bool ok = false;
};

Fixture* g_fixture = nullptr;

// One query on the frame's image; true when it gave the frame's scales.
bool Query(AC_HIMAGE image, int frame, const AC_PARAM& params)
{
    AC_HPROPERTY property = nullptr;
    if (_AC_GetFrameProperty(image, L"FrameAdditionalData", &params, &property) != AC_RESULT_SUCCESS) {
        return false;
    }
    int count = 0;
    AC_VALUE values[kScales] = {};
    const bool read = _AC_GetPropertyValue(property, L"data", nullptr, 0, &count) == AC_RESULT_SUCCESS &&
                      count == static_cast<int>(kScales) &&
                      _AC_GetPropertyValue(property, L"data", values, count, &count) == AC_RESULT_SUCCESS &&
                      values[0].nType == AC_VT_DOUBLE && values[0].value.dDouble == frame;
    _AC_ReleaseProperty(property);
    return read;
}

void FramePropertyQuery(benchmark::State& state)
{
    if (!g_fixture->ok) {
        state.SkipWithError("the file could not be opened");
        return;
    }
    AC_PARAM_ELEMENT elements[2];
    elements[0].pszKey = L"channelId";
    elements[0].pValue = const_cast<wchar_t*>(kChannelId);
    elements[1].pszKey = L"type";
    elements[1].pValue = const_cast<wchar_t*>(kType);
    AC_PARAM params;
    params.nSize = 2;
    params.pElements = elements;
    // Each open image holds its document once asked.
    for (int f = 0; f < kFrames; ++f) {
        if (!Query(g_fixture->images[f], f, params)) {
            state.SkipWithError("the property gave a wrong value");
            return;
        }
    }
    int frame = 0;
    for (auto _ : state) {
        if (!Query(g_fixture->images[frame], frame, params)) {
            state.SkipWithError("the property gave a wrong value");
            break;
        }
        frame = (frame + 1) % kFrames;
    }
}
BENCHMARK(FramePropertyQuery)->Unit(benchmark::kMillisecond);

// The same rule compiled once on one transformer with the extension
// function; each query parses the frame text and transforms it.
void BareXalanTransform(benchmark::State& state)
{
    BareRuleTransform bare(RuleText(), {{L"channelId", kChannelId}, {L"type", kType}});
    if (!bare.ok()) {
        state.SkipWithError("the rule does not compile");
        return;
    }
    int frame = 0;
    for (auto _ : state) {
        std::string result;
        if (!bare.Run(g_fixture->texts[static_cast<size_t>(frame)], result)) {
            state.SkipWithError("the transformation failed");
            break;
        }
        if (result.find("DoubleValue") == std::string::npos) {
            state.SkipWithError("the rule gave a wrong result");
            break;
        }
        benchmark::DoNotOptimize(result);
        frame = (frame + 1) % kFrames;
    }
}
BENCHMARK(BareXalanTransform)->Unit(benchmark::kMillisecond);

// The share of a query that only the rule folder costs: the lookup of the
// rule text, which for rules built into the library is a table look-up.
void RuleFolderLookup(benchmark::State& state)
{
    for (auto _ : state) {
        const std::unique_ptr<char[]> rule(AC_GetResource(L"GetFrameAdditionalData"));
        if (!rule) {
            state.SkipWithError("no rule");
            break;
        }
        benchmark::DoNotOptimize(rule.get());
    }
}
BENCHMARK(RuleFolderLookup)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Fixture fixture;
    g_fixture = &fixture;
    TimeRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double query = reporter.Time("FramePropertyQuery");
    const double bare = reporter.Time("BareXalanTransform");
    const double folder = reporter.Time("RuleFolderLookup");
    if (query > 0 && bare > 0) {
        std::printf("frame property query / bare transform: %.3f (%.3f ms vs %.3f ms)\n", query / bare, query, bare);
        if (folder > 0) {
            std::printf("without the rule-folder read (rules built into the library): %.3f\n",
                        (query - folder) / bare);
        }
    }
    benchmark::Shutdown();
    return 0;
}
