// Many slides open at once, as a viewer keeps them: 20 and 100 pyramid
// files (4096 x 4096, LZ4, four 2048 x 2048 chunks each) opened for
// reading, a 256 x 256 tile read from each of the four chunks of each file,
// then all closed. Prints the resident memory of the bare process, with
// the files open before any tile is read, its peak while they are read, and
// after they are all closed, beside the process's budget of decoded chunks.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "Pyramid/Tree/ChunkBudget.h"
#include "PyramidSlide.h"

namespace {

using namespace vordal::bench;

constexpr uint64_t kSide = 4096;
constexpr uint64_t kChunk = 2048;
constexpr uint64_t kTile = 256;
constexpr int kMostFiles = 100;
constexpr double kMiB = 1024.0 * 1024.0;
// After closing, the process is back within this of the bare one.
constexpr double kBackWithin = 32;

std::filesystem::path Folder()
{
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("many-slides-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// A kB line of /proc/self/status ("VmRSS", "VmHWM") in bytes.
double StatusBytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line)) {
        if (line.compare(0, prefix.size(), prefix) == 0) {
            return std::stod(line.substr(prefix.size())) * 1024.0;
        }
    }
    return 0;
}

// The peak resident size starts again from the present one.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

// kMostFiles copies of one slide.
const std::vector<std::filesystem::path>& Slides()
{
    static const std::vector<std::filesystem::path> slides = [] {
        std::vector<std::filesystem::path> paths;
        const std::filesystem::path first = Folder() / "slide-0.nox";
        {
            const PyramidWriteHandle written(first, kSide);
        }
        paths.push_back(first);
        for (int i = 1; i < kMostFiles; ++i) {
            paths.push_back(Folder() / ("slide-" + std::to_string(i) + ".nox"));
            std::filesystem::copy_file(first, paths.back());
            std::filesystem::copy_file(first.string() + ".hdf5", paths.back().string() + ".hdf5");
        }
        return paths;
    }();
    return slides;
}

struct Memory {
    double bare = 0;
    double opened = 0;  // the files open, no tile read yet
    double peakOpen = 0;
    double afterClose = 0;
    bool tilesRead = true;
};
std::map<int, Memory> g_memory;

void BM_ManySlides(benchmark::State& state)
{
    const int files = static_cast<int>(state.range(0));
    const std::vector<std::filesystem::path>& slides = Slides();
    Memory memory;
    memory.bare = StatusBytes("VmRSS");
    std::vector<uint8_t> tile(kTile * kTile);
    for (auto _ : state) {
        ResetPeak();
        {
            std::vector<std::unique_ptr<PyramidReadHandle>> open;
            for (int i = 0; i < files; ++i) {
                open.push_back(std::make_unique<PyramidReadHandle>(slides[static_cast<size_t>(i)]));
            }
            memory.opened = std::max(memory.opened, StatusBytes("VmRSS"));
            for (const auto& slide : open) {
                for (uint64_t chunk = 0; chunk < 4; ++chunk) {
                    CMN_RECT rect{(chunk % 2) * kChunk + kTile, (chunk / 2) * kChunk + kTile, kTile, kTile};
                    uint64_t size = 0;
                    memory.tilesRead = memory.tilesRead &&
                                       _AC_GetImageBody(slide->image, &rect, tile.data(), tile.size(), &size) ==
                                           AC_RESULT_SUCCESS;
                }
            }
            memory.peakOpen = std::max(memory.peakOpen, StatusBytes("VmHWM"));
        }
        memory.afterClose = std::max(memory.afterClose, StatusBytes("VmRSS"));
    }
    if (!memory.tilesRead) {
        state.SkipWithError("a tile was not read");
    }
    state.counters["bare_MiB"] = memory.bare / kMiB;
    state.counters["opened_MiB"] = memory.opened / kMiB;
    state.counters["peak_open_MiB"] = memory.peakOpen / kMiB;
    state.counters["after_close_MiB"] = memory.afterClose / kMiB;
    g_memory[files] = memory;
}

BENCHMARK(BM_ManySlides)->Arg(20)->Arg(100)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    _AC_Connect();
    benchmark::Initialize(&argc, argv);
    // The files are written and one is opened, read and closed first (what
    // the library sets up once), and what that left with malloc goes back,
    // so that the bare process is the reader's alone.
    {
        const PyramidReadHandle warmUp(Slides().front());
        std::vector<uint8_t> tile(kTile * kTile);
        CMN_RECT rect{0, 0, kTile, kTile};
        uint64_t size = 0;
        _AC_GetImageBody(warmUp.image, &rect, tile.data(), tile.size(), &size);
    }
    malloc_trim(0);
    benchmark::RunSpecifiedBenchmarks();
    const double budget = static_cast<double>(vordal::pyramid::kDecodedChunkBudget) / kMiB;
    std::printf("\nresident memory, decoded-chunk budget of the process %.0f MiB:\n", budget);
    for (const auto& [files, memory] : g_memory) {
        const double opened = (memory.opened - memory.bare) / kMiB;
        const double reading = (memory.peakOpen - memory.opened) / kMiB;
        const double closed = (memory.afterClose - memory.bare) / kMiB;
        std::printf("%3d files: bare %6.1f MiB; open %6.1f MiB (+%5.1f, the handles' own records and the companions "
                    "held open); peak reading %6.1f MiB (+%5.1f over open, %s the budget; +%5.1f over bare); after "
                    "closing %6.1f MiB (+%5.1f over bare, %s %.0f MiB)\n",
                    files, memory.bare / kMiB, memory.opened / kMiB, opened, memory.peakOpen / kMiB, reading,
                    reading <= budget ? "within" : "OVER", (memory.peakOpen - memory.bare) / kMiB,
                    memory.afterClose / kMiB, closed, closed <= kBackWithin ? "within" : "OVER", kBackWithin);
    }
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(Folder(), ignored);
    _AC_Disconnect();
    return 0;
}
