// Cost of the metadata generator's frame-properties texts against the bare
// XML library: generating the text of one frame through Generate beside a
// plain Xerces parse and serialise of the template and of the finished text,
// and the read-write rewrite (image definition, then axis positions) of a
// stored frame text beside two plain parse and serialise cycles of it.
// 10,000 frames of a laser-scanning area with three axes and four RGB
// channels; the times are per frame. The ratios are printed after the runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "bench/BareXercesCycle.h"

namespace {

constexpr int kLambdaSteps = 10;
constexpr int kZSteps = 20;
constexpr int kTimeSteps = 50;  // 10 x 20 x 50 = 10,000 frames
constexpr int kChannels = 4;

struct Area {
    CNOXXmlGenerator generator;
    std::vector<std::string> keys;
    std::vector<std::string> texts;  // the generated text of each frame
    std::string frameTemplate;
};

CAxisData Axis(const char* name, double start, double end, double step, int size)
{
    CAxisData axis;
    axis.axisName = name;
    axis.startPosition = start;
    axis.endPosition = end;
    axis.step = step;
    axis.maxSize = size;
    return axis;
}

Area& TheArea()
{
    static Area* area = [] {
        auto* a = new Area;
        CNOXXmlGenerator& g = a->generator;
        g.SetDeviceType(NOXW_DEVICE_LSM);
        g.SetAxis("LAMBDA", Axis("LAMBDA", 500, 590, 10, kLambdaSteps));
        g.SetAxis("ZSTACK", Axis("ZSTACK", 0, 9.5, 0.5, kZSteps));
        g.SetAxis("TIMELAPSE", Axis("TIMELAPSE", 0, 49, 1, kTimeSteps));
        CImageInfoData info;
        info.width = 1024;
        info.height = 1024;
        g.SetImageInfo(NOX_XML_IMAGE_MAIN, info);
        CChannelMap& channels = *g.GetChannel(NOX_XML_IMAGE_MAIN);
        for (int c = 1; c <= kChannels; ++c) {
            CChannelData& channel = channels["CH" + std::to_string(c)];
            for (const char* element : {"RED", "GREEN", "BLUE"}) {
                CChannelData& part = (*channel.elementChannels)[std::string(element) + std::to_string(c)];
                part.colorType = element;
                part.depth = 1;
                part.bitCount = 8;
            }
        }
        for (int l = 1; l <= kLambdaSteps; ++l) {
            for (int z = 1; z <= kZSteps; ++z) {
                for (int t = 1; t <= kTimeSteps; ++t) {
                    const std::string key =
                        "l" + std::to_string(l) + "z" + std::to_string(z) + "t" + std::to_string(t) + "_0";
                    CFrameData frame;
                    frame.creationDateTime = "2021-03-02T00:00:05+00:00";
                    frame.axisPositions = {{"LAMBDA", 490.0 + 10 * l}, {"ZSTACK", 0.5 * (z - 1)}, {"TIMELAPSE", 1000.0 * (t - 1)}};
                    g.SetFrameData(key, frame);
                    a->keys.push_back(key);
                }
            }
        }
        for (const std::string& key : a->keys) {
            a->texts.emplace_back();
            g.Generate(NOXL_SECTION_FRAME_PROPERTIES, key, "image", "", a->texts.back());
        }
        a->frameTemplate = g.GetTemplate(NOXL_SECTION_FRAME_PROPERTIES, "");
        return a;
    }();
    return *area;
}

// Runs count bare cycles per frame over texts(frame).
template <typename Texts>
void RunBare(benchmark::State& state, int count, Texts&& texts)
{
    Area& area = TheArea();
    BareXercesCycle cycle;
    size_t frame = 0;
    for (auto _ : state) {
        std::string text = texts(area, frame);
        for (int i = 0; i < count; ++i) text = cycle.Run(text);
        benchmark::DoNotOptimize(text.data());
        frame = (frame + 1) % area.keys.size();
    }
}

void BM_Generate_FrameProperties(benchmark::State& state)
{
    Area& area = TheArea();
    size_t frame = 0;
    std::string out;
    for (auto _ : state) {
        area.generator.Generate(NOXL_SECTION_FRAME_PROPERTIES, area.keys[frame], "image", "", out);
        benchmark::DoNotOptimize(out.data());
        frame = (frame + 1) % area.keys.size();
    }
}

void BM_Bare_TemplateCycle(benchmark::State& state)
{
    RunBare(state, 1, [](Area& area, size_t) { return area.frameTemplate; });
}

void BM_Bare_FrameTextCycle(benchmark::State& state)
{
    RunBare(state, 1, [](Area& area, size_t frame) { return area.texts[frame]; });
}

void BM_Edit_ImageDefinitionAndAxisPosition(benchmark::State& state)
{
    Area& area = TheArea();
    size_t frame = 0;
    for (auto _ : state) {
        std::string text = area.texts[frame];
        area.generator.EditFramePropertiesImageDefinition(-1, -1, text);
        area.generator.EditAxisPosition(area.keys[frame], text);
        benchmark::DoNotOptimize(text.data());
        frame = (frame + 1) % area.keys.size();
    }
}

void BM_Bare_TwoFrameTextCycles(benchmark::State& state)
{
    RunBare(state, 2, [](Area& area, size_t frame) { return area.texts[frame]; });
}

}  // namespace

// 10,000 iterations walk every frame once per repetition.
BENCHMARK(BM_Generate_FrameProperties)->Unit(benchmark::kMicrosecond)->Iterations(10000)->Repetitions(5);
BENCHMARK(BM_Bare_TemplateCycle)->Unit(benchmark::kMicrosecond)->Iterations(10000)->Repetitions(5);
BENCHMARK(BM_Bare_FrameTextCycle)->Unit(benchmark::kMicrosecond)->Iterations(10000)->Repetitions(5);
BENCHMARK(BM_Edit_ImageDefinitionAndAxisPosition)->Unit(benchmark::kMicrosecond)->Iterations(10000)->Repetitions(5);
BENCHMARK(BM_Bare_TwoFrameTextCycles)->Unit(benchmark::kMicrosecond)->Iterations(10000)->Repetitions(5);

namespace {

// Keeps the median time per frame of each benchmark for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred || run.aggregate_name != "median") continue;
            medians[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double Ratio(const char* ours, const char* bare) const
    {
        const auto a = medians.find(ours);
        const auto b = medians.find(bare);
        return a == medians.end() || b == medians.end() || b->second == 0 ? 0.0 : a->second / b->second;
    }
    std::map<std::string, double> medians;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TheArea();  // generator, model and texts before any timing
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("Generate / bare template cycle:   %.2f\n",
                reporter.Ratio("BM_Generate_FrameProperties", "BM_Bare_TemplateCycle"));
    std::printf("Generate / bare frame-text cycle: %.2f\n",
                reporter.Ratio("BM_Generate_FrameProperties", "BM_Bare_FrameTextCycle"));
    std::printf("Edit pair / two bare cycles:      %.2f\n",
                reporter.Ratio("BM_Edit_ImageDefinitionAndAxisPosition", "BM_Bare_TwoFrameTextCycles"));
    benchmark::Shutdown();
    return 0;
}
