// Whole raw tiles of a tiled TIFF: CTiffDeepZoomTile::PixelBuf (over the
// test format's image model) against bare libtiff on the same file, one run
// each. 4096 x 4096 RGB, 256 x 256 tiles,
// LZW, so the tiles have their own stored sizes; every tile of the file per
// iteration. Also libtiff decoding the same tiles (TIFFReadEncodedTile),
// for scale.
#include <benchmark/benchmark.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CommonImageAccess/Tiff/TiffDeepZoomTile.h"
#include "CommonImageAccess/tests/PyramidFixtures.h"

namespace {

constexpr uint32_t kSide = 4096;
constexpr uint32_t kTile = 256;
constexpr uint32_t kColumns = kSide / kTile;
// The image is square, so the column count serves for the rows too: 4096 / 256 = 16, and 16 x 16 =
// 256 tiles.
constexpr uint32_t kTiles = kColumns * kColumns;
constexpr uint16_t kSamples = 3;

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using Tiff = std::unique_ptr<TIFF, TiffCloser>;

// The static initialiser writes the file on the first call and later calls return the same path.
// The process id in the name keeps concurrent runs apart.
const std::string& File()
{
    static const std::string path = [] {
        const auto file = std::filesystem::temp_directory_path() / ("tiff-tile-bench-" + std::to_string(getpid()) + ".tif");
        // The handle closes when the lambda returns, which makes libtiff write out the directory
        // before Open can read the file.
        const Tiff tif(TIFFOpen(file.string().c_str(), "w"));
        TIFFSetField(tif.get(), TIFFTAG_IMAGEWIDTH, kSide);
        TIFFSetField(tif.get(), TIFFTAG_IMAGELENGTH, kSide);
        TIFFSetField(tif.get(), TIFFTAG_SAMPLESPERPIXEL, kSamples);
        TIFFSetField(tif.get(), TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(tif.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(tif.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(tif.get(), TIFFTAG_COMPRESSION, COMPRESSION_LZW);
        TIFFSetField(tif.get(), TIFFTAG_TILEWIDTH, kTile);
        TIFFSetField(tif.get(), TIFFTAG_TILELENGTH, kTile);
        std::vector<uint8_t> tile(static_cast<size_t>(kTile) * kTile * kSamples);
        // A fixed seed gives the same pixels, and so the same stored tile sizes, in every run.
        uint32_t noise = 12345;
        for (uint32_t t = 0; t < kTiles; ++t) {
            for (size_t i = 0; i < tile.size(); ++i) {
                noise = noise * 1103515245u + 12345u;
                // A slow ramp shifted by the tile number, plus noise of 0 to 7 from bits 28 to 30.
                // In tile 2, byte 970 is 10 + 2 plus the noise, so 12 to 19; larger sums wrap at
                // 256.
                tile[i] = static_cast<uint8_t>((i / 97 + t) + ((noise >> 28) & 7));
            }
            TIFFWriteEncodedTile(tif.get(), t, tile.data(), static_cast<tmsize_t>(tile.size()));
        }
        return file.string();
    }();
    return path;
}

// Each benchmark calls this before its timed loop, so writing the file on first use is not
// measured.
Tiff Open()
{
    Tiff tif(TIFFOpen(File().c_str(), "r"));
    if (tif == nullptr) std::abort();
    return tif;
}

// The byte count is the total over all iterations, while the items are derived here as 256 tiles
// per iteration.
void Report(benchmark::State& state, uint64_t bytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTiles);
}

// A TIFF tile over the bench's handle.
class BenchTile : public CTiffDeepZoomTile {
public:
    // The handle is borrowed, so its owner must outlive the tile.
    BenchTile(CFrame& frame, uint32_t col, uint32_t row, TIFF* tif) : CTiffDeepZoomTile(frame, col, row), tif_(tif) {}
    CDeepZoomTile* NextTileOnDisk() override { return nullptr; }
    TIFF* TiffFilePtr() override { return tif_; }

protected:
    bool VordaPropset_init(const wchar_t*, AC_PARAM&, CVordaPropset&) override { return false; }

private:
    TIFF* tif_;
};

void BM_PluginWholeTile(benchmark::State& state)
{
    const Tiff tif = Open();
    fakefmt::ImageSpec spec = fakefmt::PyramidImage(kSide, kSide, {{kColumns, kColumns}});
    spec.tileWidth = kTile;
    spec.tileHeight = kTile;
    spec.channel.components = kSamples;
    spec.channel.colorSpace = ColorSpaceType::StandardRgb;
    fakefmt::FakeDoc doc({spec});
    CFrame& frame = *doc.Image(0).Frames().begin()->second;
    std::vector<std::unique_ptr<BenchTile>> tiles;
    for (uint32_t t = 0; t < kTiles; ++t) {
        // Row by row, as libtiff numbers tiles: t = 17 becomes column 1, row 1. The plain libtiff
        // loops below thus visit the same tiles in the same order.
        tiles.push_back(std::make_unique<BenchTile>(frame, t % kColumns, t / kColumns, tif.get()));
    }
    // Twice the decoded size of 196,608 bytes, because LZW can make noisy data larger than it was.
    std::vector<unsigned char> buf(TIFFTileSize(tif.get()) * 2);
    uint64_t bytes = 0;
    for (auto _ : state) {
        for (const auto& tile : tiles) {
            // Built anew for each tile, so every call starts from the full capacity whatever the
            // previous one left in Size.
            CArrayStartAndSize<unsigned char> out(buf.data(), static_cast<uint32_t>(buf.size()));
            tile->PixelBuf(out);
            bytes += out.Size;
        }
        benchmark::DoNotOptimize(buf.data());
    }
    Report(state, bytes);
}

void BM_LibtiffReadRawTile(benchmark::State& state)
{
    const Tiff tif = Open();
    std::vector<unsigned char> buf(TIFFTileSize(tif.get()) * 2);
    uint64_t bytes = 0;
    for (auto _ : state) {
        for (uint32_t t = 0; t < kTiles; ++t) {
            // Copies the stored LZW bytes without decoding them.
            const tmsize_t read = TIFFReadRawTile(tif.get(), t, buf.data(), static_cast<tmsize_t>(buf.size()));
            bytes += static_cast<uint64_t>(read);
        }
        benchmark::DoNotOptimize(buf.data());
    }
    Report(state, bytes);
}

void BM_LibtiffReadEncodedTile(benchmark::State& state)
{
    const Tiff tif = Open();
    // Decoded tiles all have exactly this size, so no spare room is needed.
    std::vector<unsigned char> buf(TIFFTileSize(tif.get()));
    uint64_t bytes = 0;
    for (auto _ : state) {
        for (uint32_t t = 0; t < kTiles; ++t) {
            const tmsize_t read = TIFFReadEncodedTile(tif.get(), t, buf.data(), static_cast<tmsize_t>(buf.size()));
            // These are decoded bytes, 256 x 196,608 per iteration, so compare this benchmark with
            // the raw reads by time, not by bytes per second.
            bytes += static_cast<uint64_t>(read);
        }
        benchmark::DoNotOptimize(buf.data());
    }
    Report(state, bytes);
}

BENCHMARK(BM_PluginWholeTile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibtiffReadRawTile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibtiffReadEncodedTile)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Comes after the runs, since each benchmark opens the file by its path.
    std::filesystem::remove(File());
    return 0;
}
