// Chunks of the LZ4 (32004) and JPEG (32020) filters both ways: written by
// HDF5's filter pipeline (the plug-ins) and decoded by the chunk codecs, and
// encoded by the codecs, stored directly and read back through the pipeline.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Pyramid/Codecs/ChunkCodec.h"
#include "Pyramid/Hdf5/Hdf5File.h"
#include "Pyramid/PyramidConstants.h"
#include "Pyramid/tests/PyramidTestSupport.h"
#include "tests/support/TempDir.h"

namespace vordal::pyramid {
namespace {

using fixtures::RawId;

// Each dataset here gets its chunk shape as its size too, so it has one chunk and that chunk
// starts at the origin.
constexpr hsize_t kOrigin[4] = {0, 0, 0, 0};
constexpr unsigned kJpegSide = 256;
constexpr unsigned kJpegQuality = 90;
// JPEG is lossy, so its pixels are held to a largest difference instead of being compared for
// equality.
constexpr int kJpegMaxError = 8;

// Each test gets a new fixture and so a new file, which means dataset names need to be unique only
// within one test.
class ChunkFilters : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Making a file object puts the plug-in folder first.
        Hdf5File putsPluginFolderFirst;
        file_ = fixtures::CreateRawFile(dir_ / "chunks.hdf5");
        ASSERT_GE(file_, 0);
    }
    // Runs before the members are destroyed, so the file is closed before dir_ goes away.
    void TearDown() override { H5Fclose(file_); }

    // The stored bytes of the chunk at the origin.
    static std::vector<uint8_t> StoredChunk(hid_t dataset)
    {
        // H5Dread_chunk returns the bytes as stored, without running the filters. A set bit in the
        // mask means that a filter was skipped, so 0 shows that the chunk really went through it;
        // mask starts at 1 so that a value left unwritten fails. The checks are EXPECT because
        // ASSERT cannot be used in a function that returns a value.
        hsize_t size = 0;
        EXPECT_GE(H5Dget_chunk_storage_size(dataset, kOrigin, &size), 0);
        std::vector<uint8_t> stored(size);
        uint32_t mask = 1;
        EXPECT_GE(H5Dread_chunk(dataset, H5P_DEFAULT, kOrigin, &mask, stored.data()), 0);
        EXPECT_EQ(mask, 0u);
        return stored;
    }

    vordal::test::TempDir dir_;
    hid_t file_ = -1;
};

// blockSize is passed on as the filter's single value. noise selects pixels that hardly compress,
// which leads to blocks stored plain.
struct Lz4Case {
    const char* label;
    hsize_t chunk[4];
    hid_t type;
    size_t elementBytes;
    unsigned blockSize;
    bool noise;
};

TEST_F(ChunkFilters, Lz4ChunksMatchThePluginBothWays)
{
    // The raw sizes decide what each case covers. The second has 64 * 64 * 3 = 12288 bytes, so
    // blocks of 1000 give 12 full ones and a last one of 288. The third has 32 * 32 * 2 * 2 = 4096
    // bytes, or 8 blocks of 512. The H5T names are run-time values, so the table cannot be
    // constexpr.
    const Lz4Case cases[] = {
        {"one block", {64, 64, 1, 3}, H5T_STD_U8LE, 1, 0, false},
        {"blocks, a shorter last one", {64, 64, 1, 3}, H5T_STD_U8LE, 1, 1000, false},
        {"blocks kept plain", {32, 32, 2, 1}, H5T_STD_U16LE, 2, 512, true},
        {"one plain block", {16, 16, 1, 1}, H5T_STD_U32LE, 4, 0, true},
    };
    int index = 0;
    for (const Lz4Case& c : cases) {
        SCOPED_TRACE(c.label);
        const ChunkShape shape{{c.chunk[0], c.chunk[1], c.chunk[2], c.chunk[3]}, c.elementBytes};
        const std::vector<unsigned> values{c.blockSize};
        const std::unique_ptr<ChunkCodec> codec = MakeChunkCodec(CustomFilterType_LZ4, values, shape);
        ASSERT_NE(codec, nullptr);
        // Gradient takes only width, height and samples, so chunk Z and the element bytes are
        // multiplied into the height. The size check that follows confirms that the product fills
        // the chunk.
        const std::vector<uint8_t> pixels = c.noise ? fixtures::Noise(codec->rawBytes(), 7)
                                                    : fixtures::Gradient(static_cast<unsigned>(c.chunk[1]),
                                                                         static_cast<unsigned>(c.chunk[0] * c.chunk[2] * c.elementBytes),
                                                                         static_cast<unsigned>(c.chunk[3]));
        ASSERT_EQ(pixels.size(), codec->rawBytes());
        const std::string name = "lz4-" + std::to_string(index++);

        // Through the plug-in, decoded here.
        const RawId byPlugin(fixtures::CreateChunkedDataset(file_, (name + "-plugin").c_str(), c.type, c.chunk, c.chunk,
                                                             CustomFilterType_LZ4, values),
                             H5Dclose);
        ASSERT_GE(byPlugin, 0);
        ASSERT_GE(H5Dwrite(byPlugin, c.type, H5S_ALL, H5S_ALL, H5P_DEFAULT, pixels.data()), 0);
        const std::vector<uint8_t> stored = StoredChunk(byPlugin);
        std::vector<uint8_t> decoded(codec->rawBytes());
        ASSERT_TRUE(codec->decode(stored.data(), stored.size(), decoded.data()));
        EXPECT_EQ(decoded, pixels);

        // Encoded here: the plug-in's very bytes, and the plug-in reads them.
        std::vector<uint8_t> encoded;
        ASSERT_TRUE(codec->encode(pixels.data(), encoded));
        EXPECT_EQ(encoded, stored);
        const RawId direct(fixtures::CreateChunkedDataset(file_, (name + "-direct").c_str(), c.type, c.chunk, c.chunk,
                                                          CustomFilterType_LZ4, values),
                           H5Dclose);
        // This call stores the bytes without running the filter. The mask 0 declares that the
        // filter has been applied, so the H5Dread below decodes them through the plug-in.
        ASSERT_GE(H5Dwrite_chunk(direct, H5P_DEFAULT, 0, kOrigin, encoded.size(), encoded.data()), 0);
        std::vector<uint8_t> read(pixels.size());
        ASSERT_GE(H5Dread(direct, c.type, H5S_ALL, H5S_ALL, H5P_DEFAULT, read.data()), 0);
        EXPECT_EQ(read, pixels);
    }
}

// Unlike the LZ4 test, this one does not compare the stored bytes of the two encoders; it only
// holds each decoded image to the error bound.
TEST_F(ChunkFilters, JpegChunksBothWaysWithinTheErrorBound)
{
    // Checked first so that a missing plug-in is reported by name, instead of as a dataset that
    // could not be created.
    ASSERT_GT(H5Zfilter_avail(CustomFilterType_Jpeg), 0) << "the JPEG plug-in was not found";
    for (const unsigned samples : {1u, 3u}) {
        SCOPED_TRACE(samples);
        const hsize_t chunk[4] = {kJpegSide, kJpegSide, 1, samples};
        // Width and height are equal here, so swapping them would go unnoticed; the test of
        // refused datasets covers their order.
        const std::vector<unsigned> values{kJpegSide, kJpegSide, 8, samples, kJpegQuality};
        const ChunkShape shape{{kJpegSide, kJpegSide, 1, samples}, 1};
        const std::unique_ptr<ChunkCodec> codec = MakeChunkCodec(CustomFilterType_Jpeg, values, shape);
        ASSERT_NE(codec, nullptr);
        const std::vector<uint8_t> pixels = fixtures::Gradient(kJpegSide, kJpegSide, samples);
        const std::string name = "jpeg-" + std::to_string(samples);

        const RawId byPlugin(fixtures::CreateChunkedDataset(file_, (name + "-plugin").c_str(), H5T_STD_U8LE, chunk,
                                                             chunk, CustomFilterType_Jpeg, values),
                             H5Dclose);
        ASSERT_GE(byPlugin, 0);
        ASSERT_GE(H5Dwrite(byPlugin, H5T_STD_U8LE, H5S_ALL, H5S_ALL, H5P_DEFAULT, pixels.data()), 0);
        const std::vector<uint8_t> stored = StoredChunk(byPlugin);
        std::vector<uint8_t> decoded(codec->rawBytes());
        ASSERT_TRUE(codec->decode(stored.data(), stored.size(), decoded.data()));
        EXPECT_LE(fixtures::MaxDifference(decoded, pixels), kJpegMaxError);

        std::vector<uint8_t> encoded;
        ASSERT_TRUE(codec->encode(pixels.data(), encoded));
        const RawId direct(fixtures::CreateChunkedDataset(file_, (name + "-direct").c_str(), H5T_STD_U8LE, chunk, chunk,
                                                          CustomFilterType_Jpeg, values),
                           H5Dclose);
        ASSERT_GE(H5Dwrite_chunk(direct, H5P_DEFAULT, 0, kOrigin, encoded.size(), encoded.data()), 0);
        std::vector<uint8_t> read(pixels.size());
        ASSERT_GE(H5Dread(direct, H5T_STD_U8LE, H5S_ALL, H5S_ALL, H5P_DEFAULT, read.data()), 0);
        EXPECT_LE(fixtures::MaxDifference(read, pixels), kJpegMaxError);
    }
}

// Pixels, chunk and the other filter values are the same in both rounds, so only the quality can
// change the stored size.
TEST_F(ChunkFilters, LowerJpegQualityStoresLess)
{
    const unsigned side = 256;
    const hsize_t chunk[4] = {side, side, 1, 3};
    const std::vector<uint8_t> pixels = fixtures::Gradient(side, side, 3);
    hsize_t sizes[2] = {};
    const unsigned qualities[2] = {30, 95};
    for (int i = 0; i < 2; ++i) {
        const std::vector<unsigned> values{side, side, 8, 3, qualities[i]};
        const RawId dataset(fixtures::CreateChunkedDataset(file_, ("q" + std::to_string(qualities[i])).c_str(),
                                                           H5T_STD_U8LE, chunk, chunk, CustomFilterType_Jpeg, values),
                            H5Dclose);
        ASSERT_GE(dataset, 0);
        ASSERT_GE(H5Dwrite(dataset, H5T_STD_U8LE, H5S_ALL, H5S_ALL, H5P_DEFAULT, pixels.data()), 0);
        ASSERT_GE(H5Dget_chunk_storage_size(dataset, kOrigin, &sizes[i]), 0);
    }
    // A chunk that was never stored has size 0 and would pass the comparison below on its own.
    EXPECT_GT(sizes[0], 0u);
    EXPECT_LT(sizes[0], sizes[1]);
}

// The filter is asked while the dataset is being created, so a bad combination fails there, before
// any pixel is written.
TEST_F(ChunkFilters, JpegDatasetsTheFilterCannotCodeAreRefusedAtCreation)
{
    struct Refused {
        const char* label;
        hid_t type;
        hsize_t chunk[4];
        std::vector<unsigned> values;
    };
    // Chunks are listed height first and filter values width first. In the swapped case, chunk
    // {32, 64} is 32 high and 64 wide and needs values that begin 64, 32, but gets 32, 64.
    const Refused cases[] = {
        {"16-bit", H5T_STD_U16LE, {64, 64, 1, 1}, {64, 64, 8, 1, 90}},
        {"chunk Z 2", H5T_STD_U8LE, {64, 64, 2, 1}, {64, 64, 8, 1, 90}},
        {"values of another chunk", H5T_STD_U8LE, {64, 64, 1, 1}, {32, 64, 8, 1, 90}},
        {"width and height swapped", H5T_STD_U8LE, {32, 64, 1, 1}, {32, 64, 8, 1, 90}},
        {"4 values", H5T_STD_U8LE, {64, 64, 1, 1}, {64, 64, 8, 1}},
        {"12 bits", H5T_STD_U8LE, {64, 64, 1, 1}, {64, 64, 12, 1, 90}},
        {"2 samples", H5T_STD_U8LE, {64, 64, 1, 2}, {64, 64, 8, 2, 90}},
    };
    int index = 0;
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.label);
        const RawId dataset(fixtures::CreateChunkedDataset(file_, ("refused-" + std::to_string(index++)).c_str(), c.type,
                                                           c.chunk, c.chunk, CustomFilterType_Jpeg, c.values),
                            H5Dclose);
        EXPECT_LT(dataset, 0);
    }
    // The counterpart of the swapped case: the same chunk with its values in the right order is
    // accepted, so that refusal comes from the order and not from a chunk that isn't square. It
    // also shows that quality 0 is allowed.
    const hsize_t chunk[4] = {32, 64, 1, 1};
    const RawId accepted(fixtures::CreateChunkedDataset(file_, "accepted", H5T_STD_U8LE, chunk, chunk,
                                                        CustomFilterType_Jpeg, {64, 32, 8, 1, 0}),
                         H5Dclose);
    EXPECT_GE(accepted, 0);
}

}  // namespace
}  // namespace vordal::pyramid
