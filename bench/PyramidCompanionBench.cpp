// Pixel bodies of a Nox file whose pixels live in its pyramid companion,
// through the accessor, beside bare HDF5 and liblz4 in the same run:
// - GetImageBody of 256 x 256 tiles and of whole 2048 x 2048 chunks against
//   H5Fopen, H5Dopen, H5Dread of the hyperslab, closes per call (and, for
//   tiles, H5Dread on a file kept open);
// - GetImageBodyCompressed of whole chunks against the same with
//   H5Dread_chunk;
// - SetImageBody of whole chunks against the same with H5Dwrite;
// - whole pyramids (level 0 of 4096 and 16384 squared and its halvings down
//   to one chunk, LZ4) written and read back in 256 x 256 tiles against
//   liblz4 encoding every chunk once and storing it with H5Dwrite_chunk, and
//   H5Dread_chunk with liblz4 decoding every chunk once; with the sizes of
//   the two files.
#include <benchmark/benchmark.h>
#include <hdf5.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Setters/PropertySetters.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "Pyramid/Hdf5/Hdf5File.h"
#include "BareLz4Pyramid.h"
#include "PyramidSlide.h"
#include "TimeRatioReporter.h"
#include "tests/support/NoxImageSetBuilder.h"

namespace {

using namespace vordal::bench;

// The level holds 2 x 2 chunks or 16 x 16 tiles. The 64 tile runs thus walk the top four tile
// rows, y 0 to 1023, and the 16 chunk runs pass over the four chunks four times.
constexpr uint64_t kSide = 4096;
constexpr uint64_t kChunk = 2048;
constexpr uint64_t kTile = 256;
constexpr int kTileRuns = 64;
constexpr int kChunkRuns = 16;
// Each side is the chunk side times a power of two, so halving ends exactly at one chunk: 4096
// gives two levels and 16384 gives four.
constexpr uint64_t kTiledSides[] = {4096, 16384};
// Whole-pyramid runs are single passes whose first touches of fresh memory
// swing from run to run; the ratios take the fastest of these on each side.
constexpr int kTiledRepetitions = 5;
// The raw benchmarks open the companion's dataset by this path, so its last part has to match the
// channel name that PyramidWriteHandle gives.
const char kDataset[] = "/Modality_0/ResolutionLevel_0/Timelapse_0/Channel_0/CH1";

std::filesystem::path Folder()
{
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("companion-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

std::filesystem::path StoredFile()
{
    static const std::filesystem::path path = [] {
        const std::filesystem::path nox = Folder() / "read.nox";
        // The handle is destroyed when the lambda returns, so the file is finished before any
        // caller gets the path. The static keeps it to one write, shared by the read benchmarks.
        PyramidWriteHandle written(nox, kSide);
        return nox;
    }();
    return path;
}

std::string StoredCompanion() { return StoredFile().string() + ".hdf5"; }

// Rectangle number i of the given side, walking the level row by row.
CMN_RECT RectAt(int i, uint64_t side)
{
    // The side must divide kSide and not exceed it, or perRow becomes 0 and the modulo divides by
    // zero. With side 256 there are 16 per row: i = 17 gives x 256, y 256, and i = 256 wraps to
    // the origin. With side 2048, i = 5 becomes n = 1, at x 2048, y 0.
    const uint64_t perRow = kSide / side;
    const uint64_t n = static_cast<uint64_t>(i) % (perRow * perRow);
    return {(n % perRow) * side, (n / perRow) * side, side, side};
}

// The per-call raw HDF5 sequence around one dataset.
template <typename Access>
void RawCall(const std::string& companion, unsigned flags, Access access)
{
    // Opening file and dataset anew means nothing HDF5 caches with an open dataset carries over
    // from one call to the next. The dataset is only lent to access, which must not close it.
    const hid_t file = H5Fopen(companion.c_str(), flags, H5P_DEFAULT);
    const hid_t dataset = H5Dopen2(file, kDataset, H5P_DEFAULT);
    access(dataset);
    H5Dclose(dataset);
    H5Fclose(file);
}

void RawHyperslab(hid_t dataset, const CMN_RECT& rect, uint8_t* bytes, bool write)
{
    const hid_t space = H5Dget_space(dataset);
    // The dataset's axes run row first, so y comes before x, and the last two have a single entry
    // here.
    const hsize_t start[4] = {rect.y, rect.x, 0, 0};
    const hsize_t count[4] = {rect.height, rect.width, 1, 1};
    H5Sselect_hyperslab(space, H5S_SELECT_SET, start, nullptr, count, nullptr);
    // The memory space has the shape of the selection, so bytes is a packed rectangle of width *
    // height bytes without row padding, for reading and writing alike.
    const hid_t memory = H5Screate_simple(4, count, nullptr);
    if (write) {
        H5Dwrite(dataset, H5T_NATIVE_UCHAR, memory, space, H5P_DEFAULT, bytes);
    } else {
        H5Dread(dataset, H5T_NATIVE_UCHAR, memory, space, H5P_DEFAULT, bytes);
    }
    H5Sclose(memory);
    H5Sclose(space);
}

void ReadBodies(benchmark::State& state, uint64_t side)
{
    // The accessor's handles are opened once, outside the loop, so only the body calls are timed.
    // ReadRaw, by contrast, pays for opening and closing in each iteration.
    PyramidReadHandle read(StoredFile());
    std::vector<uint8_t> bytes(side * side);
    int i = 0;
    for (auto _ : state) {
        CMN_RECT rect = RectAt(i++, side);
        uint64_t size = 0;
        _AC_GetImageBody(read.image, &rect, bytes.data(), bytes.size(), &size);
        benchmark::DoNotOptimize(bytes.data());
    }
}

void ReadRaw(benchmark::State& state, uint64_t side)
{
    // Makes the file now if no earlier benchmark did. Otherwise StoredCompanion would write it
    // inside the first timed iteration.
    StoredFile();
    std::vector<uint8_t> bytes(side * side);
    int i = 0;
    for (auto _ : state) {
        const CMN_RECT rect = RectAt(i++, side);
        RawCall(StoredCompanion(), H5F_ACC_RDONLY, [&](hid_t dataset) { RawHyperslab(dataset, rect, bytes.data(), false); });
        benchmark::DoNotOptimize(bytes.data());
    }
}

void BM_Tile_GetImageBody(benchmark::State& state) { ReadBodies(state, kTile); }
void BM_Tile_RawH5Dread(benchmark::State& state) { ReadRaw(state, kTile); }

// Tiles by H5Dread from a file and dataset opened once.
void BM_Tile_RawH5DreadOpenFile(benchmark::State& state)
{
    StoredFile();
    std::vector<uint8_t> bytes(kTile * kTile);
    // This differs from BM_Tile_RawH5Dread only in keeping file and dataset open across the loop,
    // so the gap between the two shows what reopening costs per tile.
    const hid_t file = H5Fopen(StoredCompanion().c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    const hid_t dataset = H5Dopen2(file, kDataset, H5P_DEFAULT);
    int i = 0;
    for (auto _ : state) {
        RawHyperslab(dataset, RectAt(i++, kTile), bytes.data(), false);
        benchmark::DoNotOptimize(bytes.data());
    }
    H5Dclose(dataset);
    H5Fclose(file);
}
void BM_Chunk_GetImageBody(benchmark::State& state) { ReadBodies(state, kChunk); }
void BM_Chunk_RawH5Dread(benchmark::State& state) { ReadRaw(state, kChunk); }

void BM_Compressed_GetImageBodyCompressed(benchmark::State& state)
{
    PyramidReadHandle read(StoredFile());
    // LZ4 can make data that does not compress slightly larger, so the buffer is twice the pixel
    // size: 8388608 bytes for a chunk of 4194304 pixels.
    std::vector<uint8_t> bytes(2 * kChunk * kChunk);
    int i = 0;
    for (auto _ : state) {
        CMN_RECT rect = RectAt(i++, kChunk);
        uint64_t size = 0;
        _AC_GetImageBodyCompressed(read.image, &rect, bytes.data(), bytes.size(), &size);
        benchmark::DoNotOptimize(bytes.data());
    }
}

void BM_Compressed_RawH5Dread_chunk(benchmark::State& state)
{
    StoredFile();
    std::vector<uint8_t> bytes(2 * kChunk * kChunk);
    int i = 0;
    for (auto _ : state) {
        const CMN_RECT rect = RectAt(i++, kChunk);
        RawCall(StoredCompanion(), H5F_ACC_RDONLY, [&](hid_t dataset) {
            // A direct chunk read takes the chunk's first element, in pixels and not in chunk
            // numbers. RectAt with side kChunk yields only such corners, for example {2048, 0, 0,
            // 0} for i = 2.
            const hsize_t offset[4] = {rect.y, rect.x, 0, 0};
            hsize_t stored = 0;
            H5Dget_chunk_storage_size(dataset, offset, &stored);
            uint32_t mask = 0;
            // The read call is given no buffer length, so the stored size is checked first and a
            // chunk that would not fit is left unread. The bytes arrive still compressed, since
            // this call bypasses the filters.
            if (stored <= bytes.size()) H5Dread_chunk(dataset, H5P_DEFAULT, offset, &mask, bytes.data());
        });
        benchmark::DoNotOptimize(bytes.data());
    }
}

void BM_Write_SetImageBody(benchmark::State& state)
{
    // The constructor has already written the whole level, so the timed calls write over existing
    // pixels. The handle outlives the loop, which keeps finishing the file out of the measurement.
    PyramidWriteHandle write(Folder() / "write.nox", kSide);
    // Seed 1 differs from the seed 0 used by the handle, so the noise differs from what the file
    // already holds.
    std::vector<uint8_t> bytes = SlidePixels(kChunk, kChunk, 1);
    int i = 0;
    for (auto _ : state) {
        CMN_RECT rect = RectAt(i++, kChunk);
        _AC_SetImageBody(write.image, &rect, bytes.data(), bytes.size());
    }
}

void BM_Write_RawH5Dwrite(benchmark::State& state)
{
    PyramidWriteHandle write(Folder() / "raw-write.nox", kSide);
    // This is the companion's name while the file is being written, so it is good only as long as
    // the write handle lives. The raw calls open that same companion while the handle still
    // exists.
    const std::string companion = write.Companion();
    std::vector<uint8_t> bytes = SlidePixels(kChunk, kChunk, 1);
    int i = 0;
    for (auto _ : state) {
        const CMN_RECT rect = RectAt(i++, kChunk);
        RawCall(companion, H5F_ACC_RDWR, [&](hid_t dataset) { RawHyperslab(dataset, rect, bytes.data(), true); });
    }
}

// A whole pyramid in tiles: level 0 of the given side and its halvings
// down to one chunk, 8-bit, one channel, LZ4 (the default compression).
struct TiledPyramid {
    // Entry l of both vectors describes the same level: sides[l] is its width and height, and
    // levels[l] holds sides[l] squared bytes, row by row.
    std::vector<uint64_t> sides;
    std::vector<std::vector<uint8_t>> levels;
};

const TiledPyramid& PyramidOf(uint64_t side)
{
    // Pixels are made on the first request for a side and kept until the program ends. A std::map
    // does not move its elements on insertion, so a reference returned for one side stays valid
    // when another is added.
    static std::map<uint64_t, TiledPyramid> made;
    TiledPyramid& pyramid = made[side];
    if (pyramid.sides.empty()) {
        // The loop includes the level of exactly one chunk. For 16384 it makes 16384, 8192, 4096
        // and 2048, together 356515840 bytes.
        for (uint64_t level = side; level >= kChunk; level /= 2) {
            pyramid.sides.push_back(level);
            pyramid.levels.push_back(SlidePixels(level, level, level));
        }
    }
    return pyramid;
}

// The write runs, the read runs and the size report find each other's files through these two
// names.
std::filesystem::path TiledFile(uint64_t side) { return Folder() / ("tiles-" + std::to_string(side) + ".nox"); }
std::filesystem::path BareFile(uint64_t side) { return Folder() / ("bare-" + std::to_string(side) + ".hdf5"); }

// Writes every tile of every level through the accessor, level by level,
// row by row, and finishes the file.
void WriteTiles(const std::filesystem::path& path, const TiledPyramid& pyramid)
{
    AC_HFILE file = nullptr;
    AC_HGROUP group = nullptr;
    _AC_Open(Wide(path).c_str(), AC_OM_WRITE, &file);
    _AC_SetDataMode(file, 1);
    _AC_AddGroup(file, nullptr, &group);
    for (const uint64_t side : pyramid.sides) {
        CMN_RECT size{0, 0, side, side};
        _AC_AddLevel(group, &size);
    }
    std::vector<AC_HAREA> areas(pyramid.sides.size());
    for (size_t l = 0; l < areas.size(); ++l) {
        // Areas are added in the order of the levels, so index l stands for the same level in
        // areas, sides and levels. All of them stay open until the tiles are written.
        _AC_AddArea(group, static_cast<int>(l), nullptr, nullptr, &areas[l]);
    }
    vordal::test::NoxImageSetSpec spec;
    spec.width = static_cast<uint32_t>(pyramid.sides[0]);
    spec.height = static_cast<uint32_t>(pyramid.sides[0]);
    spec.channels = {{"CH1"}};
    spec.axes = {};
    // The image set is described once, through the first area, with the size of level 0. This
    // comes before the first image is asked for.
    tagAREA_HANDLE* area = NOX_AC_GetAreaInfoFromHandle(areas[0]);
    vordal::test::FillImageSetModel(spec, area->xml_generator);
    std::wstring range;
    // The range is taken from the axis map of the generator that was just filled, so the two steps
    // cannot change places.
    MakeFileUnitRange(area->xml_generator.GetAxisMap(), range);
    area->map_unit_frame_range[0] = range;
    std::vector<uint8_t> tile(kTile * kTile);
    for (size_t l = 0; l < areas.size(); ++l) {
        AC_AXIS_INFO axes[] = {{AC_AT_TIME, 0}};
        AC_HIMAGE image = nullptr;
        _AC_GetImage(areas[l], L"CH1", axes, 1, &image);
        const uint64_t side = pyramid.sides[l];
        for (uint64_t y = 0; y < side; y += kTile) {
            for (uint64_t x = 0; x < side; x += kTile) {
                for (uint64_t row = 0; row < kTile; ++row) {
                    // Copies one tile row out of the level. For side 4096, x 256, y 512 and row 3
                    // the source offset is 515 * 4096 + 256 = 2109696. The level sides are
                    // multiples of 256, so no tile sticks out over an edge.
                    std::memcpy(tile.data() + row * kTile, pyramid.levels[l].data() + (y + row) * side + x, kTile);
                }
                CMN_RECT rect{x, y, kTile, kTile};
                _AC_SetImageBody(image, &rect, tile.data(), tile.size());
            }
        }
        _AC_ReleaseImage(image);
    }
    // The test comes before the decrement, so the body sees the last index down to 0 and the
    // unsigned counter never wraps inside it.
    for (size_t l = areas.size(); l-- > 0;) {
        _AC_ReleaseArea(areas[l]);
    }
    _AC_ReleaseGroup(group);
    // Closing belongs to this function, so the write benchmark times it along with the tiles.
    _AC_Close(file);
}

// Reads every tile of every level through the accessor; the tiles whose
// bytes are the written ones.
size_t ReadTiles(const std::filesystem::path& path, const TiledPyramid& pyramid)
{
    AC_HFILE file = nullptr;
    AC_HGROUP group = nullptr;
    _AC_Open(Wide(path).c_str(), AC_OM_READ, &file);
    _AC_GetGroup(file, 0, &group);
    std::vector<uint8_t> tile(kTile * kTile);
    size_t same = 0;
    for (size_t l = 0; l < pyramid.sides.size(); ++l) {
        // Unlike in WriteTiles, area and image live for one level only and are released before the
        // next is opened.
        AC_HAREA area = nullptr;
        AC_HIMAGE image = nullptr;
        _AC_GetArea(group, static_cast<int>(l), 0, &area);
        AC_AXIS_INFO axes[] = {{AC_AT_TIME, 0}};
        _AC_GetImage(area, L"CH1", axes, 1, &image);
        const uint64_t side = pyramid.sides[l];
        for (uint64_t y = 0; y < side; y += kTile) {
            for (uint64_t x = 0; x < side; x += kTile) {
                CMN_RECT rect{x, y, kTile, kTile};
                uint64_t size = 0;
                _AC_GetImageBody(image, &rect, tile.data(), tile.size(), &size);
                // One row of the tile stands for it.
                same += std::memcmp(tile.data(), pyramid.levels[l].data() + y * side + x, kTile) == 0;
            }
        }
        _AC_ReleaseImage(image);
        _AC_ReleaseArea(area);
    }
    _AC_ReleaseGroup(group);
    _AC_Close(file);
    return same;
}

size_t TileCount(const TiledPyramid& pyramid)
{
    size_t tiles = 0;
    // For side 4096 this is 16 * 16 + 8 * 8 = 320 tiles, for 16384 it is 4096 + 1024 + 256 + 64 =
    // 5440.
    for (const uint64_t side : pyramid.sides) tiles += (side / kTile) * (side / kTile);
    return tiles;
}

void EnsureTiledFiles(uint64_t side)
{
    // The files left by the write benchmarks are reused. They are made here only when a filter
    // skipped those, so the read benchmarks also run alone. Existence is the only test.
    if (!std::filesystem::exists(TiledFile(side))) WriteTiles(TiledFile(side), PyramidOf(side));
    if (!std::filesystem::exists(BareFile(side))) {
        bare_lz4::WriteChunks(BareFile(side).string(), PyramidOf(side).sides, PyramidOf(side).levels, kChunk, "CH1");
    }
}

void RegisterTiledPyramid(uint64_t side)
{
    const std::string suffix = "_" + std::to_string(side);
    // The lambda runs long after this function has returned, so it holds side by value. Fetching
    // the pyramid before the loop keeps making the pixels out of the timing. With one iteration
    // per repetition, the five repetitions give five separate times.
    benchmark::RegisterBenchmark(("BM_TilesWrite_SetImageBody" + suffix).c_str(), [side](benchmark::State& state) {
        const TiledPyramid& pyramid = PyramidOf(side);
        for (auto _ : state) WriteTiles(TiledFile(side), pyramid);
    })->Iterations(1)->Repetitions(kTiledRepetitions)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_TilesWrite_BareLz4Chunks" + suffix).c_str(), [side](benchmark::State& state) {
        const TiledPyramid& pyramid = PyramidOf(side);
        for (auto _ : state) {
            bare_lz4::WriteChunks(BareFile(side).string(), pyramid.sides, pyramid.levels, kChunk, "CH1");
        }
    })->Iterations(1)->Repetitions(kTiledRepetitions)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_TilesRead_GetImageBody" + suffix).c_str(), [side](benchmark::State& state) {
        EnsureTiledFiles(side);
        size_t same = 0;
        for (auto _ : state) same = ReadTiles(TiledFile(side), PyramidOf(side));
        // Checked after the loop, so it costs no measured time; any tile that did not match turns
        // the run into an error.
        if (same != TileCount(PyramidOf(side))) state.SkipWithError("tiles read back wrong");
    })->Iterations(1)->Repetitions(kTiledRepetitions)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_TilesRead_BareLz4Chunks" + suffix).c_str(), [side](benchmark::State& state) {
        EnsureTiledFiles(side);
        for (auto _ : state) {
            const size_t decoded = bare_lz4::ReadChunks(BareFile(side).string(), PyramidOf(side).sides, kChunk, "CH1");
            benchmark::DoNotOptimize(decoded);
        }
    })->Iterations(1)->Repetitions(kTiledRepetitions)->Unit(benchmark::kMillisecond);
}

void PrintTiledPyramid(const TimeRatioReporter& times, uint64_t side)
{
    const std::string suffix = "_" + std::to_string(side);
    const double writeOurs = times.Time("BM_TilesWrite_SetImageBody" + suffix);
    const double readOurs = times.Time("BM_TilesRead_GetImageBody" + suffix);
    // Nothing to report when neither accessor benchmark has a time. Leaving here also avoids
    // PyramidOf, which would otherwise make the pixels just to add up their sizes.
    if (writeOurs <= 0 && readOurs <= 0) {
        return;
    }
    // Uncompressed pixels of all levels in units of 10^6 bytes: 20.97 for side 4096. A pass of 100
    // ms then prints as 209.7 MB/s.
    const double megabytes = [&] {
        double bytes = 0;
        for (const uint64_t level : PyramidOf(side).sides) bytes += static_cast<double>(level * level);
        return bytes / 1e6;
    }();
    const auto line = [&](const char* what, double ours, double bare) {
        if (ours > 0 && bare > 0) {
            // The ratio here is bare over ours, so above 1 the accessor is faster. PrintRatio
            // divides the other way round.
            std::printf("%5llu^2 tiles %-6s %9.1f ms (%7.1f MB/s) bare %8.1f ms (%7.1f MB/s): bare/ours %.2f\n",
                        static_cast<unsigned long long>(side), what, ours, megabytes * 1e3 / ours, bare,
                        megabytes * 1e3 / bare, bare / ours);
        }
    };
    line("write", writeOurs, times.Time("BM_TilesWrite_BareLz4Chunks" + suffix));
    line("read", readOurs, times.Time("BM_TilesRead_BareLz4Chunks" + suffix));
    std::error_code failed;
    const auto companion = std::filesystem::file_size(TiledFile(side).string() + ".hdf5", failed);
    const auto bare = std::filesystem::file_size(BareFile(side), failed);
    if (!failed && bare > 0) {
        std::printf("%5llu^2 companion %llu bytes, chunks stored once %llu bytes: %.3fx\n",
                    static_cast<unsigned long long>(side), static_cast<unsigned long long>(companion),
                    static_cast<unsigned long long>(bare), static_cast<double>(companion) / static_cast<double>(bare));
    }
}

// Both sides of a comparison get the same fixed number of iterations, so they walk the same
// rectangles in the same order.
BENCHMARK(BM_Tile_GetImageBody)->Iterations(kTileRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tile_RawH5Dread)->Iterations(kTileRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tile_RawH5DreadOpenFile)->Iterations(kTileRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Chunk_GetImageBody)->Iterations(kChunkRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Chunk_RawH5Dread)->Iterations(kChunkRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compressed_GetImageBodyCompressed)->Iterations(kChunkRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Compressed_RawH5Dread_chunk)->Iterations(kChunkRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Write_SetImageBody)->Iterations(kChunkRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write_RawH5Dwrite)->Iterations(kChunkRuns)->Unit(benchmark::kMillisecond);

void PrintRatio(const TimeRatioReporter& times, const char* label, const char* ours, const char* bare)
{
    const double bareTime = times.Time(bare);
    // Below 1 the accessor is faster. Without a time for the bare side it prints 0.00 instead of
    // dividing by zero.
    std::printf("%-34s %.2fx\n", label, bareTime > 0 ? times.Time(ours) / bareTime : 0.0);
}

}  // namespace

int main(int argc, char** argv)
{
    // Comes before any accessor call. The matching disconnect waits until the benchmarks have run
    // and their handles are released.
    _AC_Connect();
    // A file object puts the plug-in folder first; the LZ4 plug-in lives in
    // HDF5's own folder.
    { vordal::pyramid::Hdf5File putsPluginFolderFirst; }
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    benchmark::Initialize(&argc, argv);
    // The tiled benchmarks are added at run time, so this has to come before the run; those
    // declared with BENCHMARK register themselves before main starts.
    for (const uint64_t side : kTiledSides) RegisterTiledPyramid(side);
    TimeRatioReporter times;
    // The reporter collects the times during the run, so the ratios below can be printed only
    // after this call.
    benchmark::RunSpecifiedBenchmarks(&times);
    std::printf("\ntime ratio, accessor per call / bare HDF5 per call:\n");
    PrintRatio(times, "GetImageBody 256 x 256 tile", "BM_Tile_GetImageBody", "BM_Tile_RawH5Dread");
    PrintRatio(times, "  against a file kept open", "BM_Tile_GetImageBody", "BM_Tile_RawH5DreadOpenFile");
    PrintRatio(times, "GetImageBody 2048 x 2048 chunk", "BM_Chunk_GetImageBody", "BM_Chunk_RawH5Dread");
    PrintRatio(times, "GetImageBodyCompressed chunk", "BM_Compressed_GetImageBodyCompressed",
               "BM_Compressed_RawH5Dread_chunk");
    PrintRatio(times, "SetImageBody 2048 x 2048 chunk", "BM_Write_SetImageBody", "BM_Write_RawH5Dwrite");
    for (const uint64_t side : kTiledSides) PrintTiledPyramid(times, side);
    benchmark::Shutdown();
    _AC_Disconnect();
    std::filesystem::remove_all(Folder());
    return 0;
}
