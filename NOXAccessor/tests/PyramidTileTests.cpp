// Pyramid companions written and read in tiles: a companion written tile
// by tile holds the chunks a whole-level write stores, an open handle goes
// on reading the companion it opened when a new set is written to its path
// (or, when its companion was closed for other handles', answers that the
// file changed), and a few hundred files open under a small descriptor
// limit each read their tiles.
#include <gtest/gtest.h>
#include <hdf5.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "NOXAccessor/Companion/CompanionFileSet.h"
#include "NOXAccessor/tests/PyramidFileSupport.h"
#include "tests/support/TempDir.h"

using namespace vordal::test;
namespace fs = std::filesystem;

namespace {

// Edge length, in pixels, by which StoredChunks steps over a level. It has to match the chunk edge
// of the companion's datasets, because HDF5 addresses a chunk by the coordinates of its first
// element and refuses an offset that is not on a chunk boundary.
constexpr hsize_t kChunk = 2048;

// One channel of one byte a pixel and one of two, so each tile order is checked with both sample
// counts.
NoxImageSetSpec TwoChannels(uint64_t side)
{
    return PyramidSpec(static_cast<uint32_t>(side),
                       {{"CH1", 8, "0,0,0;255,255,255", 1}, {"CH2", 16, "0,0,0;255,255,255", 2}});
}

// The rectangles of a level in tiles of the given size, row by row.
std::vector<CMN_RECT> Tiles(uint64_t side, uint64_t width, uint64_t height)
{
    std::vector<CMN_RECT> tiles;
    // Tiles at the right and bottom are cut to the level: side 2200 in 256 steps gives nine
    // columns, the last starting at 2048 and 152 wide. Width and height must not be zero, or the
    // loops would not advance.
    for (uint64_t y = 0; y < side; y += height) {
        for (uint64_t x = 0; x < side; x += width) {
            tiles.push_back({x, y, std::min(width, side - x), std::min(height, side - y)});
        }
    }
    return tiles;
}

// The stored bytes of every chunk of a dataset, in chunk order.
std::vector<std::vector<uint8_t>> StoredChunks(const fs::path& companion, const std::string& dataset, uint64_t side)
{
    // Declared before the dataset, so it is destroyed after it.
    const Hdf5Id file(H5Fopen(companion.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose);
    const Hdf5Id data(H5Dopen2(file, dataset.c_str(), H5P_DEFAULT), H5Dclose);
    std::vector<std::vector<uint8_t>> chunks;
    // Chunks come row by row: side 2200 gives four, starting at 0 and 2048 each way, and side 1100
    // gives one.
    for (hsize_t y = 0; y < side; y += kChunk) {
        for (hsize_t x = 0; x < side; x += kChunk) {
            // The row comes before the column. HDF5 reads one offset for each dimension of the
            // dataset, four here.
            const hsize_t offset[4] = {y, x, 0, 0};
            hsize_t size = 0;
            uint32_t mask = 0;
            // Filtered chunks differ in length, so the stored size is asked for first and the
            // buffer made to fit it.
            EXPECT_GE(H5Dget_chunk_storage_size(data, offset, &size), 0);
            chunks.emplace_back(size);
            // Reads the chunk as it lies in the file, without running the filters. Two companions
            // therefore compare equal only when their encoded bytes agree, not merely their
            // pixels.
            EXPECT_GE(H5Dread_chunk(data, H5P_DEFAULT, offset, &mask, chunks.back().data()), 0);
        }
    }
    return chunks;
}

// HDF5's own read of a whole level, its filter plug-in decoding.
std::vector<uint8_t> Hdf5Level(const fs::path& companion, const std::string& dataset, uint64_t side, int samples)
{
    // Called only for its effect, with the returned layout dropped. It must come before H5Dread,
    // which needs the plug-in to decode the chunks.
    LayoutOf(companion, dataset);  // puts the plug-in folder first
    const Hdf5Id file(H5Fopen(companion.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose);
    const Hdf5Id data(H5Dopen2(file, dataset.c_str(), H5P_DEFAULT), H5Dclose);
    // H5S_ALL for both spaces below copies the whole dataset, so the buffer must hold each sample:
    // 2200 x 2200 x 2 is 9,680,000 bytes.
    std::vector<uint8_t> bytes(side * side * static_cast<uint64_t>(samples));
    EXPECT_GE(H5Dread(data, H5T_NATIVE_UCHAR, H5S_ALL, H5S_ALL, H5P_DEFAULT, bytes.data()), 0);
    return bytes;
}

// One way to cut a level into tiles and the order in which they are written. The tile edges need
// not divide the chunk edge.
struct TileOrder {
    const char* label;
    uint64_t width;
    uint64_t height;
    // Turns the row-by-row list round, so the cut tile in the bottom right corner is written
    // first.
    bool lastFirst;
};

struct Rewrite {
    const char* label;
    int mode;          // of the handle that stays open
    uint64_t newSide;  // level 0 of the set written over it
    bool pushedOut;    // other handles' companions closed its companion before
};

class PyramidTiles : public testing::Test {
protected:
    vordal::test::TempDir dir_;
};

}  // namespace

// A file written in whole levels is the reference. The same pattern is then written in tiles, once
// for each order, and checked three ways: the stored chunk bytes against the reference, HDF5's
// decoded level and the accessor's read against the pattern.
TEST_F(PyramidTiles, WrittenTileByTileTheCompanionHoldsTheChunksOfAWholeLevelWrite)
{
    // Level 0 ends inside its second chunk column and row; level 1 is one
    // chunk of its own size.
    const std::vector<uint64_t> sides = {2200, 1100};
    const fs::path whole = dir_ / "whole.nox";
    {
        NewPyramidFile file(whole, sides, TwoChannels(sides[0]));
        for (size_t level = 0; level < sides.size(); ++level) {
            for (const StoredChannel& plane : kStoredChannels) {
                ASSERT_EQ(file.WriteLevel(level, plane.id, plane.number, sides[level], plane.samples),
                          AC_RESULT_SUCCESS);
            }
        }
        // The file is finished and its object destroyed at the end of this block, before its
        // companion is measured and opened for comparison.
        ASSERT_EQ(file.Finish(), AC_RESULT_SUCCESS);
    }
    const TileOrder orders[] = {
        {"256 x 256 tiles, row by row", 256, 256, false},
        {"1000 x 700 rectangles across chunks, last first", 1000, 700, true},
    };
    for (const TileOrder& order : orders) {
        SCOPED_TRACE(order.label);
        // The width makes the name, tiled-256.nox and tiled-1000.nox, so orders added to the table
        // need widths of their own.
        const fs::path tiled = dir_ / (std::string("tiled-") + std::to_string(order.width) + ".nox");
        {
            NewPyramidFile file(tiled, sides, TwoChannels(sides[0]));
            for (size_t level = 0; level < sides.size(); ++level) {
                // Level 0 takes 81 tiles of 256 x 256 but 12 of 1000 x 700. Of the latter, the one
                // at (2000, 1400) is 200 x 700 and crosses 2048 in both directions, so a single
                // write touches all four chunks.
                std::vector<CMN_RECT> tiles = Tiles(sides[level], order.width, order.height);
                if (order.lastFirst) {
                    std::reverse(tiles.begin(), tiles.end());
                }
                for (const StoredChannel& plane : kStoredChannels) {
                    const AC_HIMAGE image = file.Image(level, plane.id);
                    // The call gets the address of a copy, so the list stays as it is for the next
                    // channel.
                    for (CMN_RECT tile : tiles) {
                        // The pattern is asked for at the tile's place in the level, so the tiles
                        // together make up the pattern of the whole level.
                        std::vector<uint8_t> bytes =
                            PatternRect(static_cast<int>(level), plane.number, 0, 0, tile, plane.samples);
                        ASSERT_EQ(_AC_SetImageBody(image, &tile, bytes.data(), bytes.size()), AC_RESULT_SUCCESS);
                    }
                }
            }
            ASSERT_EQ(file.Finish(), AC_RESULT_SUCCESS);
        }
        // Each chunk stored once: no older versions left in the file.
        EXPECT_LE(fs::file_size(CompanionOf(tiled)), fs::file_size(CompanionOf(whole)) * 105 / 100);
        PyramidReader reader(tiled);
        ASSERT_EQ(reader.opened(), AC_RESULT_SUCCESS);
        for (size_t level = 0; level < sides.size(); ++level) {
            const AC_HAREA area = reader.Level(static_cast<int>(level));
            for (const StoredChannel& plane : kStoredChannels) {
                SCOPED_TRACE(::testing::Message() << "level " << level << " " << plane.name);
                const std::string dataset = DatasetPath(static_cast<int>(level), 0, plane.order, plane.name);
                const CMN_RECT all{0, 0, sides[level], sides[level]};
                const std::vector<uint8_t> expected =
                    PatternRect(static_cast<int>(level), plane.number, 0, 0, all, plane.samples);
                // An edge chunk is larger than the part of the level it covers, and the comparison
                // includes the rest of it. Tile writes must therefore leave that part as a
                // whole-level write does.
                EXPECT_TRUE(StoredChunks(CompanionOf(tiled), dataset, sides[level]) ==
                            StoredChunks(CompanionOf(whole), dataset, sides[level]));
                EXPECT_TRUE(Hdf5Level(CompanionOf(tiled), dataset, sides[level], plane.samples) == expected);
                EXPECT_TRUE(PyramidReader::Read(reader.Image(area, plane.id), all) == expected);
            }
        }
    }
}

// Each case writes a set with pattern 1, reads it through a handle that stays open, puts a set
// with pattern 7 at the same path, and then reads through both the old handle and a new one.
TEST_F(PyramidTiles, AnOpenSetKeepsReadingTheCompanionItOpened)
{
    constexpr uint64_t kSide = 1024;
    const Rewrite cases[] = {
        {"read, new set of the same size", AC_OM_READ, kSide, false},
        {"read, new set of another size", AC_OM_READ, 640, false},
        {"read-write, new set of another size", AC_OM_READ_WRITE, 640, false},
        {"read, its companion closed for other handles', new set of the same size", AC_OM_READ, kSide, true},
        {"read-write, its companion closed for other handles', new set", AC_OM_READ_WRITE, 640, true},
    };
    // Holds pattern 2, unlike the 1 and 7 of the sets under test, so a read that reached the wrong
    // companion would show.
    const fs::path other = dir_ / "other.nox";
    {
        NewPyramidFile file(other, {kSide}, PyramidSpec(kSide, {{"CH1"}}));
        ASSERT_EQ(file.WriteLevel(0, L"CH1", 2, kSide, 1), AC_RESULT_SUCCESS);
        ASSERT_EQ(file.Finish(), AC_RESULT_SUCCESS);
    }
    const CMN_RECT plane{0, 0, kSide, kSide};
    const std::vector<uint8_t> opened = PatternRect(0, 1, 0, 0, plane, 1);
    int index = 0;
    for (const Rewrite& c : cases) {
        SCOPED_TRACE(c.label);
        const fs::path path = dir_ / ("set-" + std::to_string(index++) + ".nox");
        {
            NewPyramidFile file(path, {kSide}, PyramidSpec(kSide, {{"CH1"}}));
            ASSERT_EQ(file.WriteLevel(0, L"CH1", 1, kSide, 1), AC_RESULT_SUCCESS);
            ASSERT_EQ(file.Finish(), AC_RESULT_SUCCESS);
        }
        PyramidReader first(path, c.mode);
        ASSERT_EQ(first.opened(), AC_RESULT_SUCCESS);
        const AC_HIMAGE image = first.Image(first.Level(0), L"CH1");
        // Reading before the rewrite proves that the handle had its companion and the first
        // pattern, so later differences come from the rewrite alone.
        ASSERT_TRUE(PyramidReader::Read(image, plane) == opened);
        std::vector<std::unique_ptr<PyramidReader>> others;
        // Runs only for the pushed-out cases. These handles, kOpenCompanionFiles in number, are
        // what the case relies on to have the first handle's companion closed, and the vector
        // keeps them open until the end of the case.
        for (size_t i = 0; c.pushedOut && i < vordal::nox::kOpenCompanionFiles; ++i) {
            others.push_back(std::make_unique<PyramidReader>(other));
            ASSERT_EQ(others.back()->opened(), AC_RESULT_SUCCESS);
        }

        // Another handle writes a new set, another pattern, to the path.
        {
            NewPyramidFile file(path, {c.newSide}, PyramidSpec(static_cast<uint32_t>(c.newSide), {{"CH1"}}));
            ASSERT_EQ(file.WriteLevel(0, L"CH1", 7, c.newSide, 1), AC_RESULT_SUCCESS);
            ASSERT_EQ(file.Finish(), AC_RESULT_SUCCESS);
        }
        if (c.pushedOut) {
            // Opened again, the companion is another file: never read.
            std::vector<uint8_t> bytes(kSide * kSide);
            uint64_t size = 0;
            CMN_RECT rect = plane;
            // Asked twice because the refusal has to last: a second try must not slip through to
            // the new companion.
            EXPECT_EQ(_AC_GetImageBody(image, &rect, bytes.data(), bytes.size(), &size), AC_RESULT_IN_USE);
            EXPECT_EQ(_AC_GetImageBody(image, &rect, bytes.data(), bytes.size(), &size), AC_RESULT_IN_USE);
        } else {
            // Still the full 1024 x 1024 of pattern 1, even where the set now at the path is only
            // 640 wide.
            EXPECT_TRUE(PyramidReader::Read(image, plane) == opened);
        }
        // A handle opened after the rewrite gets the new set at its new size, while the older
        // handle is still open.
        PyramidReader later(path);
        ASSERT_EQ(later.opened(), AC_RESULT_SUCCESS);
        const CMN_RECT newPlane{0, 0, c.newSide, c.newSide};
        EXPECT_TRUE(PyramidReader::Read(later.Image(later.Level(0), L"CH1"), newPlane) ==
                    PatternRect(0, 7, 0, 0, newPlane, 1));
    }
}

using PyramidTilesDeathTest = PyramidTiles;

// In a child process limited to 256 descriptors: 200 files open at once,
// each reads tiles, and a companion replaced while its handle's file was
// closed for the others answers that it changed.
TEST_F(PyramidTilesDeathTest, TwoHundredFilesOpenAndReadUnderALimitOf256Descriptors)
{
    constexpr int kFiles = 200;
    // Keeping both the .nox file and the companion of 200 sets open would take 400 descriptors, so
    // the reads below can succeed only if files are closed and opened again.
    constexpr rlim_t kDescriptors = 256;
    constexpr uint64_t kSide = 1024;
    const fs::path first = dir_ / "slide-0.nox";
    {
        NewPyramidFile file(first, {kSide}, PyramidSpec(kSide, {{"CH1"}}));
        ASSERT_EQ(file.WriteLevel(0, L"CH1", 1, kSide, 1), AC_RESULT_SUCCESS);
        ASSERT_EQ(file.Finish(), AC_RESULT_SUCCESS);
    }
    const fs::path replacement = dir_ / "replacement.nox";
    {
        NewPyramidFile file(replacement, {kSide}, PyramidSpec(kSide, {{"CH1"}}));
        ASSERT_EQ(file.WriteLevel(0, L"CH1", 5, kSide, 1), AC_RESULT_SUCCESS);
        ASSERT_EQ(file.Finish(), AC_RESULT_SUCCESS);
    }
    std::vector<fs::path> paths{first};
    for (int i = 1; i < kFiles; ++i) {
        paths.push_back(dir_ / ("slide-" + std::to_string(i) + ".nox"));
        fs::copy_file(first, paths.back());
        // A set is two files, and the copy of the companion must have the name that belongs to the
        // copied .nox file. All copies hold pattern 1.
        fs::copy_file(CompanionOf(first), CompanionOf(paths.back()));
    }
    const CMN_RECT tiles[] = {{0, 0, 256, 256}, {512, 768, 256, 256}};
    // Runs in the child of the death test, so the lowered limit does not reach the test process.
    // Google Test assertions that fail there would not be reported by the parent, hence the
    // failures counted here and given back as the exit code.
    const auto run = [&] {
        rlimit limit{};
        // Reads the present limits first so that only the soft one changes. With a hard limit
        // below 256, setrlimit fails and the child leaves with 1.
        getrlimit(RLIMIT_NOFILE, &limit);
        limit.rlim_cur = kDescriptors;
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0) {
            std::fprintf(stderr, "no limit set\n");
            std::exit(1);
        }
        int failures = 0;
        const auto check = [&](bool holds, const char* what, size_t file) {
            if (!holds) {
                std::fprintf(stderr, "file %zu: %s\n", file, what);
                ++failures;
            }
        };
        {
            // Holds every reader until the end of the block, so all 200 handles are open together
            // while tiles are read.
            std::vector<std::unique_ptr<PyramidReader>> readers;
            std::vector<AC_HIMAGE> images;
            for (size_t i = 0; i < paths.size(); ++i) {
                readers.push_back(std::make_unique<PyramidReader>(paths[i]));
                check(readers.back()->opened() == AC_RESULT_SUCCESS, "did not open", i);
                images.push_back(readers.back()->Image(readers.back()->Level(0), L"CH1"));
                for (const CMN_RECT& tile : tiles) {
                    check(PyramidReader::Read(images.back(), tile) == PatternRect(0, 1, 0, 0, tile, 1), "tile wrong",
                          i);
                }
            }
            // The first file's companion was closed long since; another
            // writer puts a new one at its path.
            const fs::path moved = dir_ / "moved.hdf5";
            fs::copy_file(CompanionOf(replacement), moved);
            // A rename puts another file at the path in one step and does not write into the old
            // one. Both names are in the same folder, as a rename needs a single file system.
            fs::rename(moved, CompanionOf(first));
            std::vector<uint8_t> bytes(256 * 256);
            uint64_t size = 0;
            CMN_RECT tile = tiles[0];
            // The replacement has the same side and channel and differs only in its pattern, 5, so
            // its size or layout cannot be the reason for the refusal.
            check(_AC_GetImageBody(images[0], &tile, bytes.data(), bytes.size(), &size) == AC_RESULT_IN_USE,
                  "replaced companion read", 0);
            // Starts at 1, since file 0 now refuses. The others must still deliver their tiles
            // after files were closed in between.
            for (size_t i = 1; i < paths.size(); ++i) {
                check(PyramidReader::Read(images[i], tiles[1]) == PatternRect(0, 1, 0, 0, tiles[1], 1),
                      "tile wrong when read again", i);
            }
        }
        // The readers are destroyed at the end of the block above, because std::exit does not
        // destroy local objects. Code 2 means failed checks, as against 1 for a limit that could
        // not be set.
        std::exit(failures == 0 ? 0 : 2);
    };
    EXPECT_EXIT(run(), ::testing::ExitedWithCode(0), "");
}
