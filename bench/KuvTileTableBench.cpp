// The Kuv tile table of 100,000 entries read by the tile-data file's table
// reader (one small read per value, the checks, the records and their
// chain) against one pread of the same table bytes. Both read the file from
// the page cache (it was just written). The ratio of the two times is
// printed at the end.
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "ZygLoader/TileFile/KuvTileTable.h"
#include "ZygLoader/tests/KuvFileWriter.h"
#include "bench/TimeRatioReporter.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace vordal::zygtest;

constexpr int32_t kEntries = 100000;
// Column, row, the placeholder and the level.
constexpr uint64_t kValuesPerEntry = 4;

struct Fixture {
    vordal::test::TempDir dir;
    fs::path file = dir / "frame_t.kuv";
    KuvFileContent content;
    std::vector<char> buffer;

    Fixture()
    {
        constexpr int32_t kColumns = 400;
        for (int32_t i = 0; i < kEntries; ++i) {
            KuvTableEntry entry;
            entry.values = {i % kColumns, i / kColumns, 0, 0};
            entry.blockOffset = 1000 + 4096 * static_cast<uint64_t>(i);
            entry.blockSize = 4096;
            content.entries.push_back(entry);
        }
        vordal::test::WriteFile(file, WriteKuv(content));
        buffer.resize(kEntries * KuvEntryBytes(kValuesPerEntry));
    }
};

Fixture* g_fixture = nullptr;

void TableReader(benchmark::State& state)
{
    const KuvStackLayout layout;  // an empty points list: four values each
    for (auto _ : state) {
        CommonUtil::CBinaryFileReader reader(g_fixture->file.wstring(), false);
        CKuvVolumeHeader header;
        ReadKuvVolumeHeader(reader, header);
        KuvTileTable table;
        if (!ReadKuvTileTable(reader, header, layout, table) || table.KuvTiles.Tiles().size() != kEntries) {
            state.SkipWithError("the table reader failed");
            return;
        }
        benchmark::DoNotOptimize(table.KuvTiles.Tiles().data());
    }
}

void PlainPread(benchmark::State& state)
{
    Fixture& f = *g_fixture;
    for (auto _ : state) {
        const int fd = open(f.file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            state.SkipWithError("open failed");
            return;
        }
        const auto size = static_cast<ssize_t>(f.buffer.size());
        if (pread(fd, f.buffer.data(), f.buffer.size(), f.content.tableOffset) != size) {
            state.SkipWithError("pread failed");
        }
        close(fd);
        benchmark::DoNotOptimize(f.buffer.data());
    }
}

}  // namespace

BENCHMARK(PlainPread)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(TableReader)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    Fixture fixture;
    g_fixture = &fixture;
    std::printf("Kuv file: %ju bytes, %d entries\n", static_cast<uintmax_t>(fs::file_size(fixture.file)), kEntries);
    RunAndPrintTimeRatio("table reader / pread time", "TableReader", "PlainPread");
    benchmark::Shutdown();
    return 0;
}
