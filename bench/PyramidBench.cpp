// Pyramid pixel I/O against bare HDF5 and liblz4, one run each:
// - writing an 8192 x 8192 8-bit pyramid of 3 levels, chunk 2048, LZ4:
//   builder + LevelDataWriter, the same chunks encoded with liblz4 and
//   stored by H5Dwrite_chunk, and plain H5Dwrite through the LZ4 plug-in;
// - reading a 4096 x 4096 rectangle at an unaligned origin: LevelDataReader
//   against H5Dread (the plug-in decoding).
#include <benchmark/benchmark.h>
#include <hdf5.h>
#include <lz4.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Pyramid/File/MultiResolutionFile.h"
#include "Pyramid/Hdf5/Hdf5File.h"
#include "Pyramid/PyramidConstants.h"

namespace {

using namespace vordal::pyramid;

constexpr hsize_t kSide = 8192;
constexpr hsize_t kChunk = 2048;
constexpr int kLevels = 3;
constexpr hsize_t kReadX = 1001;
constexpr hsize_t kReadY = 1503;
constexpr hsize_t kReadSide = 4096;
constexpr uint64_t kDefaultLz4Block = 1u << 30;

std::filesystem::path Folder()
{
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("pyramid-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// A level's pixels: a gradient with some texture, so LZ4 has work to do.
const std::vector<uint8_t>& Level(int level)
{
    static std::vector<std::vector<uint8_t>> levels = [] {
        std::vector<std::vector<uint8_t>> all;
        for (int l = 0; l < kLevels; ++l) {
            const hsize_t side = kSide >> l;
            std::vector<uint8_t> pixels(side * side);
            uint32_t noise = 12345;
            for (hsize_t y = 0; y < side; ++y) {
                for (hsize_t x = 0; x < side; ++x) {
                    noise = noise * 1103515245u + 12345u;
                    pixels[y * side + x] = static_cast<uint8_t>((x + y) / 64 + ((noise >> 28) & 3));
                }
            }
            all.push_back(std::move(pixels));
        }
        return all;
    }();
    return levels[static_cast<size_t>(level)];
}

std::string DatasetPath(int level)
{
    return "/Modality_0/ResolutionLevel_" + std::to_string(level) + "/Timelapse_0/Channel_0/C1";
}

void WriteWithPyramid(const std::wstring& path)
{
    MultiResolutionFile file;
    file.createNewFile(path);
    auto builder = file.createPyramid(L"0");
    const unsigned block = 0;
    std::vector<LevelParam> levels;
    for (int l = 0; l < kLevels; ++l) {
        levels.push_back(builder->addLevel(kSide >> l, kSide >> l, 1, kChunk, kChunk, 1, CompressionType_LZ4, &block,
                                           1, 1));
    }
    const ChannelParam channel = builder->addChannel(0, L"C1", 8, 1);
    builder->build(channel, 0);
    auto pyramid = file.getPyramid(L"0");
    for (int l = 0; l < kLevels; ++l) {
        const hsize_t side = kSide >> l;
        pyramid->getLevelDataWriter(levels[static_cast<size_t>(l)], channel)
            ->writePartialData(0, 0, side, side, 1, Level(l).data(), Level(l).size(), false);
    }
}

// The raw file layout, made with bare HDF5 calls.
hid_t CreateRawPyramid(const std::string& path, std::vector<hid_t>& datasets)
{
    const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    H5Gclose(H5Gcreate2(file, "/Modality_0", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    for (int l = 0; l < kLevels; ++l) {
        const std::string level = "/Modality_0/ResolutionLevel_" + std::to_string(l);
        for (const std::string& group : {level, level + "/Timelapse_0", level + "/Timelapse_0/Channel_0"}) {
            H5Gclose(H5Gcreate2(file, group.c_str(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
        }
        const hsize_t dims[4] = {kSide >> l, kSide >> l, 1, 1};
        const hsize_t chunk[4] = {kChunk, kChunk, 1, 1};
        const hsize_t unlimited[4] = {H5S_UNLIMITED, H5S_UNLIMITED, H5S_UNLIMITED, H5S_UNLIMITED};
        const hid_t space = H5Screate_simple(4, dims, unlimited);
        const hid_t creation = H5Pcreate(H5P_DATASET_CREATE);
        const unsigned block = 0;
        H5Pset_chunk(creation, 4, chunk);
        H5Pset_filter(creation, CustomFilterType_LZ4, 0, 1, &block);
        datasets.push_back(H5Dcreate2(file, DatasetPath(l).c_str(), H5T_STD_U8LE, space, H5P_DEFAULT, creation,
                                      H5P_DEFAULT));
        H5Pclose(creation);
        H5Sclose(space);
    }
    return file;
}

void PutBigEndian(uint64_t value, uint8_t* out, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i, value >>= 8) out[i] = static_cast<uint8_t>(value);
}

void WriteRawChunks(const std::string& path)
{
    std::vector<hid_t> datasets;
    const hid_t file = CreateRawPyramid(path, datasets);
    std::vector<uint8_t> chunk(kChunk * kChunk);
    std::vector<uint8_t> stored(16 + static_cast<size_t>(LZ4_compressBound(static_cast<int>(chunk.size()))));
    for (int l = 0; l < kLevels; ++l) {
        const hsize_t side = kSide >> l;
        for (hsize_t cy = 0; cy < side; cy += kChunk) {
            for (hsize_t cx = 0; cx < side; cx += kChunk) {
                for (hsize_t row = 0; row < kChunk; ++row) {
                    std::memcpy(chunk.data() + row * kChunk, Level(l).data() + (cy + row) * side + cx, kChunk);
                }
                PutBigEndian(chunk.size(), stored.data(), 8);
                PutBigEndian(std::min<uint64_t>(kDefaultLz4Block, chunk.size()), stored.data() + 8, 4);
                const int size = LZ4_compress_default(reinterpret_cast<const char*>(chunk.data()),
                                                      reinterpret_cast<char*>(stored.data() + 16),
                                                      static_cast<int>(chunk.size()),
                                                      static_cast<int>(stored.size() - 16));
                PutBigEndian(static_cast<uint64_t>(size), stored.data() + 12, 4);
                const hsize_t offset[4] = {cy, cx, 0, 0};
                H5Dwrite_chunk(datasets[static_cast<size_t>(l)], H5P_DEFAULT, 0, offset,
                               16 + static_cast<size_t>(size), stored.data());
            }
        }
    }
    for (const hid_t dataset : datasets) H5Dclose(dataset);
    H5Fclose(file);
}

void WriteThroughPlugin(const std::string& path)
{
    std::vector<hid_t> datasets;
    const hid_t file = CreateRawPyramid(path, datasets);
    for (int l = 0; l < kLevels; ++l) {
        H5Dwrite(datasets[static_cast<size_t>(l)], H5T_NATIVE_UCHAR, H5S_ALL, H5S_ALL, H5P_DEFAULT, Level(l).data());
    }
    for (const hid_t dataset : datasets) H5Dclose(dataset);
    H5Fclose(file);
}

void BM_Write_PyramidWriter(benchmark::State& state)
{
    Level(0);
    for (auto _ : state) WriteWithPyramid((Folder() / "writer.hdf5").wstring());
}

void BM_Write_RawLz4Chunks(benchmark::State& state)
{
    Level(0);
    for (auto _ : state) WriteRawChunks((Folder() / "raw-chunks.hdf5").string());
}

void BM_Write_RawH5DwritePlugin(benchmark::State& state)
{
    Level(0);
    for (auto _ : state) WriteThroughPlugin((Folder() / "raw-plugin.hdf5").string());
}

void BM_Read_PyramidReader(benchmark::State& state)
{
    WriteWithPyramid((Folder() / "read.hdf5").wstring());
    std::vector<uint8_t> rectangle(kReadSide * kReadSide);
    for (auto _ : state) {
        MultiResolutionFile file;
        file.openFile((Folder() / "read.hdf5").wstring(), AccessMode_ReadOnly);
        auto pyramid = file.getPyramid(L"0");
        std::vector<LevelParam> levels;
        std::vector<ChannelParam> channels;
        pyramid->getAllLevels(levels);
        pyramid->getAllChannels(channels);
        pyramid->getLevelDataReader(levels[0], channels[0])
            ->readPartialData(kReadX, kReadY, kReadSide, kReadSide, 1, rectangle.data(), false);
        benchmark::DoNotOptimize(rectangle.data());
    }
}

void BM_Read_RawH5Dread(benchmark::State& state)
{
    WriteWithPyramid((Folder() / "read.hdf5").wstring());
    std::vector<uint8_t> rectangle(kReadSide * kReadSide);
    for (auto _ : state) {
        const hid_t file = H5Fopen((Folder() / "read.hdf5").c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
        const hid_t dataset = H5Dopen2(file, DatasetPath(0).c_str(), H5P_DEFAULT);
        const hid_t space = H5Dget_space(dataset);
        const hsize_t start[4] = {kReadY, kReadX, 0, 0};
        const hsize_t count[4] = {kReadSide, kReadSide, 1, 1};
        H5Sselect_hyperslab(space, H5S_SELECT_SET, start, nullptr, count, nullptr);
        const hid_t memory = H5Screate_simple(4, count, nullptr);
        H5Dread(dataset, H5T_NATIVE_UCHAR, memory, space, H5P_DEFAULT, rectangle.data());
        benchmark::DoNotOptimize(rectangle.data());
        H5Sclose(memory);
        H5Sclose(space);
        H5Dclose(dataset);
        H5Fclose(file);
    }
}

constexpr int kRuns = 3;

BENCHMARK(BM_Write_PyramidWriter)->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write_RawLz4Chunks)->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write_RawH5DwritePlugin)->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_PyramidReader)->Iterations(kRuns)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Read_RawH5Dread)->Iterations(kRuns)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    // Making a file object puts the plug-in folder first; the LZ4 plug-in
    // lives in HDF5's own folder.
    { Hdf5File putsPluginFolderFirst; }
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Folder());
    return 0;
}
