// Pyramid pixel I/O against bare HDF5 and liblz4, one run each:
// - writing an 8192 x 8192 8-bit pyramid of 3 levels, chunk 2048, LZ4:
//   builder + LevelDataWriter, the same chunks encoded with liblz4 and
//   stored by H5Dwrite_chunk, and plain H5Dwrite through the LZ4 plug-in;
// - reading a 4096 x 4096 rectangle at an unaligned origin: LevelDataReader
//   against H5Dread (the plug-in decoding).
#include <benchmark/benchmark.h>
#include <hdf5.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BareLz4Pyramid.h"
#include "Pyramid/File/MultiResolutionFile.h"
#include "Pyramid/Hdf5/Hdf5File.h"
#include "Pyramid/PyramidConstants.h"

namespace {

using namespace vordal::pyramid;

// Side, chunk and level count fit together: the levels are 8192, 4096 and 2048 pixels wide, or 16,
// 4 and 1 chunks. A fourth level would be 1024 wide, less than one chunk.
constexpr hsize_t kSide = 8192;
constexpr hsize_t kChunk = 2048;
constexpr int kLevels = 3;
// The rectangle covers x 1001 to 5096 and y 1503 to 5598, inside level 0. It touches three chunk
// columns and three chunk rows, so nine chunks are decoded for four chunks' worth of pixels.
constexpr hsize_t kReadX = 1001;
constexpr hsize_t kReadY = 1503;
constexpr hsize_t kReadSide = 4096;

std::filesystem::path Folder()
{
    // The static initializer makes the directory on the first call only. The process id in its
    // name keeps runs at the same time apart.
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / ("pyramid-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(path);
        return path;
    }();
    return folder;
}

// The levels' pixels: a gradient with some texture, so LZ4 has work to do.
const std::vector<std::vector<uint8_t>>& Levels()
{
    static std::vector<std::vector<uint8_t>> levels = [] {
        std::vector<std::vector<uint8_t>> all;
        for (int l = 0; l < kLevels; ++l) {
            const hsize_t side = kSide >> l;
            std::vector<uint8_t> pixels(side * side);
            // The noise restarts from the same seed for each level, so the pixels are the same in
            // every run.
            uint32_t noise = 12345;
            for (hsize_t y = 0; y < side; ++y) {
                for (hsize_t x = 0; x < side; ++x) {
                    noise = noise * 1103515245u + 12345u;
                    // The top four noise bits masked with 3 add 0 to 3 to the gradient. At the far
                    // corner of level 0, (8191 + 8191) / 64 is 255, so adding 3 gives 258, which
                    // the cast wraps to 2.
                    pixels[y * side + x] = static_cast<uint8_t>((x + y) / 64 + ((noise >> 28) & 3));
                }
            }
            all.push_back(std::move(pixels));
        }
        return all;
    }();
    return levels;
}

const std::vector<uint8_t>& Level(int level) { return Levels()[static_cast<size_t>(level)]; }

void WriteWithPyramid(const std::wstring& path)
{
    // The file object is local, so its destruction falls inside the timed iteration. The levels
    // and the channel are added before build, and the pyramid is fetched from the file only after
    // it; the LevelParam values kept here pick the writers later.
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

std::vector<uint64_t> Sides()
{
    std::vector<uint64_t> sides;
    for (int l = 0; l < kLevels; ++l) sides.push_back(kSide >> l);
    return sides;
}

void WriteThroughPlugin(const std::string& path)
{
    std::vector<hid_t> datasets;
    const hid_t file = bare_lz4::CreatePyramid(path, Sides(), kChunk, "C1", datasets);
    for (int l = 0; l < kLevels; ++l) {
        // H5S_ALL on both sides means the buffer must hold exactly the dataset's full extent, so
        // level l has to go to the dataset of the same side.
        H5Dwrite(datasets[static_cast<size_t>(l)], H5T_NATIVE_UCHAR, H5S_ALL, H5S_ALL, H5P_DEFAULT, Level(l).data());
    }
    // HDF5 keeps a file open while objects in it are open, so the datasets are closed first and
    // the H5Fclose really ends the file within the timed run.
    for (const hid_t dataset : datasets) H5Dclose(dataset);
    H5Fclose(file);
}

void BM_Write_PyramidWriter(benchmark::State& state)
{
    // Asking for one level builds the pixels of all of them, which keeps their generation out of
    // the first timed iteration.
    Level(0);
    for (auto _ : state) WriteWithPyramid((Folder() / "writer.hdf5").wstring());
}

void BM_Write_RawLz4Chunks(benchmark::State& state)
{
    Level(0);
    for (auto _ : state) {
        bare_lz4::WriteChunks((Folder() / "raw-chunks.hdf5").string(), Sides(), Levels(), kChunk, "C1");
    }
}

void BM_Write_RawH5DwritePlugin(benchmark::State& state)
{
    Level(0);
    for (auto _ : state) WriteThroughPlugin((Folder() / "raw-plugin.hdf5").string());
}

void BM_Read_PyramidReader(benchmark::State& state)
{
    // The file is written before timing starts. Both read benchmarks do this themselves, so either
    // can run alone under a filter.
    WriteWithPyramid((Folder() / "read.hdf5").wstring());
    std::vector<uint8_t> rectangle(kReadSide * kReadSide);
    for (auto _ : state) {
        // Opening the file and listing its levels and channels are timed, as the raw side times
        // its own opens.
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
        const hid_t dataset = H5Dopen2(file, bare_lz4::LevelDatasetPath(0, "C1").c_str(), H5P_DEFAULT);
        const hid_t space = H5Dget_space(dataset);
        // The row comes before the column in the dataset. Swapping them would still be a valid
        // selection, as the rectangle is square and fits either way, but it would read other
        // pixels.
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
    // Turns off HDF5's automatic printing of error stacks; a failing call then shows only in its
    // return value.
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Folder());
    return 0;
}
