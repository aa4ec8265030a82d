// One thread builds and writes LZ4 and JPEG pyramids in one file while
// another lists and reads a second file; both see the right pixels. A case
// for the thread-sanitizer build too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Pyramid/File/MultiResolutionFile.h"
#include "Pyramid/PyramidConstants.h"
#include "Pyramid/tests/PyramidTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/ThreadRounds.h"

namespace vordal::pyramid {
namespace {

// Each thread keeps going until both have done this many rounds, so their
// rounds overlap however they are scheduled.
constexpr int kRounds = 10;
constexpr unsigned kSide = 64;
constexpr unsigned kChunk = 32;
constexpr int kJpegMaxError = 8;

// Builds pyramid id with one level and channel C1 and writes pixels.
bool WritePyramid(MultiResolutionFile& file, const std::wstring& id, int type, const std::vector<unsigned>& values,
                  const std::vector<uint8_t>& pixels)
{
    auto builder = file.createPyramid(id);
    if (!builder) return false;
    const LevelParam level = builder->addLevel(kSide, kSide, 1, kChunk, kChunk, 1, type, values.data(),
                                               static_cast<int>(values.size()), 1);
    const ChannelParam channel = builder->addChannel(0, L"C1", 8, 1);
    if (level.getPyramidLevel() != 0 || builder->build(channel, 0) != 0) return false;
    auto pyramid = file.getPyramid(id);
    return pyramid && pyramid->getLevelDataWriter(level, channel)->writePartialData(0, 0, kSide, kSide, 1,
                                                                                     pixels.data(), pixels.size(),
                                                                                     false) == 0;
}

// Reads the pixels of every pyramid of the file; the largest difference to
// pixels, or -1 when a read fails.
int ReadPyramids(const std::wstring& path, const std::vector<uint8_t>& pixels)
{
    MultiResolutionFile file;
    if (file.openFile(path, AccessMode_ReadOnly) != 0) return -1;
    std::vector<std::unique_ptr<PyramidAccessor>> pyramids;
    file.getAllPyramids(pyramids);
    if (pyramids.size() != 2) return -1;
    int worst = 0;
    for (const auto& pyramid : pyramids) {
        std::vector<LevelParam> levels;
        std::vector<ChannelParam> channels;
        pyramid->getAllLevels(levels);
        pyramid->getAllChannels(channels);
        if (levels.size() != 1 || channels.size() != 1) return -1;
        std::vector<uint8_t> read(pixels.size());
        if (pyramid->getLevelDataReader(levels[0], channels[0])->readPartialData(0, 0, kSide, kSide, 1, read.data(),
                                                                                  false) != 0) {
            return -1;
        }
        worst = std::max(worst, fixtures::MaxDifference(read, pixels));
    }
    return worst;
}

bool WriteFile(const std::wstring& path, const std::vector<uint8_t>& pixels)
{
    MultiResolutionFile file;
    return file.createNewFile(path) == 0 &&
           WritePyramid(file, L"lz4", CompressionType_LZ4, {0}, pixels) &&
           WritePyramid(file, L"jpeg", CompressionType_Jpeg, {kChunk, kChunk, 8, 1, 90}, pixels) && file.close() == 0;
}

TEST(PyramidThreads, OneThreadWritesWhileAnotherReads)
{
    vordal::test::TempDir dir;
    const std::vector<uint8_t> pixels = fixtures::Gradient(kSide, kSide, 1);
    const std::wstring written = (dir / "a.hdf5").wstring();
    const std::wstring read = (dir / "b.hdf5").wstring();
    ASSERT_TRUE(WriteFile(read, pixels));
    const int failures = vordal::test::RunRoundsTogether(
        {[&](int) { return WriteFile(written, pixels); },
         [&](int) {
             const int worst = ReadPyramids(read, pixels);
             return worst >= 0 && worst <= kJpegMaxError;
         }},
        kRounds);
    EXPECT_EQ(failures, 0);
    const int worst = ReadPyramids(written, pixels);
    EXPECT_GE(worst, 0);
    EXPECT_LE(worst, kJpegMaxError);
}

}  // namespace
}  // namespace vordal::pyramid
