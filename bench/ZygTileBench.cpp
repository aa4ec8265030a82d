// Tiles of a Zyg stack's tile-data file through CZygDeepZoomTile::PixelBuf
// against the bare reads of the same bytes, one run each:
// - whole tiles of a Kuv file (two planes of 16 x 16 raw 256 x 256 tiles,
//   64 KiB each) against pread of the same blocks;
// - whole tiles of an OME-TIFF file written by libtiff (the same grid, one
//   directory per plane) against TIFFReadRawTile on the same file;
// - a 128 x 64 rectangle of each Kuv tile against pread of its rows.
// Every tile once per iteration, in the same order on both sides; the files
// are read from the page cache. The ratios of the bare times to ours
// (our throughput as a share of the bare one) are printed at the end.
#include <fcntl.h>
#include <tiffio.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "CommonImageAccess/Coordinate/PixelRect.h"
#include "CommonImageAccess/Pyramid/DeepZoomPyramidLevel.h"
#include "ZygLoader/TileFile/KuvFile.h"
#include "ZygLoader/ZYGFormat.h"
#include "ZygLoader/ZygFrame.h"
#include "ZygLoader/ZygImgDoc.h"
#include "ZygLoader/fuzz/GreyPixelStack.h"
#include "ZygLoader/tests/TileStackContainer.h"
#include "bench/TimeRatioReporter.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using namespace vordal::zygtest;

constexpr uint32_t kTile = 256;
constexpr uint32_t kColumns = 16;
constexpr uint32_t kSide = kTile * kColumns;
constexpr uint32_t kPlanes = 2;
constexpr uint32_t kTileBytes = kTile * kTile;
// The rectangle of each tile: x, y, width, height.
constexpr uint32_t kRectX = 10, kRectY = 20, kRectWidth = 128, kRectHeight = 64;

// A container with one stack over Z of two planes whose tile-data file is
// `tileFile` written beside it; its tiles in storage order.
class BenchStack {
public:
    BenchStack(const std::string& tileName, const std::string& tileBytes)
    {
        const fs::path container = dir / "slide.zyg";
        vordal::test::WriteFile(container, TileStackContainer(TileStackSpec{kSide, kSide, {}, {0, 1}}, true));
        tileFile = MakeStackFolder(container, 1) / tileName;
        vordal::test::WriteFile(tileFile, tileBytes);
        errno = 0;
        doc.reset(static_cast<CZygImgDoc*>(NewImgDoc(container.wstring().c_str(), true)));
        if (errno != 0) {
            std::fprintf(stderr, "the container did not open: errno %d\n", errno);
            std::exit(1);
        }
        // One byte per pixel, for the rectangles.
        stack = std::make_unique<vordal::zyg::GreyPixelStack>(*(*doc->MetaData().ImgColl()->MultiDimImgs())[0], *doc,
                                                               1);
        for (auto& [idx, frame] : stack->Frames()) {
            frame->DeepZoomTiles();
        }
        for (CKuvTile* record : stack->KuvFile()->KuvTiles()) {
            tiles.push_back(record);
        }
        // Directory by directory: the OME-TIFF file records each tile
        // position's planes one after the other.
        std::stable_sort(tiles.begin(), tiles.end(),
                         [](const CKuvTile* a, const CKuvTile* b) { return a->TiffIFD < b->TiffIFD; });
        if (tiles.size() != kPlanes * kColumns * kColumns) {
            std::fprintf(stderr, "%zu tiles instead of %u\n", tiles.size(), kPlanes * kColumns * kColumns);
            std::exit(1);
        }
    }
    ~BenchStack()
    {
        stack.reset();
        doc.reset();
    }

    vordal::test::TempDir dir;
    fs::path tileFile;
    std::unique_ptr<CZygImgDoc> doc;
    std::unique_ptr<CZygMultiDimImage> stack;
    std::vector<CKuvTile*> tiles;
};

std::string KuvFileBytes()
{
    KuvFileContent content;
    content.tileX = kTile;
    content.tileY = kTile;
    std::vector<std::vector<int32_t>> tiles;
    for (int32_t z = 0; z < static_cast<int32_t>(kPlanes); ++z) {
        for (int32_t row = 0; row < static_cast<int32_t>(kColumns); ++row) {
            for (int32_t col = 0; col < static_cast<int32_t>(kColumns); ++col) {
                tiles.push_back({col, row, z, 0});
            }
        }
    }
    SetKuvEntries(content, tiles, kTileBytes);
    return KuvWithPatternedBlocks(content);
}

std::string OmeFileBytes()
{
    OmeTiffDirectory plane{kSide, kSide, kTile};
    plane.patterned = true;
    const OmeLevel level{{OmePlane{{{"TheZ", "0"}}}, OmePlane{{{"TheZ", "1"}}}}, "1"};
    return OmeTiffBytes({plane, plane}, OmeXml({level}));
}

BenchStack* g_kuv = nullptr;
BenchStack* g_ome = nullptr;

void Report(benchmark::State& state, uint64_t bytes, size_t tiles)
{
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * tiles));
}

// Every tile of the stack through PixelBuf, whole or the rectangle.
void ThroughPixelBuf(benchmark::State& state, BenchStack& s, bool rectangle)
{
    std::vector<unsigned char> buf(kTileBytes);
    uint64_t bytes = 0;
    for (auto _ : state) {
        for (CKuvTile* record : s.tiles) {
            CArrayStartAndSize<unsigned char> out(buf.data(), static_cast<uint32_t>(buf.size()));
            CPixelRect rect = rectangle ? CPixelRect(kRectX, kRectY, kRectWidth, kRectHeight) : CPixelRect(0, 0, 0, 0);
            if (!record->DeepZoomTile->PixelBuf(out, rect) || out.Size > buf.size()) {
                state.SkipWithError("PixelBuf failed");
                return;
            }
            bytes += out.Size;
        }
        benchmark::DoNotOptimize(buf.data());
    }
    Report(state, bytes, s.tiles.size());
}

void KuvPixelBuf(benchmark::State& state) { ThroughPixelBuf(state, *g_kuv, false); }
void OmePixelBuf(benchmark::State& state) { ThroughPixelBuf(state, *g_ome, false); }
void KuvRectPixelBuf(benchmark::State& state) { ThroughPixelBuf(state, *g_kuv, true); }

// The same blocks (or rows of them) with pread on a descriptor of our own.
void BarePread(benchmark::State& state, bool rectangle)
{
    BenchStack& s = *g_kuv;
    const int fd = open(s.tileFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        state.SkipWithError("open failed");
        return;
    }
    std::vector<unsigned char> buf(kTileBytes);
    uint64_t bytes = 0;
    for (auto _ : state) {
        for (CKuvTile* record : s.tiles) {
            if (!rectangle) {
                bytes += static_cast<uint64_t>(pread(fd, buf.data(), record->BlockSize, record->BlockOffset));
                continue;
            }
            off_t at = static_cast<off_t>(record->BlockOffset + kRectY * kTile + kRectX);
            for (uint32_t row = 0; row < kRectHeight; ++row, at += kTile) {
                bytes += static_cast<uint64_t>(pread(fd, buf.data() + row * kRectWidth, kRectWidth, at));
            }
        }
        benchmark::DoNotOptimize(buf.data());
    }
    close(fd);
    Report(state, bytes, s.tiles.size());
}

void KuvBarePread(benchmark::State& state) { BarePread(state, false); }
void KuvRectBarePread(benchmark::State& state) { BarePread(state, true); }

void OmeBareReadRawTile(benchmark::State& state)
{
    BenchStack& s = *g_ome;
    TIFF* tif = TIFFOpen(s.tileFile.c_str(), "r");
    if (tif == nullptr) {
        state.SkipWithError("libtiff cannot open the file");
        return;
    }
    std::vector<unsigned char> buf(kTileBytes);
    uint64_t bytes = 0;
    for (auto _ : state) {
        for (CKuvTile* record : s.tiles) {
            if (TIFFCurrentDirectory(tif) != record->TiffIFD) {
                TIFFSetDirectory(tif, static_cast<tdir_t>(record->TiffIFD));
            }
            const auto tile = static_cast<uint32_t>(record->Idx.RowIdx) * kColumns +
                              static_cast<uint32_t>(record->Idx.ColIdx);
            bytes += static_cast<uint64_t>(
                TIFFReadRawTile(tif, tile, buf.data(), static_cast<tmsize_t>(buf.size())));
        }
        benchmark::DoNotOptimize(buf.data());
    }
    TIFFClose(tif);
    Report(state, bytes, s.tiles.size());
}

BENCHMARK(KuvBarePread)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(KuvPixelBuf)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(OmeBareReadRawTile)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(OmePixelBuf)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(KuvRectBarePread)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(KuvRectPixelBuf)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void PrintRatio(const TimeRatioReporter& reporter, const char* label, const char* bare, const char* ours)
{
    const double bareTime = reporter.Time(bare);
    const double ourTime = reporter.Time(ours);
    if (bareTime > 0 && ourTime > 0) {
        std::printf("%s: %.3f of the bare throughput (%.3f ms vs %.3f ms)\n", label, bareTime / ourTime, ourTime,
                    bareTime);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    BenchStack kuv("frame_t_0.kuv", KuvFileBytes());
    BenchStack ome("frame_t.tif", OmeFileBytes());
    g_kuv = &kuv;
    g_ome = &ome;
    TimeRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    PrintRatio(reporter, "Kuv whole tiles, PixelBuf vs pread", "KuvBarePread", "KuvPixelBuf");
    PrintRatio(reporter, "OME-TIFF whole tiles, PixelBuf vs TIFFReadRawTile", "OmeBareReadRawTile", "OmePixelBuf");
    PrintRatio(reporter, "Kuv rectangles, PixelBuf vs pread of the rows", "KuvRectBarePread", "KuvRectPixelBuf");
    benchmark::Shutdown();
    return 0;
}
