// Pixel bodies of a Nox file whose pixels live in its pyramid companion,
// per call as the accessor does them (the companion opened, the pyramid
// listed, the plane read or written, everything closed), beside bare HDF5
// doing the same open, access and close: one run each, then the ratios.
// - GetImageBody of 256 x 256 tiles and of whole 2048 x 2048 chunks against
//   H5Fopen, H5Dopen, H5Dread of the hyperslab, closes;
// - GetImageBodyCompressed of whole chunks against the same with
//   H5Dread_chunk;
// - SetImageBody of whole chunks against the same with H5Dwrite.
#include <benchmark/benchmark.h>
#include <hdf5.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Setters/PropertySetters.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "Pyramid/Hdf5/Hdf5File.h"
#include "TimeRatioReporter.h"
#include "tests/support/NoxImageSetBuilder.h"

namespace {

constexpr uint64_t kSide = 4096;
constexpr uint64_t kChunk = 2048;
constexpr uint64_t kTile = 256;
constexpr int kTileRuns = 64;
constexpr int kChunkRuns = 16;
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

std::wstring Wide(const std::filesystem::path& path) { return Utf8ToUtf16(path.string()); }

std::vector<uint8_t> Pixels(uint64_t width, uint64_t height, uint64_t seed)
{
    std::vector<uint8_t> pixels(width * height);
    uint32_t noise = static_cast<uint32_t>(seed) * 2654435761u + 1;
    for (uint64_t i = 0; i < pixels.size(); ++i) {
        noise = noise * 1103515245u + 12345u;
        pixels[i] = static_cast<uint8_t>((i % width + i / width) / 64 + ((noise >> 28) & 3));
    }
    return pixels;
}

// A Nox file being written in pyramid mode: one 4096 level, one 8-bit
// channel; its first body made the companion (still under its temporary
// name while the file is written).
struct WriteHandle {
    AC_HFILE file = nullptr;
    AC_HGROUP group = nullptr;
    AC_HAREA level = nullptr;
    AC_HIMAGE image = nullptr;

    explicit WriteHandle(const std::filesystem::path& path)
    {
        _AC_Open(Wide(path).c_str(), AC_OM_WRITE, &file);
        _AC_SetDataMode(file, 1);
        _AC_AddGroup(file, nullptr, &group);
        CMN_RECT size{0, 0, kSide, kSide};
        _AC_AddLevel(group, &size);
        _AC_AddArea(group, 0, nullptr, nullptr, &level);
        vordal::test::NoxImageSetSpec spec;
        spec.width = kSide;
        spec.height = kSide;
        spec.channels = {{"CH1"}};
        spec.axes = {};
        tagAREA_HANDLE* area = NOX_AC_GetAreaInfoFromHandle(level);
        vordal::test::FillImageSetModel(spec, area->xml_generator);
        std::wstring range;
        MakeFileUnitRange(area->xml_generator.GetAxisMap(), range);
        area->map_unit_frame_range[0] = range;
        AC_AXIS_INFO axes[] = {{AC_AT_TIME, 0}};
        _AC_GetImage(level, L"CH1", axes, 1, &image);
        std::vector<uint8_t> whole = Pixels(kSide, kSide, 0);
        _AC_SetImageBody(image, nullptr, whole.data(), whole.size());
    }
    ~WriteHandle()
    {
        _AC_ReleaseImage(image);
        _AC_ReleaseArea(level);
        _AC_ReleaseGroup(group);
        _AC_Close(file);
    }
    std::string Companion() const { return Utf16ToUtf8(static_cast<tagFILE_HANDLE*>(file)->strcompanion_in_progress); }
};

// The stored file opened for reading down to an image handle.
struct ReadHandle {
    AC_HFILE file = nullptr;
    AC_HGROUP group = nullptr;
    AC_HAREA level = nullptr;
    AC_HIMAGE image = nullptr;

    explicit ReadHandle(const std::filesystem::path& path)
    {
        _AC_Open(Wide(path).c_str(), AC_OM_READ, &file);
        _AC_GetGroup(file, 0, &group);
        _AC_GetArea(group, 0, 0, &level);
        AC_AXIS_INFO axes[] = {{AC_AT_TIME, 0}};
        _AC_GetImage(level, L"CH1", axes, 1, &image);
    }
    ~ReadHandle()
    {
        _AC_ReleaseImage(image);
        _AC_ReleaseArea(level);
        _AC_ReleaseGroup(group);
        _AC_Close(file);
    }
};

std::filesystem::path StoredFile()
{
    static const std::filesystem::path path = [] {
        const std::filesystem::path nox = Folder() / "read.nox";
        WriteHandle written(nox);
        return nox;
    }();
    return path;
}

std::string StoredCompanion() { return StoredFile().string() + ".hdf5"; }

// Rectangle number i of the given side, walking the level row by row.
CMN_RECT RectAt(int i, uint64_t side)
{
    const uint64_t perRow = kSide / side;
    const uint64_t n = static_cast<uint64_t>(i) % (perRow * perRow);
    return {(n % perRow) * side, (n / perRow) * side, side, side};
}

// The per-call raw HDF5 sequence around one dataset.
template <typename Access>
void RawCall(const std::string& companion, unsigned flags, Access access)
{
    const hid_t file = H5Fopen(companion.c_str(), flags, H5P_DEFAULT);
    const hid_t dataset = H5Dopen2(file, kDataset, H5P_DEFAULT);
    access(dataset);
    H5Dclose(dataset);
    H5Fclose(file);
}

void RawHyperslab(hid_t dataset, const CMN_RECT& rect, uint8_t* bytes, bool write)
{
    const hid_t space = H5Dget_space(dataset);
    const hsize_t start[4] = {rect.y, rect.x, 0, 0};
    const hsize_t count[4] = {rect.height, rect.width, 1, 1};
    H5Sselect_hyperslab(space, H5S_SELECT_SET, start, nullptr, count, nullptr);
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
    ReadHandle read(StoredFile());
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
void BM_Chunk_GetImageBody(benchmark::State& state) { ReadBodies(state, kChunk); }
void BM_Chunk_RawH5Dread(benchmark::State& state) { ReadRaw(state, kChunk); }

void BM_Compressed_GetImageBodyCompressed(benchmark::State& state)
{
    ReadHandle read(StoredFile());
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
            const hsize_t offset[4] = {rect.y, rect.x, 0, 0};
            hsize_t stored = 0;
            H5Dget_chunk_storage_size(dataset, offset, &stored);
            uint32_t mask = 0;
            if (stored <= bytes.size()) H5Dread_chunk(dataset, H5P_DEFAULT, offset, &mask, bytes.data());
        });
        benchmark::DoNotOptimize(bytes.data());
    }
}

void BM_Write_SetImageBody(benchmark::State& state)
{
    WriteHandle write(Folder() / "write.nox");
    std::vector<uint8_t> bytes = Pixels(kChunk, kChunk, 1);
    int i = 0;
    for (auto _ : state) {
        CMN_RECT rect = RectAt(i++, kChunk);
        _AC_SetImageBody(write.image, &rect, bytes.data(), bytes.size());
    }
}

void BM_Write_RawH5Dwrite(benchmark::State& state)
{
    WriteHandle write(Folder() / "raw-write.nox");
    const std::string companion = write.Companion();
    std::vector<uint8_t> bytes = Pixels(kChunk, kChunk, 1);
    int i = 0;
    for (auto _ : state) {
        const CMN_RECT rect = RectAt(i++, kChunk);
        RawCall(companion, H5F_ACC_RDWR, [&](hid_t dataset) { RawHyperslab(dataset, rect, bytes.data(), true); });
    }
}

BENCHMARK(BM_Tile_GetImageBody)->Iterations(kTileRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Tile_RawH5Dread)->Iterations(kTileRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Chunk_GetImageBody)->Iterations(kChunkRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Chunk_RawH5Dread)->Iterations(kChunkRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Compressed_GetImageBodyCompressed)->Iterations(kChunkRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Compressed_RawH5Dread_chunk)->Iterations(kChunkRuns)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Write_SetImageBody)->Iterations(kChunkRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write_RawH5Dwrite)->Iterations(kChunkRuns)->Unit(benchmark::kMillisecond);

void PrintRatio(const TimeRatioReporter& times, const char* label, const char* ours, const char* bare)
{
    const double bareTime = times.Time(bare);
    std::printf("%-34s %.2fx\n", label, bareTime > 0 ? times.Time(ours) / bareTime : 0.0);
}

}  // namespace

int main(int argc, char** argv)
{
    _AC_Connect();
    // A file object puts the plug-in folder first; the LZ4 plug-in lives in
    // HDF5's own folder.
    { vordal::pyramid::Hdf5File putsPluginFolderFirst; }
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    benchmark::Initialize(&argc, argv);
    TimeRatioReporter times;
    benchmark::RunSpecifiedBenchmarks(&times);
    std::printf("\ntime ratio, accessor per call / bare HDF5 per call:\n");
    PrintRatio(times, "GetImageBody 256 x 256 tile", "BM_Tile_GetImageBody", "BM_Tile_RawH5Dread");
    PrintRatio(times, "GetImageBody 2048 x 2048 chunk", "BM_Chunk_GetImageBody", "BM_Chunk_RawH5Dread");
    PrintRatio(times, "GetImageBodyCompressed chunk", "BM_Compressed_GetImageBodyCompressed",
               "BM_Compressed_RawH5Dread_chunk");
    PrintRatio(times, "SetImageBody 2048 x 2048 chunk", "BM_Write_SetImageBody", "BM_Write_RawH5Dwrite");
    benchmark::Shutdown();
    _AC_Disconnect();
    std::filesystem::remove_all(Folder());
    return 0;
}
