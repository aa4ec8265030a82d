// Writing whole frames of a new Nox file through the accessor against the
// bare writes they stand on: SetImageBody of "NONE" frames beside
// NOXW_Append of the same bytes, and of "LZ4" frames beside PAL_Encode and
// NOXW_Append. The accessor's side includes the image handle a host makes
// per frame and the frame-properties block of each new frame. The
// throughput ratios (ours / bare) are printed at the end.
//
// Many small frames: whole files of 10,000, 50,000 and 100,000 frames of
// 1 KiB through the accessor (release included: the unit's index and final
// blocks) beside NOXW_Append of the same bytes, with the exponent of the
// time against the frame count between the smallest and the largest file.
#include <stdlib.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "NOXAccessor/Handles/AccessorRecords.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Setters/PropertySetters.h"
#include "NOXWriter/NOXWriter.h"
#include "PlatformAbstractionLayer/PAL_DataCodec.h"
#include "TimeRatioReporter.h"
#include "Vordaldll/Vordal.h"
#include "tests/support/NoxImageSetBuilder.h"

namespace {

namespace fs = std::filesystem;
using vordal::test::NoxImageSetSpec;

constexpr uint32_t kWidth = 2048;
constexpr uint32_t kHeight = 1024;
constexpr uint32_t kDepth = 2;
constexpr size_t kFrameBytes = size_t{kWidth} * kHeight * kDepth;
constexpr int kFramesPerRun = 64;
constexpr uint32_t kSmallWidth = 32;
constexpr uint32_t kSmallHeight = 32;
constexpr int kManyFrameCounts[] = {10000, 50000, 100000};

fs::path g_folder;
std::string g_frame;
std::string g_smallFrame;

std::string FrameContent(size_t size)
{
    // Smooth ramps: compressible, but not trivially.
    std::string bytes(size, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) {
        bytes[i] = static_cast<char>((i / 64 + (i % 7)) & 0xFF);
    }
    return bytes;
}

// Size and count of the frames of one written file.
struct FrameShape {
    uint32_t width = kWidth;
    uint32_t height = kHeight;
    uint32_t depth = kDepth;
    int frames = kFramesPerRun;
};

// A new file opened for writing down to its area, with one channel.
class WrittenSet {
public:
    WrittenSet(const fs::path& path, const char* codec, const FrameShape& shape = {}) : m_path(path)
    {
        NoxImageSetSpec spec;
        spec.width = shape.width;
        spec.height = shape.height;
        spec.channels = {{"CH1"}};
        spec.channels[0].depth = shape.depth;
        spec.channels[0].bitCount = shape.depth * 8;
        spec.channels[0].codec = codec;
        spec.axes = {{"TIMELAPSE", shape.frames}};
        if (_AC_Open(path.wstring().c_str(), AC_OM_WRITE, &m_file) != AC_RESULT_SUCCESS ||
            _AC_AddGroup(m_file, nullptr, &m_group) != AC_RESULT_SUCCESS ||
            _AC_AddArea(m_group, 0, nullptr, nullptr, &m_area) != AC_RESULT_SUCCESS) {
            std::fprintf(stderr, "cannot open %s for writing\n", path.c_str());
            std::exit(1);
        }
        tagAREA_HANDLE* area = static_cast<tagAREA_HANDLE*>(m_area);
        vordal::test::FillImageSetModel(spec, area->xml_generator);
        std::wstring range;
        MakeFileUnitRange(area->xml_generator.GetAxisMap(), range);
        area->map_unit_frame_range[0] = range;
    }
    ~WrittenSet()
    {
        Finish();
        fs::remove(m_path);
    }
    WrittenSet(const WrittenSet&) = delete;
    WrittenSet& operator=(const WrittenSet&) = delete;

    void WriteFrame(int t, std::string& frame = g_frame)
    {
        AC_AXIS_INFO axes[] = {{AC_AT_TIME, t}};
        AC_HIMAGE image = nullptr;
        if (_AC_GetImage(m_area, L"CH1", axes, 1, &image) != AC_RESULT_SUCCESS ||
            _AC_SetImageBody(image, nullptr, reinterpret_cast<uint8_t*>(frame.data()), frame.size()) !=
                AC_RESULT_SUCCESS) {
            std::fprintf(stderr, "frame %d not written\n", t);
            std::exit(1);
        }
        _AC_ReleaseImage(image);
    }
    // Releases the area (which finishes the unit), the group and the file.
    void Finish()
    {
        if (m_file == nullptr) {
            return;
        }
        _AC_ReleaseArea(m_area);
        _AC_ReleaseGroup(m_group);
        _AC_Close(m_file);
        m_file = nullptr;
    }

private:
    fs::path m_path;
    AC_HFILE m_file = nullptr;
    AC_HGROUP m_group = nullptr;
    AC_HAREA m_area = nullptr;
};

// A bare writer on a new unit.
class BareUnit {
public:
    explicit BareUnit(const fs::path& path) : m_path(path)
    {
        const CMN_VERSION version = {2, 1};
        if (NOXW_Open(path.wstring().c_str(), NOXW_OPEN_CREATE, &version, &m_writer) != NOXW_RESULT_SUCCESS) {
            std::fprintf(stderr, "cannot create %s\n", path.c_str());
            std::exit(1);
        }
    }
    ~BareUnit()
    {
        NOXW_Close(m_writer);
        fs::remove(m_path);
    }
    BareUnit(const BareUnit&) = delete;
    BareUnit& operator=(const BareUnit&) = delete;

    void Append(const void* data, uint64_t size)
    {
        if (NOXW_Append(m_writer, 0, 0, data, size, true) != NOXW_RESULT_SUCCESS) {
            std::fprintf(stderr, "append failed\n");
            std::exit(1);
        }
    }

private:
    fs::path m_path;
    tagNOXFileHandle* m_writer = nullptr;
};

void SetBytes(benchmark::State& state) { state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kFrameBytes)); }

void Ours(benchmark::State& state, const char* codec)
{
    WrittenSet set(g_folder / "ours.nox", codec);
    int t = 0;
    for (auto _ : state) set.WriteFrame(t++);
    SetBytes(state);
}

void OursNone(benchmark::State& state) { Ours(state, "NONE"); }
void OursLz4(benchmark::State& state) { Ours(state, "LZ4"); }

void BareNone(benchmark::State& state)
{
    BareUnit unit(g_folder / "bare-none.nox");
    for (auto _ : state) unit.Append(g_frame.data(), g_frame.size());
    SetBytes(state);
}

void BareLz4(benchmark::State& state)
{
    BareUnit unit(g_folder / "bare-lz4.nox");
    int64_t bound = 0;
    PAL_GetEncodeBound(L"LZ4", static_cast<int64_t>(g_frame.size()), &bound);
    std::vector<char> coded(static_cast<size_t>(bound));
    for (auto _ : state) {
        int size = 0;
        if (PAL_Encode(L"LZ4", g_frame.data(), static_cast<int>(g_frame.size()), coded.data(),
                       static_cast<int>(coded.size()), &size) != PAL_RESULT_SUCCESS) {
            state.SkipWithError("encode failed");
            break;
        }
        unit.Append(coded.data(), static_cast<uint64_t>(size));
    }
    SetBytes(state);
}

// One whole file of state.range(0) small frames per iteration.
void OursManyFrames(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    for (auto _ : state) {
        WrittenSet set(g_folder / "ours-many.nox", "NONE", {kSmallWidth, kSmallHeight, 1, frames});
        for (int t = 0; t < frames; ++t) {
            set.WriteFrame(t, g_smallFrame);
        }
        set.Finish();
        state.PauseTiming();
        fs::remove(g_folder / "ours-many.nox");
        state.ResumeTiming();
    }
}

void BareManyFrames(benchmark::State& state)
{
    const int frames = static_cast<int>(state.range(0));
    for (auto _ : state) {
        BareUnit unit(g_folder / "bare-many.nox");
        for (int t = 0; t < frames; ++t) {
            unit.Append(g_smallFrame.data(), g_smallFrame.size());
        }
    }
}

BENCHMARK(OursNone)->Iterations(kFramesPerRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BareNone)->Iterations(kFramesPerRun)->Unit(benchmark::kMillisecond);
BENCHMARK(OursLz4)->Iterations(kFramesPerRun)->Unit(benchmark::kMillisecond);
BENCHMARK(BareLz4)->Iterations(kFramesPerRun)->Unit(benchmark::kMillisecond);
BENCHMARK(OursManyFrames)->Arg(kManyFrameCounts[0])->Arg(kManyFrameCounts[1])->Arg(kManyFrameCounts[2])
    ->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BareManyFrames)->Arg(kManyFrameCounts[0])->Arg(kManyFrameCounts[1])->Arg(kManyFrameCounts[2])
    ->Iterations(1)->Unit(benchmark::kMillisecond);

// Times per file and the exponent of time against frame count between the
// smallest and the largest file, in real and in processor time.
void PrintManyFrames(const TimeRatioReporter& reporter)
{
    const auto name = [](const char* side, int frames) { return std::string(side) + "/" + std::to_string(frames); };
    for (const int frames : kManyFrameCounts) {
        const std::string ours = name("OursManyFrames", frames);
        const std::string bare = name("BareManyFrames", frames);
        if (reporter.Time(ours) > 0 && reporter.Time(bare) > 0) {
            std::printf("%d frames: ours %.1f ms (cpu %.1f ms), bare %.1f ms (cpu %.1f ms); %.2f us per frame (cpu)\n",
                        frames, reporter.Time(ours), reporter.CpuTime(ours), reporter.Time(bare),
                        reporter.CpuTime(bare), reporter.CpuTime(ours) * 1000 / frames);
        }
    }
    const int first = kManyFrameCounts[0];
    const int last = kManyFrameCounts[std::size(kManyFrameCounts) - 1];
    const double frameRatio = std::log(double(last) / first);
    for (const char* side : {"OursManyFrames", "BareManyFrames"}) {
        const std::string small = name(side, first);
        const std::string large = name(side, last);
        if (reporter.Time(small) > 0 && reporter.Time(large) > 0) {
            std::printf("%s exponent %d..%d frames: %.2f (cpu %.2f)\n", side, first, last,
                        std::log(reporter.Time(large) / reporter.Time(small)) / frameRatio,
                        std::log(reporter.CpuTime(large) / reporter.CpuTime(small)) / frameRatio);
        }
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (Initialize() != 0 || _AC_Connect() != AC_RESULT_SUCCESS) return 1;
    const char* root = getenv("TMPDIR");
    std::string pattern = std::string(root != nullptr ? root : "/var/tmp") + "/write-bench-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) return 1;
    g_folder = pattern;
    g_frame = FrameContent(kFrameBytes);
    g_smallFrame = FrameContent(size_t{kSmallWidth} * kSmallHeight);
    TimeRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [label, ours, bare] : {std::tuple{"NONE", "OursNone", "BareNone"},
                                            std::tuple{"LZ4", "OursLz4", "BareLz4"}}) {
        const double top = reporter.Time(ours);
        const double bottom = reporter.Time(bare);
        if (top > 0 && bottom > 0) {
            std::printf("%s throughput ratio (ours / bare): %.3f (%.3f ms vs %.3f ms per frame)\n", label,
                        bottom / top, top, bottom);
        }
    }
    PrintManyFrames(reporter);
    fs::remove_all(g_folder);
    _AC_Disconnect();
    Terminate();
    return 0;
}
