// Pixels through LevelDataReader and LevelDataWriter: rectangles across,
// inside and at the edges of chunks for every codec, compared with the
// source and with HDF5's own read; stored chunks; planes and copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Pyramid/File/MultiResolutionFile.h"
#include "Pyramid/PyramidConstants.h"
#include "Pyramid/Tree/ChunkCache.h"
#include "Pyramid/tests/PyramidTestSupport.h"
#include "tests/support/TempDir.h"

namespace vordal::pyramid {
namespace {

using fixtures::RawId;

// Writes planes of known bytes into fresh HDF5 pyramids and reads them back along several paths
// that must agree: the library's reader, a plain HDF5 read and the stored chunk bytes. The fixture
// builds a pyramid of one level and one channel, and opening it fills the level and channel
// parameters that later calls hand to readers and writers, so a test has to build, then open, then
// ask for those. The last argument of the read and write calls chooses between pixels (false) and
// a chunk's bytes as stored (true). Later tests add chunk caches, a shared memory budget, growth
// in Z and dataset copies.
constexpr uint64_t kWidth = 40;
constexpr uint64_t kHeight = 30;
// The plane is no multiple of the chunk, so it takes 3 by 3 chunks: the last column of chunks
// holds 8 of its 16 pixels in x, the last row 6 of its 12 in y. The tests rely on these partly
// filled edge chunks.
constexpr uint64_t kChunkX = 16;
constexpr uint64_t kChunkY = 12;

struct Rect {
    uint64_t x, y, width, height;
};

// The rectangle of a plane of width x samples, row by row.
std::vector<uint8_t> Cut(const std::vector<uint8_t>& plane, uint64_t planeWidth, uint64_t samples, const Rect& r)
{
    // The rectangle must lie inside the plane, as nothing here clips it. With a plane 40 wide and
    // 3 samples, {5, 7, 3, 2} starts at byte (7 * 40 + 5) * 3 = 855 and takes 9 bytes from each of
    // two rows, 120 bytes apart.
    std::vector<uint8_t> out;
    out.reserve(r.width * r.height * samples);
    for (uint64_t y = r.y; y < r.y + r.height; ++y) {
        const auto row = plane.begin() + static_cast<long>((y * planeWidth + r.x) * samples);
        out.insert(out.end(), row, row + static_cast<long>(r.width * samples));
    }
    return out;
}

// Each test gets its own fixture object, and with it its own folder and its own level and channel
// parameters.
class PixelIo : public ::testing::Test {
protected:
    std::wstring Path(const char* name = "pixels.hdf5") const { return (dir_ / name).wstring(); }

    // A pyramid "0" with one level of kWidth x kHeight, z planes (chunk Z
    // chunkZ), channel C1 at time 0.
    void Build(MultiResolutionFile& file, const std::wstring& path, int type, std::vector<unsigned> values,
               int samples, uint64_t z, uint64_t chunkZ)
    {
        // The assertions here return from Build only, not from the test that called it. The order
        // matters: the level and the channel are described first, and build then makes the dataset
        // for that channel at time 0, without which reads and writes have nothing to work on.
        ASSERT_EQ(file.createNewFile(path), 0);
        auto builder = file.createPyramid(L"0");
        ASSERT_NE(builder, nullptr);
        ASSERT_EQ(builder->addLevel(kWidth, kHeight, z, kChunkX, kChunkY, chunkZ, type, values.data(),
                                    static_cast<int>(values.size()), samples)
                      .getPyramidLevel(),
                  0);
        const ChannelParam channel = builder->addChannel(0, L"C1", 8, samples);
        ASSERT_EQ(builder->build(channel, 0), 0);
    }

    std::unique_ptr<PyramidAccessor> Pyramid(MultiResolutionFile& file)
    {
        // Besides returning the accessor, this overwrites level_ and channel_ with what the file
        // reports. With two files open, the values of the last call stand for both, which works
        // because the tests build levels of the same size and chunks.
        auto pyramid = file.getPyramid(L"0");
        EXPECT_NE(pyramid, nullptr);
        std::vector<LevelParam> levels;
        std::vector<ChannelParam> channels;
        pyramid->getAllLevels(levels);
        pyramid->getAllChannels(channels);
        EXPECT_EQ(levels.size(), 1u);
        EXPECT_EQ(channels.size(), 1u);
        // A non-void function can't use the fatal assertions, so a missing level or channel is
        // reported above and a default value stands in, rather than indexing an empty vector.
        level_ = levels.empty() ? LevelParam() : levels[0];
        channel_ = channels.empty() ? ChannelParam() : channels[0];
        return pyramid;
    }

    // HDF5's own read of plane z.
    std::vector<uint8_t> RawPlane(const std::wstring& path, uint64_t z, uint64_t samples) const
    {
        // The handles close in reverse order of declaration, so the dataset and its dataspaces go
        // before the file.
        const RawId file(fixtures::OpenRawFile(std::filesystem::path(path), H5F_ACC_RDONLY), H5Fclose);
        const RawId dataset(H5Dopen2(file, "/Modality_0/ResolutionLevel_0/Timelapse_0/Channel_0/C1", H5P_DEFAULT),
                            H5Dclose);
        const RawId space(H5Dget_space(dataset), H5Sclose);
        // The dataset's dimensions run y, x, z, sample. Fixing z and taking all of the rest gives
        // one plane.
        const hsize_t start[4] = {0, 0, z, 0};
        const hsize_t count[4] = {kHeight, kWidth, 1, samples};
        H5Sselect_hyperslab(space, H5S_SELECT_SET, start, nullptr, count, nullptr);
        // The memory space has the same shape as the selection, so the bytes arrive row by row
        // with samples interleaved, the layout that Cut and the source planes use.
        const RawId memory(H5Screate_simple(4, count, nullptr), H5Sclose);
        std::vector<uint8_t> plane(kWidth * kHeight * samples);
        EXPECT_GE(H5Dread(dataset, H5T_NATIVE_UCHAR, memory, space, H5P_DEFAULT, plane.data()), 0);
        return plane;
    }

    // Every stored chunk of plane z's chunks, in chunk order.
    std::vector<std::vector<uint8_t>> StoredChunks(const std::wstring& path, uint64_t z) const
    {
        // Opens the file anew for reading, but describes the level by level_ and channel_, so
        // Pyramid must have run before on a file built the same way.
        MultiResolutionFile file;
        EXPECT_EQ(file.openFile(path, AccessMode_ReadOnly), 0);
        auto pyramid = file.getPyramid(L"0");
        auto reader = pyramid->getLevelDataReader(level_, channel_, z, 0);
        std::vector<std::vector<uint8_t>> chunks;
        for (uint64_t y = 0; y < kHeight; y += kChunkY) {
            for (uint64_t x = 0; x < kWidth; x += kChunkX) {
                // Stored chunks differ in length when compressed, so each buffer is sized from
                // getChunkSize before the read fills it. The loops visit 9 chunks, including those
                // that reach beyond the extent, and ask for the full 16 by 12 each time.
                chunks.emplace_back(reader->getChunkSize(x, y));
                EXPECT_GE(reader->readPartialData(x, y, kChunkX, kChunkY, 1, chunks.back().data(), true), 0);
            }
        }
        return chunks;
    }

    // An LZ4 pyramid in "source.hdf5" whose plane 0 holds plane.
    std::unique_ptr<PyramidAccessor> LZ4Source(MultiResolutionFile& file, const std::vector<uint8_t>& plane)
    {
        // Leaves level_ and channel_ set for this file until the next call of Pyramid. The caller
        // owns the file object and has to keep it while using the accessor.
        Build(file, Path("source.hdf5"), CompressionType_LZ4, {0}, 1, 1, 1);
        auto pyramid = Pyramid(file);
        EXPECT_EQ(pyramid->getLevelDataWriter(level_, channel_)->writePartialData(0, 0, kWidth, kHeight, 1,
                                                                                  plane.data(), plane.size(), false),
                  0);
        return pyramid;
    }

    vordal::test::TempDir dir_;
    // Both are filled by Pyramid and hold defaults until then.
    LevelParam level_;
    ChannelParam channel_;
};

TEST_F(PixelIo, SmallRectangleIsRowByRowWithSamplesInterleaved)
{
    MultiResolutionFile file;
    Build(file, Path(), CompressionType_None, {}, 3, 1, 1);
    auto pyramid = Pyramid(file);
    std::vector<uint8_t> plane(kWidth * kHeight * 3);
    // Neighbouring bytes differ by 13, and as 13 is odd the pattern repeats only after 256 bytes,
    // so a shift by a sample, a pixel or a row shows up.
    for (size_t i = 0; i < plane.size(); ++i) plane[i] = static_cast<uint8_t>(i * 13);
    ASSERT_EQ(pyramid->getLevelDataWriter(level_, channel_)->writePartialData(0, 0, kWidth, kHeight, 3, plane.data(),
                                                                              plane.size(), false),
              0);
    // 3 by 2 pixels of 3 samples make 18 bytes. The first is byte 855 of the plane, 855 * 13
    // modulo 256 = 107, and the second row starts with byte 975, which is 131.
    std::vector<uint8_t> rect(18);
    ASSERT_EQ(pyramid->getLevelDataReader(level_, channel_)->readPartialData(5, 7, 3, 2, 3, rect.data(), false), 0);
    EXPECT_EQ(rect, Cut(plane, kWidth, 3, {5, 7, 3, 2}));
}

// One codec setting with the shape of the data it is tried on. maxError is the largest difference
// allowed per byte, and 0 also marks the codec as lossless, which decides how the test writes the
// planes and how much of them it compares with the source.
struct CodecCase {
    const char* label;
    int type;
    std::vector<unsigned> values;
    int samples;
    uint64_t z;
    uint64_t chunkZ;
    int maxError;
};

TEST_F(PixelIo, RectanglesMatchTheSourceAndHdf5sOwnRead)
{
    // Three planes with chunk Z 2 put planes 0 and 1 in one chunk and plane 2 in another that
    // reaches past the Z extent. For JPEG the parameters repeat the chunk size and the sample
    // count, so they have to change together with those.
    const CodecCase cases[] = {
        {"none, chunk Z 2", CompressionType_None, {}, 1, 3, 2, 0},
        {"LZ4, chunk Z 2", CompressionType_LZ4, {0}, 3, 3, 2, 0},
        {"LZ4 small blocks", CompressionType_LZ4, {100}, 1, 1, 1, 0},
        {"JPEG gray", CompressionType_Jpeg, {kChunkX, kChunkY, 8, 1, 90}, 1, 1, 1, 8},
        {"JPEG colour", CompressionType_Jpeg, {kChunkX, kChunkY, 8, 3, 90}, 3, 1, 1, 8},
    };
    // In turn: across four chunks, the used part of the last corner chunk, the whole plane, the
    // four pixels around the chunk corner at 16,12, and the last pixel alone.
    const Rect partial[] = {{3, 5, 20, 15}, {32, 24, 8, 6}, {0, 0, kWidth, kHeight}, {15, 11, 2, 2}, {39, 29, 1, 1}};
    int index = 0;
    for (const CodecCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::wstring path = Path(("pixels-" + std::to_string(index++) + ".hdf5").c_str());
        const uint64_t samples = static_cast<uint64_t>(c.samples);
        std::vector<std::vector<uint8_t>> planes;
        {
            // The scope ends the writing file object before the file is opened again, so the
            // comparisons below read what reached the file.
            MultiResolutionFile file;
            Build(file, path, c.type, c.values, c.samples, c.z, c.chunkZ);
            auto pyramid = Pyramid(file);
            for (uint64_t z = 0; z < c.z; ++z) {
                planes.push_back(fixtures::Gradient(static_cast<unsigned>(kWidth), static_cast<unsigned>(kHeight),
                                                    static_cast<unsigned>(samples)));
                // Shifts each plane by 40 more than the one before, wrapping at 256. Otherwise all
                // planes would be equal and a mix-up between planes of one chunk would go unseen.
                for (uint8_t& v : planes.back()) v = static_cast<uint8_t>(v + z * 40);
                auto writer = pyramid->getLevelDataWriter(level_, channel_, z, 0);
                if (c.maxError == 0) {
                    // In pieces that split chunks, so partly covered chunks
                    // are decoded, merged and encoded again.
                    for (const Rect& r : {Rect{0, 0, 25, 17}, Rect{25, 0, 15, 17}, Rect{0, 17, kWidth, 13}}) {
                        // The three pieces cover the plane without overlap. The middle chunk, x 16
                        // to 31 and y 12 to 23, gets a part of each, because the cuts at x 25 and
                        // y 17 both run through it.
                        const std::vector<uint8_t> piece = Cut(planes.back(), kWidth, samples, r);
                        ASSERT_EQ(writer->writePartialData(r.x, r.y, r.width, r.height, samples, piece.data(),
                                                           piece.size(), false),
                                  0);
                    }
                } else {
                    // A lossy codec gets the plane in a single write, since decoding and encoding
                    // a chunk again would add to its error.
                    ASSERT_EQ(writer->writePartialData(0, 0, kWidth, kHeight, samples, planes.back().data(),
                                                       planes.back().size(), false),
                              0);
                }
            }
        }
        MultiResolutionFile file;
        ASSERT_EQ(file.openFile(path, AccessMode_ReadOnly), 0);
        auto pyramid = Pyramid(file);
        for (uint64_t z = 0; z < c.z; ++z) {
            const std::vector<uint8_t> raw = RawPlane(path, z, samples);
            // JPEG is held to its error bound in whole chunks: edge chunks
            // are coded with the zeros beyond the extent.
            const Rect whole = c.maxError == 0 ? Rect{0, 0, kWidth, kHeight} : Rect{0, 0, 32, 24};
            // For JPEG, 32 by 24 is the area of the four chunks that lie fully inside the plane.
            // Lossless codecs are compared over the whole plane and must match exactly.
            EXPECT_LE(fixtures::MaxDifference(Cut(raw, kWidth, samples, whole), Cut(planes[z], kWidth, samples, whole)),
                      c.maxError);
            auto reader = pyramid->getLevelDataReader(level_, channel_, z, 0);
            for (const Rect& r : partial) {
                SCOPED_TRACE(::testing::Message() << "z " << z << " at " << r.x << "," << r.y);
                std::vector<uint8_t> read(r.width * r.height * samples);
                ASSERT_EQ(reader->readPartialData(r.x, r.y, r.width, r.height, samples, read.data(), false), 0);
                // The match with HDF5's own read is exact even for JPEG: both start from the same
                // stored bytes, so the reader has to decode them to the same pixels.
                EXPECT_EQ(read, Cut(raw, kWidth, samples, r));
                // Only rectangles inside the compared area are held to the source. For JPEG these
                // are {3, 5, 20, 15}, which ends at 23,20, and {15, 11, 2, 2}, which ends at
                // 17,13.
                if (r.x + r.width <= whole.width && r.y + r.height <= whole.height) {
                    EXPECT_LE(fixtures::MaxDifference(read, Cut(planes[z], kWidth, samples, r)), c.maxError);
                }
            }
            // Two pixels from x 39 end at 41, one past the width of 40. Such a read is refused as
            // a whole, not clipped to the plane.
            std::vector<uint8_t> outside(4 * samples);
            EXPECT_EQ(reader->readPartialData(kWidth - 1, 0, 2, 2, samples, outside.data(), false), -1);
        }
    }
}

// One way of feeding tiles to the cache. Tiles of 8 by 6 fit four to a chunk of 16 by 12, while
// tiles of 10 by 7 cross chunk borders, so several writes share a chunk and one write can touch up
// to four.
struct TileCase {
    const char* label;
    int type;
    std::vector<unsigned> values;
    uint64_t chunkZ;
    uint64_t tileWidth;
    uint64_t tileHeight;
    bool lastTileFirst;      // the tiles in reverse order
    size_t pendingLimit;     // bytes of chunks waiting to be stored
    size_t decodedLimit;     // bytes of decoded chunks kept for reads
    bool readBetween;        // each tile read back before the next is written
    bool readAfter;          // every tile read back, in order, once all are written
};

// Planes written in tiles through a chunk cache end in the same stored
// chunks as whole planes written without one, whatever the order, the
// tiles' fit to the chunks, the room the cache has and the reads between.
TEST_F(PixelIo, TilesThroughAChunkCacheStoreTheChunksOfAWholePlaneWrite)
{
    // An odd number of planes, so that with chunk Z 2 the last plane is alone in its chunk.
    constexpr uint64_t kPlanes = 3;
    constexpr uint64_t kSamples = 3;
    // One byte is less than any chunk here, so a cache with this limit has no room to keep one
    // within it.
    constexpr size_t kNoRoom = 1;
    constexpr size_t kRoom = ChunkCache::kDefaultPendingBytes;
    const TileCase cases[] = {
        {"LZ4, tiles inside chunks", CompressionType_LZ4, {0}, 1, 8, 6, false, kRoom, kRoom, false, false},
        {"LZ4, tiles across chunks, last first", CompressionType_LZ4, {0}, 1, 10, 7, true, kRoom, kRoom, false, false},
        {"LZ4, chunk Z 2: chunks complete over two planes", CompressionType_LZ4, {0}, 2, 8, 6, false, kRoom, kRoom,
         false, false},
        {"LZ4, no room: chunks stored part by part", CompressionType_LZ4, {0}, 1, 8, 6, false, kNoRoom, kNoRoom, false,
         false},
        {"LZ4, reads between the tiles", CompressionType_LZ4, {0}, 2, 10, 7, false, kRoom, kNoRoom, true, false},
        {"LZ4, tiles read after: chunks read out lend their buffers", CompressionType_LZ4, {0}, 1, 8, 6, false, kRoom,
         kRoom, false, true},
        {"none, tiles across chunks", CompressionType_None, {}, 1, 10, 7, true, kRoom, kRoom, true, false},
    };
    int index = 0;
    for (const TileCase& c : cases) {
        SCOPED_TRACE(c.label);
        const std::wstring whole = Path(("whole-" + std::to_string(index) + ".hdf5").c_str());
        const std::wstring tiled = Path(("tiled-" + std::to_string(index++) + ".hdf5").c_str());
        std::vector<std::vector<uint8_t>> planes;
        for (uint64_t z = 0; z < kPlanes; ++z) {
            // A different seed for each plane. The fill below covers 1800 of 3600 bytes, which is
            // rows 0 to 14, so the second row of chunks, from y 12, holds both repeated bytes and
            // noise.
            planes.push_back(fixtures::Noise(kWidth * kHeight * kSamples, static_cast<uint32_t>(z + 1)));
            // Half the bytes repeat, so LZ4 has something to find.
            std::fill(planes.back().begin(), planes.back().begin() + static_cast<long>(planes.back().size() / 2),
                      static_cast<uint8_t>(z));
        }
        {
            MultiResolutionFile file;
            Build(file, whole, c.type, c.values, kSamples, kPlanes, c.chunkZ);
            auto pyramid = Pyramid(file);
            // The reference file: whole planes, no cache, and the same parameters as the tiled
            // file, so that stored chunks can be compared byte by byte.
            for (uint64_t z = 0; z < kPlanes; ++z) {
                ASSERT_EQ(pyramid->getLevelDataWriter(level_, channel_, z, 0)
                              ->writePartialData(0, 0, kWidth, kHeight, kSamples, planes[z].data(), planes[z].size(),
                                                 false),
                          0);
            }
        }
        {
            MultiResolutionFile file;
            Build(file, tiled, c.type, c.values, kSamples, kPlanes, c.chunkZ);
            auto pyramid = Pyramid(file);
            // Declared after the file and the pyramid, so it is destroyed before them, and outside
            // the loops, so it outlives the readers and writers that are given its address. One
            // cache serves all three planes, which lets a chunk of two planes fill up across turns
            // of the loop.
            ChunkCache cache(c.pendingLimit, c.decodedLimit);
            std::vector<Rect> tiles;
            for (uint64_t y = 0; y < kHeight; y += c.tileHeight) {
                for (uint64_t x = 0; x < kWidth; x += c.tileWidth) {
                    // Tiles at the right and bottom are cut to the plane. A height of 7 gives
                    // starts at 0, 7, 14, 21 and 28, and the last tile is 2 rows high.
                    tiles.push_back({x, y, std::min(c.tileWidth, kWidth - x), std::min(c.tileHeight, kHeight - y)});
                }
            }
            if (c.lastTileFirst) {
                std::reverse(tiles.begin(), tiles.end());
            }
            for (uint64_t z = 0; z < kPlanes; ++z) {
                auto writer = pyramid->getLevelDataWriter(level_, channel_, z, 0);
                auto reader = pyramid->getLevelDataReader(level_, channel_, z, 0);
                // Reader and writer share the cache, so a read between two writes has to return
                // pixels that may still wait there and are not yet in the file.
                writer->setChunkCache(&cache);
                reader->setChunkCache(&cache);
                // A tile written over: the later pixels win.
                const std::vector<uint8_t> stale(tiles[0].width * tiles[0].height * kSamples, 0xEE);
                ASSERT_EQ(writer->writePartialData(tiles[0].x, tiles[0].y, tiles[0].width, tiles[0].height, kSamples,
                                                   stale.data(), stale.size(), false),
                          0);
                for (const Rect& r : tiles) {
                    const std::vector<uint8_t> tile = Cut(planes[z], kWidth, kSamples, r);
                    ASSERT_EQ(writer->writePartialData(r.x, r.y, r.width, r.height, kSamples, tile.data(), tile.size(),
                                                       false),
                              0);
                    // Without room the bound is 4 * 16 * 12 * 3 = 2304 bytes, the four chunks that
                    // one tile no larger than a chunk can touch. Chunk Z is not part of it, as the
                    // case with no pending room has chunk Z 1.
                    EXPECT_LE(cache.pendingBytes(), std::max(c.pendingLimit, size_t{4} * kChunkX * kChunkY * kSamples));
                    if (c.readBetween) {
                        std::vector<uint8_t> read(tile.size());
                        ASSERT_EQ(reader->readPartialData(r.x, r.y, r.width, r.height, kSamples, read.data(), false),
                                  0);
                        EXPECT_EQ(read, tile);
                    }
                }
            }
            // Chunks may still wait in the cache at this point. They have to be stored before the
            // file is compared below.
            ASSERT_EQ(cache.flush(), 0);
            EXPECT_EQ(cache.pendingBytes(), 0u);
            for (uint64_t z = 0; c.readAfter && z < kPlanes; ++z) {
                auto reader = pyramid->getLevelDataReader(level_, channel_, z, 0);
                reader->setChunkCache(&cache);
                for (const Rect& r : tiles) {
                    std::vector<uint8_t> read(r.width * r.height * kSamples);
                    ASSERT_EQ(reader->readPartialData(r.x, r.y, r.width, r.height, kSamples, read.data(), false), 0);
                    EXPECT_EQ(read, Cut(planes[z], kWidth, kSamples, r));
                    // A walk row by row holds one row of chunks, room or not.
                    const uint64_t chunksAcross = (kWidth + kChunkX - 1) / kChunkX;
                    // Three chunks across, (40 + 15) / 16, give 3 * 16 * 12 * 3 = 1728 bytes with
                    // chunk Z 1. The decoded chunks must stay within this although the cache's own
                    // limit is the default one.
                    EXPECT_LE(cache.decodedBytes(), chunksAcross * kChunkX * kChunkY * c.chunkZ * kSamples);
                }
            }
        }
        for (uint64_t z = 0; z < kPlanes; ++z) {
            SCOPED_TRACE(::testing::Message() << "plane " << z);
            EXPECT_EQ(RawPlane(tiled, z, kSamples), planes[z]);
            // With chunk Z 2, planes 0 and 1 lie in the same chunks, so comparing from the first
            // plane of each chunk covers them once.
            if (z % c.chunkZ == 0) {
                EXPECT_TRUE(StoredChunks(tiled, z) == StoredChunks(whole, z));
            }
        }
    }
}

TEST_F(PixelIo, CachesOfOneBudgetDropTheOldestDecodedChunkOfAny)
{
    constexpr size_t kChunkBytes = kChunkX * kChunkY;
    // One read and the state expected after it. The steps depend on each other, since each starts
    // with the chunks and the order of use that the ones before it left.
    struct Step {
        const char* label;
        int file;  // 0 or 1, each with its own cache
        uint64_t x, y;
        size_t decoded0, decoded1;  // chunk bytes the two caches hold after it
    };
    // The fourth step reads a chunk that is held, which makes it the most recently used. The fifth
    // therefore drops the second file's own older chunk, and the counts stay 1 and 1; the sixth
    // drops chunk 16,0 of the first file in the same way.
    const Step steps[] = {
        {"first file, first chunk", 0, 0, 0, 1, 0},
        {"first file, second chunk", 0, 16, 0, 2, 0},
        {"second file: the oldest chunk of the other cache goes", 1, 0, 0, 1, 1},
        {"first file again: still held, the second file's stays", 0, 16, 0, 1, 1},
        {"second file, another chunk: the least recently used goes", 1, 16, 12, 1, 1},
        {"a chunk of the first file that went is decoded again", 0, 0, 0, 1, 1},
    };
    // Room for two decoded chunks and the stored chunk being loaded, which
    // compresses to less than one.
    ChunkBudget budget(3 * kChunkBytes);
    std::vector<std::vector<uint8_t>> planes;
    std::vector<std::unique_ptr<MultiResolutionFile>> files;
    std::vector<std::unique_ptr<PyramidAccessor>> pyramids;
    {
        // Readers are destroyed before the caches they point to, and both before the pyramids and
        // files outside this scope. The caches are held by pointer, so their addresses stay valid
        // while the vector grows.
        std::vector<std::unique_ptr<ChunkCache>> caches;
        std::vector<std::unique_ptr<LevelDataReader>> readers;
        for (int f = 0; f < 2; ++f) {
            planes.push_back(fixtures::Noise(kWidth * kHeight, static_cast<uint32_t>(f + 3)));
            // Runs of eight, so that LZ4 finds repeats.
            for (size_t i = 0; i < planes.back().size(); ++i) {
                planes.back()[i] = planes.back()[i / 8];
            }
            files.push_back(std::make_unique<MultiResolutionFile>());
            Build(*files.back(), Path(("budget-" + std::to_string(f) + ".hdf5").c_str()), CompressionType_LZ4, {0},
                  1, 1, 1);
            pyramids.push_back(Pyramid(*files.back()));
            ASSERT_EQ(pyramids.back()->getLevelDataWriter(level_, channel_)->writePartialData(
                          0, 0, kWidth, kHeight, 1, planes.back().data(), planes.back().size(), false),
                      0);
            caches.push_back(std::make_unique<ChunkCache>(ChunkCache::kDefaultPendingBytes,
                                                          ChunkCache::kDefaultDecodedBytes, budget));
            readers.push_back(pyramids.back()->getLevelDataReader(level_, channel_));
            readers.back()->setChunkCache(caches.back().get());
        }
        for (const Step& step : steps) {
            SCOPED_TRACE(step.label);
            // 4 by 5 pixels set 2 and 3 in from the chunk's origin stay inside that chunk, so each
            // step needs exactly one.
            const Rect tile{step.x + 2, step.y + 3, 4, 5};
            std::vector<uint8_t> read(tile.width * tile.height);
            ASSERT_EQ(readers[step.file]->readPartialData(tile.x, tile.y, tile.width, tile.height, 1, read.data(),
                                                          false),
                      0);
            EXPECT_EQ(read, Cut(planes[step.file], kWidth, 1, tile));
            EXPECT_EQ(caches[0]->decodedBytes(), step.decoded0 * kChunkBytes);
            EXPECT_EQ(caches[1]->decodedBytes(), step.decoded1 * kChunkBytes);
            // The budget counts only the decoded chunks by now; the stored bytes held during
            // loading have been given back.
            EXPECT_EQ(budget.bytes(), (step.decoded0 + step.decoded1) * kChunkBytes);
        }
    }
    // Both caches are gone here, so they must have returned their bytes and left the budget's
    // list.
    EXPECT_EQ(budget.bytes(), 0u);
    EXPECT_TRUE(budget.caches().empty());
}

TEST_F(PixelIo, StoredChunksMoveUnchangedBetweenIdenticalLevels)
{
    MultiResolutionFile source;
    const std::vector<uint8_t> plane = fixtures::Gradient(kWidth, kHeight, 1);
    auto from = LZ4Source(source, plane);
    MultiResolutionFile target;
    // Same codec, chunk size and samples as the source. Stored bytes are passed on without
    // decoding, so they only make sense in a level that matches.
    Build(target, Path("target.hdf5"), CompressionType_LZ4, {0}, 1, 1, 1);
    auto to = Pyramid(target);
    auto reader = from->getLevelDataReader(level_, channel_);
    auto writer = to->getLevelDataWriter(level_, channel_);
    // Chunk origins on the diagonal. The last, 32,24, has only 8 by 6 pixels inside the plane, yet
    // it is moved as a full 16 by 12 chunk like the others.
    for (const auto& [x, y] : {std::pair<uint64_t, uint64_t>{0, 0}, {16, 12}, {32, 24}}) {
        const hsize_t size = reader->getChunkSize(x, y);
        ASSERT_GT(size, 0u);
        std::vector<uint8_t> stored(size);
        ASSERT_GE(reader->readPartialData(x, y, kChunkX, kChunkY, 1, stored.data(), true), 0);
        ASSERT_EQ(writer->writePartialData(x, y, kChunkX, kChunkY, 1, stored.data(), stored.size(), true), 0);
        // A new reader on the target, made after the write, checks both the length and the bytes
        // of the stored chunk.
        auto check = to->getLevelDataReader(level_, channel_);
        std::vector<uint8_t> copied(check->getChunkSize(x, y));
        ASSERT_GE(check->readPartialData(x, y, kChunkX, kChunkY, 1, copied.data(), true), 0);
        EXPECT_EQ(copied, stored);
    }
    // A stored chunk is only read at a chunk origin.
    std::vector<uint8_t> any(4096);
    EXPECT_LT(reader->readPartialData(1, 0, kChunkX, kChunkY, 1, any.data(), true), 0);
}

TEST_F(PixelIo, UnfilteredChunksStoredDirectlyMustBeWhole)
{
    MultiResolutionFile file;
    Build(file, Path(), CompressionType_None, {}, 1, 1, 1);
    auto pyramid = Pyramid(file);
    auto writer = pyramid->getLevelDataWriter(level_, channel_);
    // Without a filter a stored chunk has one possible length, 16 * 12 = 192 bytes, so 191 are
    // refused, while a compressed chunk can have other lengths.
    std::vector<uint8_t> chunk(kChunkX * kChunkY, 7);
    EXPECT_EQ(writer->writePartialData(0, 0, kChunkX, kChunkY, 1, chunk.data(), chunk.size() - 1, true), -1);
    EXPECT_EQ(writer->writePartialData(0, 0, kChunkX, kChunkY, 1, chunk.data(), chunk.size(), true), 0);
    std::vector<uint8_t> read(4);
    ASSERT_EQ(pyramid->getLevelDataReader(level_, channel_)->readPartialData(0, 0, 2, 2, 1, read.data(), false), 0);
    EXPECT_EQ(read, std::vector<uint8_t>(4, 7));
}

TEST_F(PixelIo, ReaderMadeBeforeItsDataWorksOnceItIsBuilt)
{
    MultiResolutionFile file;
    ASSERT_EQ(file.createNewFile(Path()), 0);
    auto builder = file.createPyramid(L"0");
    const LevelParam level = builder->addLevel(kWidth, kHeight, kChunkX, kChunkY, 1);
    const ChannelParam channel = builder->addChannel(0, L"C1", 8, 1);
    auto pyramid = file.getPyramid(L"0");
    // The reader is for time 1, which has no dataset until build runs for it. Making the reader
    // succeeds; reading gives -1 and the chunk size is 0.
    auto reader = pyramid->getLevelDataReader(level, channel, 0, 1);
    // Starts as 9, so the zeros expected at the end must come from the read.
    std::vector<uint8_t> read(4, 9);
    EXPECT_EQ(reader->readPartialData(0, 0, 2, 2, 1, read.data(), false), -1);
    EXPECT_EQ(reader->getChunkSize(0, 0), 0u);
    ASSERT_EQ(builder->build(channel, 1), 0);
    // The same reader object as before, so it has to look for the dataset again after its earlier
    // failure.
    EXPECT_EQ(reader->readPartialData(0, 0, 2, 2, 1, read.data(), false), 0);
    // Chunks never written read as 0.
    EXPECT_EQ(read, std::vector<uint8_t>(4, 0));
}

TEST_F(PixelIo, PlanesBeyondTheZExtentNeedExtendZ)
{
    MultiResolutionFile file;
    Build(file, Path(), CompressionType_LZ4, {0}, 1, 2, 1);
    auto pyramid = Pyramid(file);
    const std::vector<uint8_t> plane = fixtures::Gradient(kWidth, kHeight, 1);
    // The level has planes 0 and 1. A writer for plane 2 can be made, but it can't write until the
    // extent includes that plane.
    auto writer = pyramid->getLevelDataWriter(level_, channel_, 2, 0);
    EXPECT_EQ(writer->writePartialData(0, 0, kWidth, kHeight, 1, plane.data(), plane.size(), false), -1);
    // extendZ takes the number of planes, not an index: 1 is below the present 2 and is refused,
    // and 3 makes plane 2 the last one.
    EXPECT_EQ(writer->extendZ(1), -1);
    ASSERT_EQ(writer->extendZ(3), 0);
    ASSERT_EQ(writer->writePartialData(0, 0, kWidth, kHeight, 1, plane.data(), plane.size(), false), 0);
    std::vector<uint8_t> read(plane.size());
    ASSERT_EQ(pyramid->getLevelDataReader(level_, channel_, 2, 0)->readPartialData(0, 0, kWidth, kHeight, 1,
                                                                                  read.data(), false),
              0);
    EXPECT_EQ(read, plane);
}

TEST_F(PixelIo, CopyFromReplacesTheDatasetOrKeepsIt)
{
    MultiResolutionFile source;
    const std::vector<uint8_t> plane = fixtures::Gradient(kWidth, kHeight, 1);
    auto from = LZ4Source(source, plane);
    MultiResolutionFile target;
    Build(target, Path("target.hdf5"), CompressionType_None, {}, 1, 1, 1);
    auto to = Pyramid(target);
    // A constant plane unlike the source's gradient tells which of the two datasets is in place
    // after each copy.
    const std::vector<uint8_t> old(plane.size(), 5);
    ASSERT_EQ(to->getLevelDataWriter(level_, channel_)->writePartialData(0, 0, kWidth, kHeight, 1, old.data(),
                                                                         old.size(), false),
              0);

    // A reader without data: the copy fails and the dataset stays.
    const ChannelParam missing(0, L"C9", 8, 1);
    auto writer = to->getLevelDataWriter(level_, channel_);
    EXPECT_EQ(writer->copyFrom(*from->getLevelDataReader(level_, missing)), -1);
    std::vector<uint8_t> read(plane.size());
    ASSERT_EQ(to->getLevelDataReader(level_, channel_)->readPartialData(0, 0, kWidth, kHeight, 1, read.data(), false),
              0);
    EXPECT_EQ(read, old);

    // The same writer that failed above now copies. The target was built without compression and
    // the source with LZ4, so the checks below can tell a replaced dataset from one whose pixels
    // were merely rewritten.
    ASSERT_EQ(writer->copyFrom(*from->getLevelDataReader(level_, channel_)), 0);
    auto reader = to->getLevelDataReader(level_, channel_);
    ASSERT_EQ(reader->readPartialData(0, 0, kWidth, kHeight, 1, read.data(), false), 0);
    EXPECT_EQ(read, plane);
    std::vector<LevelParam> levels;
    to->getAllLevels(levels);
    // Still one level and one channel, so the copy took the place of the old dataset and was not
    // added beside it, and the level now reports the source's codec.
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].getCompression().getType(), CompressionType_LZ4);
    std::vector<ChannelParam> channels;
    to->getAllChannels(channels);
    ASSERT_EQ(channels.size(), 1u);
    // The writer finds the new dataset.
    EXPECT_EQ(writer->writePartialData(0, 0, 2, 2, 1, old.data(), 4, false), 0);
}

}  // namespace
}  // namespace vordal::pyramid
