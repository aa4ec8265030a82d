// Pyramid companions written and read in tiles: a companion written tile
// by tile holds the chunks a whole-level write stores, and an open handle
// goes on reading the companion it opened when a new set is written to its
// path.
#include <gtest/gtest.h>
#include <hdf5.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "NOXAccessor/tests/PyramidFileSupport.h"
#include "tests/support/TempDir.h"

using namespace vordal::test;
namespace fs = std::filesystem;

namespace {

constexpr hsize_t kChunk = 2048;

struct PlaneOf {
    const wchar_t* id;
    const char* name;
    int number;  // the pattern's channel number
    int order;
    int samples;
};
const PlaneOf kPlanes[] = {{L"CH1", "CH1", 1, 0, 1}, {L"CH2", "CH2", 2, 1, 2}};

NoxImageSetSpec TwoChannels(uint64_t side)
{
    return PyramidSpec(static_cast<uint32_t>(side),
                       {{"CH1", 8, "0,0,0;255,255,255", 1}, {"CH2", 16, "0,0,0;255,255,255", 2}});
}

// The rectangles of a level in tiles of the given size, row by row.
std::vector<CMN_RECT> Tiles(uint64_t side, uint64_t width, uint64_t height)
{
    std::vector<CMN_RECT> tiles;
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
    const Hdf5Id file(H5Fopen(companion.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose);
    const Hdf5Id data(H5Dopen2(file, dataset.c_str(), H5P_DEFAULT), H5Dclose);
    std::vector<std::vector<uint8_t>> chunks;
    for (hsize_t y = 0; y < side; y += kChunk) {
        for (hsize_t x = 0; x < side; x += kChunk) {
            const hsize_t offset[4] = {y, x, 0, 0};
            hsize_t size = 0;
            uint32_t mask = 0;
            EXPECT_GE(H5Dget_chunk_storage_size(data, offset, &size), 0);
            chunks.emplace_back(size);
            EXPECT_GE(H5Dread_chunk(data, H5P_DEFAULT, offset, &mask, chunks.back().data()), 0);
        }
    }
    return chunks;
}

// HDF5's own read of a whole level, its filter plug-in decoding.
std::vector<uint8_t> Hdf5Level(const fs::path& companion, const std::string& dataset, uint64_t side, int samples)
{
    LayoutOf(companion, dataset);  // puts the plug-in folder first
    const Hdf5Id file(H5Fopen(companion.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT), H5Fclose);
    const Hdf5Id data(H5Dopen2(file, dataset.c_str(), H5P_DEFAULT), H5Dclose);
    std::vector<uint8_t> bytes(side * side * static_cast<uint64_t>(samples));
    EXPECT_GE(H5Dread(data, H5T_NATIVE_UCHAR, H5S_ALL, H5S_ALL, H5P_DEFAULT, bytes.data()), 0);
    return bytes;
}

struct TileOrder {
    const char* label;
    uint64_t width;
    uint64_t height;
    bool lastFirst;
};

struct Rewrite {
    const char* label;
    int mode;          // of the handle that stays open
    uint64_t newSide;  // level 0 of the set written over it
};

class PyramidTiles : public testing::Test {
protected:
    vordal::test::TempDir dir_;
};

}  // namespace

TEST_F(PyramidTiles, WrittenTileByTileTheCompanionHoldsTheChunksOfAWholeLevelWrite)
{
    // Level 0 ends inside its second chunk column and row; level 1 is one
    // chunk of its own size.
    const std::vector<uint64_t> sides = {2200, 1100};
    const fs::path whole = dir_ / "whole.nox";
    {
        NewPyramidFile file(whole, sides, TwoChannels(sides[0]));
        for (size_t level = 0; level < sides.size(); ++level) {
            for (const PlaneOf& plane : kPlanes) {
                ASSERT_EQ(file.WriteLevel(level, plane.id, plane.number, sides[level], plane.samples),
                          AC_RESULT_SUCCESS);
            }
        }
        ASSERT_EQ(file.Finish(), AC_RESULT_SUCCESS);
    }
    const TileOrder orders[] = {
        {"256 x 256 tiles, row by row", 256, 256, false},
        {"1000 x 700 rectangles across chunks, last first", 1000, 700, true},
    };
    for (const TileOrder& order : orders) {
        SCOPED_TRACE(order.label);
        const fs::path tiled = dir_ / (std::string("tiled-") + std::to_string(order.width) + ".nox");
        {
            NewPyramidFile file(tiled, sides, TwoChannels(sides[0]));
            for (size_t level = 0; level < sides.size(); ++level) {
                std::vector<CMN_RECT> tiles = Tiles(sides[level], order.width, order.height);
                if (order.lastFirst) {
                    std::reverse(tiles.begin(), tiles.end());
                }
                for (const PlaneOf& plane : kPlanes) {
                    const AC_HIMAGE image = file.Image(level, plane.id);
                    for (CMN_RECT tile : tiles) {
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
            for (const PlaneOf& plane : kPlanes) {
                SCOPED_TRACE(::testing::Message() << "level " << level << " " << plane.name);
                const std::string dataset = DatasetPath(static_cast<int>(level), 0, plane.order, plane.name);
                const CMN_RECT all{0, 0, sides[level], sides[level]};
                const std::vector<uint8_t> expected =
                    PatternRect(static_cast<int>(level), plane.number, 0, 0, all, plane.samples);
                EXPECT_TRUE(StoredChunks(CompanionOf(tiled), dataset, sides[level]) ==
                            StoredChunks(CompanionOf(whole), dataset, sides[level]));
                EXPECT_TRUE(Hdf5Level(CompanionOf(tiled), dataset, sides[level], plane.samples) == expected);
                EXPECT_TRUE(PyramidReader::Read(reader.Image(area, plane.id), all) == expected);
            }
        }
    }
}

TEST_F(PyramidTiles, AnOpenSetKeepsReadingTheCompanionItOpened)
{
    constexpr uint64_t kSide = 1024;
    const Rewrite cases[] = {
        {"read, new set of the same size", AC_OM_READ, kSide},
        {"read, new set of another size", AC_OM_READ, 640},
        {"read-write, new set of another size", AC_OM_READ_WRITE, 640},
    };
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
        ASSERT_TRUE(PyramidReader::Read(image, plane) == opened);

        // Another handle writes a new set, another pattern, to the path.
        {
            NewPyramidFile file(path, {c.newSide}, PyramidSpec(static_cast<uint32_t>(c.newSide), {{"CH1"}}));
            ASSERT_EQ(file.WriteLevel(0, L"CH1", 7, c.newSide, 1), AC_RESULT_SUCCESS);
            ASSERT_EQ(file.Finish(), AC_RESULT_SUCCESS);
        }
        EXPECT_TRUE(PyramidReader::Read(image, plane) == opened);
        PyramidReader later(path);
        ASSERT_EQ(later.opened(), AC_RESULT_SUCCESS);
        const CMN_RECT newPlane{0, 0, c.newSide, c.newSide};
        EXPECT_TRUE(PyramidReader::Read(later.Image(later.Level(0), L"CH1"), newPlane) ==
                    PatternRect(0, 7, 0, 0, newPlane, 1));
    }
}
