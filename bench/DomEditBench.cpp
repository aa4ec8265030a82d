// Cost of a DOM edit of a stored section against the bare XML library: the
// "WorkTagList"/"tags" edit of a read-write area (copy of the stored
// image-properties text, the generator's removal and addition of the tags,
// the new body stored) beside one plain Xerces parse and serialise of the
// same text. The section is the image properties of an 8-channel image.
// The edit is two generator steps (the tags removed, then the new ones
// added), each a parse and a serialisation of the whole text, so two bare
// cycles run beside it as well. Prints both ratios after the runs.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "NOXAccessor/Edits/StoredEdits.h"
#include "UtilityProjects/XmlUtil/XmlUtil.h"
#include "bench/BareXercesCycle.h"
#include "bench/EditedArea.h"
#include "bench/TimeRatioReporter.h"

namespace {

const std::string& Text()
{
    static const std::string text = EightChannelImagePropertiesText();
    return text;
}

void BM_DomEdit_WorkTagList(benchmark::State& state)
{
    EditedArea edited(Text());
    const wchar_t* const tags[] = {L"sample", L"stained", L"2021-03"};
    std::vector<AC_VALUE> values;
    for (const wchar_t* tag : tags) {
        AC_VALUE value{};
        value.nType = AC_VT_STRING;
        value.value.pszString = tag;
        values.push_back(value);
    }
    for (auto _ : state) {
        if (EditXmlWorkTagListByDom(&edited.area, values.data(), static_cast<int>(values.size())) !=
            AC_RESULT_SUCCESS) {
            state.SkipWithError("edit failed");
            break;
        }
    }
}

void RunBareCycles(benchmark::State& state, int cycles)
{
    InitXmlPlatformUtilsIfNeeded();
    BareXercesCycle cycle;
    for (auto _ : state) {
        std::string out = Text();
        for (int i = 0; i < cycles; ++i) out = cycle.Run(out);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_Bare_ParseAndSerialise(benchmark::State& state) { RunBareCycles(state, 1); }
void BM_Bare_TwoParseAndSerialiseCycles(benchmark::State& state) { RunBareCycles(state, 2); }

}  // namespace

BENCHMARK(BM_DomEdit_WorkTagList)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_Bare_ParseAndSerialise)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_Bare_TwoParseAndSerialiseCycles)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Text();  // the section text before any timing
    TimeRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double edit = reporter.Time("BM_DomEdit_WorkTagList");
    for (const char* bare : {"BM_Bare_ParseAndSerialise", "BM_Bare_TwoParseAndSerialiseCycles"}) {
        if (edit > 0 && reporter.Time(bare) > 0) {
            std::printf("WorkTagList DOM edit / %s: %.3f\n", bare, edit / reporter.Time(bare));
        }
    }
    benchmark::Shutdown();
    return 0;
}
