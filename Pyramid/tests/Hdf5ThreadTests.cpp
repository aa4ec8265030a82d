// Two threads working on their own pyramid files at once: the HDF5 lock
// keeps their call sequences apart, and HDF5 prints nothing on either.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <vector>

#include "Pyramid/Codecs/ChunkCodec.h"
#include "Pyramid/File/MultiResolutionFile.h"
#include "Pyramid/Hdf5/Hdf5Dataset.h"
#include "Pyramid/Hdf5/Hdf5Group.h"
#include "Pyramid/Hdf5/Hdf5Lock.h"
#include "Pyramid/PyramidConstants.h"
#include "Pyramid/tests/PyramidTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThreadRounds.h"

namespace vordal::pyramid {
namespace {

// Each thread keeps going until both have done this many rounds, so their
// rounds overlap however they are scheduled.
constexpr int kRounds = 20;
constexpr hsize_t kChunk[4] = {16, 16, 1, 1};
constexpr hsize_t kOrigin[4] = {0, 0, 0, 0};

// Standard error of the process sent to a file while it lives.
class StderrToFile {
public:
    explicit StderrToFile(const std::filesystem::path& path)
    {
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(file, STDERR_FILENO);
        close(file);
    }
    ~StderrToFile()
    {
        std::fflush(stderr);
        dup2(saved_, STDERR_FILENO);
        close(saved_);
    }

private:
    int saved_ = -1;
};

// Creates, fills and reopens one file; false at the first wrong value.
bool OneRound(const std::wstring& path, int round)
{
    const std::vector<uint8_t> macro(static_cast<size_t>(round % 7 + 1), static_cast<uint8_t>(round));
    std::vector<uint8_t> pixels = fixtures::Noise(256, static_cast<uint32_t>(round + 1));
    const ChunkShape shape{{16, 16, 1, 1}, 1};
    std::vector<uint8_t> stored;
    if (!MakeChunkCodec(CustomFilterType_LZ4, {0}, shape)->encode(pixels.data(), stored)) {
        return false;
    }
    {
        MultiResolutionFile file;
        if (file.createNewFile(path) != 0 || file.setMacroImage(macro.data(), macro.size()) != 0) {
            return false;
        }
        const hid_t root = file.getRootGroup()->getRootId();
        // A failing call: HDF5 would print its error stack here.
        if (Hdf5Group().openGroup(root, std::string("missing")) >= 0) {
            return false;
        }
        const Hdf5Lock lock;
        const hid_t dataset = fixtures::CreateChunkedDataset(root, "C1", H5T_STD_U8LE, kChunk, kChunk,
                                                              CustomFilterType_LZ4, {0});
        const bool written = dataset >= 0 && H5Dwrite_chunk(dataset, H5P_DEFAULT, 0, kOrigin, stored.size(), stored.data()) >= 0;
        H5Dclose(dataset);
        if (!written || file.close() != 0) {
            return false;
        }
    }
    MultiResolutionFile file;
    if (file.openFile(path, AccessMode_ReadOnly) != 0 || file.getMajorVersion() != 1) {
        return false;
    }
    std::vector<uint8_t> readMacro(macro.size());
    if (file.getMacroImage(readMacro.data()) != static_cast<int64_t>(macro.size()) || readMacro != macro) {
        return false;
    }
    Hdf5Dataset dataset;
    if (dataset.openDataset(file.getRootGroup()->getRootId(), std::wstring(L"C1")) != 0) {
        return false;
    }
    std::vector<uint8_t> readStored(dataset.getChunkSize(kOrigin));
    std::vector<uint8_t> decoded(256);
    return dataset.readDirect(kOrigin, readStored.data(), readStored.size()) >= 0 &&
           MakeChunkCodec(CustomFilterType_LZ4, {0}, shape)->decode(readStored.data(), readStored.size(),
                                                                    decoded.data()) &&
           decoded == pixels;
}

TEST(Hdf5Threads, TwoThreadsEachWithItsOwnFile)
{
    vordal::test::TempDir dir;
    int failures = 0;
    {
        const StderrToFile capture(dir / "stderr.txt");
        std::vector<vordal::test::Round> workers;
        for (int t = 0; t < 2; ++t) {
            const std::wstring path = (dir / ("thread-" + std::to_string(t) + ".hdf5")).wstring();
            workers.emplace_back([path, t](int round) { return OneRound(path, round * 2 + t); });
        }
        failures = vordal::test::RunRoundsTogether(workers, kRounds);
    }
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(vordal::test::ReadFile(dir / "stderr.txt"), "");
}

}  // namespace
}  // namespace vordal::pyramid
