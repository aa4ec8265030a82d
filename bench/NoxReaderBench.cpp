// Reading every block of a 1 GiB Nox unit through the reader, against plain
// pread calls of the same sizes at the same places. Both read the unit from
// the page cache (it was just written), so the comparison shows what the
// reader adds to the bare reads. The ratio of the two throughputs is
// printed at the end.
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DataConverter/DataConverter.h"
#include "NOXLoader/NOXLoader.h"
#include "NOXLoader/NoxFormat.h"
#include "PlatformAbstractionLayer/PAL_Resource.h"
#include "tests/support/NoxGeneratorExtra.h"

namespace {

namespace fs = std::filesystem;
namespace nox = vordal::nox;

constexpr uint64_t kImageBytes = uint64_t{1} << 30;
constexpr uint32_t kFragmentSize = 1u << 20;
constexpr int kFragmentsPerFrame = 16;

struct Fixture {
    fs::path folder;
    fs::path unit;
    vordal::test::NoxLargeUnitLayout layout;
    std::vector<uint8_t> buffer;

    Fixture()
    {
        const char* root = getenv("TMPDIR");
        std::string pattern = std::string(root != nullptr ? root : "/var/tmp") + "/nox-bench-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        folder = pattern;
        unit = folder / "bench.nox";
        layout = vordal::test::WriteLargeImageUnit(unit, kImageBytes, kFragmentSize, kFragmentsPerFrame);
        // Room for the largest body, rebuilt metainfo bodies included.
        buffer.resize(kFragmentSize + 64 * 1024);
    }
    ~Fixture()
    {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
};

Fixture* g_fixture = nullptr;

void ReaderWalk(benchmark::State& state)
{
    Fixture& f = *g_fixture;
    uint64_t bytes = 0;
    for (auto _ : state) {
        tagNOX_FILE_INFO* file = nullptr;
        if (NOXL_Open(f.unit.wstring().c_str(), 0, nullptr, nullptr, 0, &file) != NOXL_RESULT_SUCCESS) {
            state.SkipWithError("NOXL_Open failed");
            return;
        }
        for (;;) {
            tagNOXL_BLOCK* block = nullptr;
            if (NOXL_GetNextBlock(file, &block, NOXL_PRIMARY_CURSOR) != NOXL_RESULT_SUCCESS) {
                break;
            }
            uint64_t size = 0;
            if (NOXL_GetBlockBody(block, f.buffer.data(), f.buffer.size(), &size) != NOXL_RESULT_SUCCESS) {
                state.SkipWithError("NOXL_GetBlockBody failed");
            }
            bytes += size;
            NOXL_ReleaseBlock(block);
        }
        NOXL_Close(file);
        benchmark::DoNotOptimize(f.buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

void PlainPread(benchmark::State& state)
{
    Fixture& f = *g_fixture;
    uint64_t bytes = 0;
    for (auto _ : state) {
        const int fd = open(f.unit.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            state.SkipWithError("open failed");
            return;
        }
        for (size_t i = 0; i < f.layout.blockOffsets.size(); ++i) {
            const uint64_t size = f.layout.blockBodySizes[i];
            const auto offset = static_cast<off_t>(f.layout.blockOffsets[i] + nox::kBlockHeaderSize);
            if (pread(fd, f.buffer.data(), size, offset) != static_cast<ssize_t>(size)) {
                state.SkipWithError("pread failed");
            }
            bytes += size;
        }
        close(fd);
        benchmark::DoNotOptimize(f.buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

}  // namespace

BENCHMARK(PlainPread)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(ReaderWalk)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// Keeps the per-run throughputs so the ratio can be printed after the runs.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const auto found = run.counters.find("bytes_per_second");
            if (found == run.counters.end() || run.error_occurred) {
                continue;
            }
            const std::string name = run.benchmark_name();
            (name.rfind("ReaderWalk", 0) == 0 ? reader : pread) = found->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    double reader = 0;
    double pread = 0;
};

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // As the accessor does on its first connection: sections of other
    // versions go through the converters.
    InitResources();
    CVT_Initialize();
    Fixture fixture;
    g_fixture = &fixture;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    if (reporter.pread > 0 && reporter.reader > 0) {
        std::printf("reader / pread throughput: %.3f (%.0f MiB/s vs %.0f MiB/s)\n", reporter.reader / reporter.pread,
                    reporter.reader / (1 << 20), reporter.pread / (1 << 20));
    }
    benchmark::Shutdown();
    CVT_Terminate();
    return 0;
}
