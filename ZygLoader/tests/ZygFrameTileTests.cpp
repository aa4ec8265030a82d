// Frames and their tiles: which records a frame takes, the walk in storage
// order, the tiles of TIFF directories and the JPEG tables of a frame.
#include <tiffio.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <tuple>

#include "ZygTileStack.h"
#include "CommonImageAccess/Pyramid/DeepZoomPyramidLevel.h"
#include "ZygLoader/TileFile/KuvFile.h"
#include "ZygLoader/ZygFrame.h"

using namespace vordal::zygtest;

namespace {

using Key = std::tuple<int32_t, int32_t, uint32_t>;

std::set<Key> KeysOf(CDeepZoomTiles& tiles)
{
    std::set<Key> keys;
    for (const auto& [idx, tile] : tiles) {
        keys.insert({idx.TileColIdx(), idx.TileRowIdx(), idx.PyramidLevelIdx()});
    }
    return keys;
}

CFrame& FrameAt(CZygMultiDimImage& stack, uint32_t z) { return *stack.Frames().at(CFrameIdx(z, 0, 0, 0)); }

// Z of two planes over two levels; records in this file order.
KuvFileContent TwoPlanesTwoLevels()
{
    return KuvTiles({{0, 0, 0, 0}, {0, 0, 1, 0}, {1, 0, 0, 0}, {1, 0, 1, 0}, {0, 0, 0, 1}, {0, 0, 1, 1}});
}

// JPEGTables of a directory as libtiff reads it.
std::string LibtiffJpegTables(const std::filesystem::path& file, tdir_t directory)
{
    TIFF* tif = TIFFOpen(file.c_str(), "r");
    std::string out;
    if (tif != nullptr && TIFFSetDirectory(tif, directory)) {
        uint32_t count = 0;
        void* data = nullptr;
        if (TIFFGetField(tif, TIFFTAG_JPEGTABLES, &count, &data)) {
            out.assign(static_cast<const char*>(data), count);
        }
    }
    if (tif != nullptr) {
        TIFFClose(tif);
    }
    return out;
}

}  // namespace

TEST(ZygFrameTiles, EachFrameTakesItsOwnRecords)
{
    auto fixture = TileStack::Kuv(TwoPlanesTwoLevels());
    CZygMultiDimImage& stack = **fixture;
    ASSERT_EQ(stack.Frames().size(), 2u);
    CDeepZoomTiles& second = FrameAt(stack, 1).DeepZoomTiles();
    EXPECT_EQ(KeysOf(second), (std::set<Key>{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}));
    for (const auto& [idx, tile] : second) {
        EXPECT_EQ(dynamic_cast<CZygDeepZoomTile&>(*tile).MetaData().Idx.ZIdx, 1u);
    }
    // The records of plane 0 are still unclaimed.
    EXPECT_EQ(stack.KuvTilesNotYetMappedToFrames().size(), 3u);
    EXPECT_EQ(KeysOf(FrameAt(stack, 0).DeepZoomTiles()), (std::set<Key>{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}));
    // All claimed: the next request refills the list with every record.
    EXPECT_EQ(stack.KuvTilesNotYetMappedToFrames().size(), 6u);
}

TEST(ZygFrameTiles, NegativeColumnKeepsItsKey)
{
    auto fixture = TileStack::Kuv(KuvTiles({{-1, 0, 0, 0}, {-1, 0, 1, 0}, {1, 0, 0, 0}, {1, 0, 1, 0}}));
    CZygMultiDimImage& stack = **fixture;
    EXPECT_EQ(stack.DeepZoomPyramidLevels().at(0)->NumOfCols(), 3u);
    EXPECT_EQ(KeysOf(FrameAt(stack, 0).DeepZoomTiles()), (std::set<Key>{{-1, 0, 0}, {1, 0, 0}}));
}

TEST(ZygFrameTiles, KuvWalkInFileOrder)
{
    auto fixture = TileStack::Kuv(TwoPlanesTwoLevels());
    CZygMultiDimImage& stack = **fixture;
    CKuvTiles& records = stack.KuvFile()->KuvTiles();
    // Only plane 0 is built; the walk builds plane 1 on the way.
    CDeepZoomTile* tile = FrameAt(stack, 0).DeepZoomTiles().at(CDeepZoomTileIdx(0, 0, 0));
    for (size_t i = 1; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        tile = tile->NextTileOnDisk();
        ASSERT_NE(tile, nullptr);
        EXPECT_EQ(&dynamic_cast<CZygDeepZoomTile&>(*tile).MetaData(), records[i]);
    }
    EXPECT_EQ(tile->NextTileOnDisk(), nullptr);
}

TEST(ZygFrameTiles, ARecordOutsideItsLevelLeavesNoLink)
{
    auto fixture = TileStack::Kuv(TwoPlanesTwoLevels());
    CZygMultiDimImage& stack = **fixture;
    CKuvTiles& records = stack.KuvFile()->KuvTiles();
    stack.DeepZoomPyramidLevels().at(1)->NumOfCols();
    // Plane 0's level-1 record moved past the grid counted before.
    records[4]->Idx.ColIdx = 5;
    EXPECT_TRUE(FrameAt(stack, 0).DeepZoomTiles().empty());
    for (CKuvTile* record : records) {
        EXPECT_EQ(record->DeepZoomTile, nullptr);
    }
    // Plane 1 builds; its walk does not meet a freed tile.
    CDeepZoomTile* tile = FrameAt(stack, 1).DeepZoomTiles().at(CDeepZoomTileIdx(0, 0, 0));
    EXPECT_NE(tile, nullptr);
    EXPECT_THROW(tile->NextTileOnDisk(), const char*);
}

TEST(ZygFrameTiles, TiffDirectoryGridAndWalk)
{
    auto fixture = TileStack::Tiff({{700, 300, 256}, {700, 300, 256}}, TileStackSpec{700, 300, {}, {0, 1}});
    CZygMultiDimImage& stack = **fixture;
    CDeepZoomTiles& tiles = FrameAt(stack, 0).DeepZoomTiles();
    EXPECT_EQ(KeysOf(tiles),
              (std::set<Key>{{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 1, 0}}));
    EXPECT_EQ(tiles.at(CDeepZoomTileIdx(2, 0, 0))->NextTileOnDisk(), tiles.at(CDeepZoomTileIdx(0, 1, 0)));
    CDeepZoomTile* next = tiles.at(CDeepZoomTileIdx(2, 1, 0))->NextTileOnDisk();
    EXPECT_EQ(next, FrameAt(stack, 1).DeepZoomTiles().at(CDeepZoomTileIdx(0, 0, 0)));
    EXPECT_EQ(FrameAt(stack, 1).DeepZoomTiles().at(CDeepZoomTileIdx(2, 1, 0))->NextTileOnDisk(), nullptr);
    // A stripped directory: one tile per strip.
    auto stripped = TileStack::Tiff({{64, 40, std::nullopt, 16}, {64, 40, std::nullopt, 16}},
                                    TileStackSpec{64, 40, {}, {0, 1}});
    EXPECT_EQ(KeysOf(FrameAt(**stripped, 1).DeepZoomTiles()), (std::set<Key>{{0, 0, 0}, {0, 1, 0}, {0, 2, 0}}));
}

TEST(ZygFrameTiles, TiffDirectoryRefusals)
{
    // The second frame's tiles are smaller than the stack's.
    auto fixture = TileStack::Tiff({{512, 512, 256}, {512, 512, 128}}, TileStackSpec{512, 512, {}, {0, 1}});
    EXPECT_THROW(FrameAt(**fixture, 1).DeepZoomTiles(), const char*);
    // A directory index above what libtiff can select.
    auto far = TileStack::Tiff({{64, 64, 16}, {64, 64, 16}}, TileStackSpec{64, 64, {}, {0, 70000}});
    EXPECT_THROW(dynamic_cast<CZygFrame&>(FrameAt(**far, 1)).TiffFilePtr(), const char*);
}

TEST(ZygFrameTiles, JpegTables)
{
    OmeTiffDirectory jpeg{64, 64, 16};
    jpeg.compression = 7;
    auto tiff = TileStack::Tiff({jpeg, jpeg});
    const std::string expected = LibtiffJpegTables(tiff->file, 1);
    ASSERT_GT(expected.size(), 4u);
    CArrayStartAndSize<unsigned char>& tables = FrameAt(**tiff, 1).JpegTables();
    ASSERT_NE(tables.Arr, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(tables.Arr), tables.Size), expected);

    auto ome = TileStack::Ome({jpeg, jpeg}, std::nullopt);
    const std::string omeExpected = LibtiffJpegTables(ome->Folder() / "frame_t.tif", 0);
    ASSERT_GT(omeExpected.size(), 4u);
    CArrayStartAndSize<unsigned char>& omeTables = FrameAt(**ome, 0).JpegTables();
    ASSERT_NE(omeTables.Arr, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(omeTables.Arr), omeTables.Size), omeExpected);

    KuvFileContent content = TwoPlanesTwoLevels();
    content.compressionFormat = 5;  // Jpeg7
    auto kuv = TileStack::Kuv(content);
    errno = 0;
    CArrayStartAndSize<unsigned char>& none = FrameAt(**kuv, 0).JpegTables();
    EXPECT_EQ(none.Arr, nullptr);
    EXPECT_EQ(none.Size, 0u);
    EXPECT_EQ(errno, ENODATA);
}

TEST(ZygFrameTiles, JpegTablesOfFourBytes)
{
    OmeTiffDirectory jpeg{64, 64, 16};
    jpeg.compression = 7;
    auto tiff = TileStack::Tiff({jpeg, jpeg});
    tiff->opened.doc.reset();
    // Four bytes fit the entry: its offset word becomes the tables.
    ASSERT_TRUE(PatchTiffCount(tiff->file, 1, TIFFTAG_JPEGTABLES, 4));
    tiff->Reopen();
    ASSERT_EQ(LibtiffJpegTables(tiff->file, 1).size(), 4u);
    EXPECT_THROW(FrameAt(**tiff, 1).JpegTables(), const char*);
}
