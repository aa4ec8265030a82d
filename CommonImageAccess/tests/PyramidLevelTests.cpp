/*
 * Checks a pyramid level's size, zoomout factor and coordinates, the areas it keeps, its crop
 * offset and its walk through the tiles in file order. The tests put level grids and, where tiles
 * matter, a tile list into an ImageSpec, build a FakeDoc and read the level back through the
 * image. Column and row counts are kept by the level once known, whereas tile sizes are asked of
 * the image every time. The walk follows the order of spec.tiles, so that order is part of the
 * expected result. Failed assertions appear as a thrown const char*.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "CommonImageAccess/Pyramid/DummyDeepZoomPyramidLevel.h"
#include "CommonImageAccess/Pyramid/MultiDimTile.h"
#include "PyramidFixtures.h"

using namespace fakefmt;

namespace {

CDeepZoomPyramidLevel& LevelOf(FakeDoc& doc, uint16_t level)
{
    return *doc.Image(0).DeepZoomPyramidLevels().at(level);
}

CDeepZoomTile& TileOf(FakeDoc& doc, const CFrameIdx& frame, int32_t col, int32_t row, uint32_t level)
{
    return *doc.Image(0).Frames().at(frame)->DeepZoomTiles().at(CDeepZoomTileIdx(col, row, level));
}

// The width is tile width times columns and must stay below 2^32 - 1: 65535 x 65537 hits that
// value exactly and 65536 x 65536 would wrap to 0, so both come back as kUnknown.
TEST(DeepZoomPyramidLevel, SizeIsTheWholeTileGrid)
{
    struct Case {
        const char* name;
        uint32_t tileWidth;
        uint32_t cols;
        std::vector<std::string> failing;
        uint32_t width;
    };
    const Case cases[] = {
        // Wider than the image's 1000 pixels: the grid counts, not the image.
        {"3 x 512", 512, 3, {}, 1536},
        {"just below 2^32 - 1", 65535, 65536, {}, 4294901760u},
        // Products that do not fit a pixel size are not known, not wrapped.
        {"2^32 - 1", 65535, 65537, {}, kUnknown},
        {"2^32", 65536, 65536, {}, kUnknown},
        {"unknown tile width", 512, 3, {"DeepZoomTilePixelWidth_init"}, kUnknown},
        {"unknown columns", 512, 3, {"NumOfCols_init"}, kUnknown},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageSpec spec = PyramidImage(1000, 700, {{c.cols, 2}});
        spec.tileWidth = c.tileWidth;
        spec.tileHeight = 200;
        // Set on the image and on the level alike, because the tile width is initialised by the
        // image and the column count by the level.
        spec.failing = c.failing;
        spec.levelGrids[0].failing = c.failing;
        FakeDoc doc({spec});
        CDeepZoomPyramidLevel& level = LevelOf(doc, 0);
        EXPECT_EQ(level.PixelWidth(), c.width);
        // The height is worked out apart from the width, so it stays 2 x 200 = 400 even when the
        // width is unknown.
        EXPECT_EQ(level.PixelHeight(), 400u);
    }
}

TEST(DeepZoomPyramidLevel, ColumnsAndRowsAreKeptOnceKnown)
{
    ImageSpec spec = PyramidImage(1000, 700, {{3, 2, 0, true, {"NumOfCols_init"}}});
    FakeDoc doc({spec});
    FakeImage& image = doc.Image(0);
    auto& level = static_cast<FakeLevel&>(LevelOf(doc, 0));
    EXPECT_EQ(level.NumOfCols(), kUnknown);
    EXPECT_EQ(level.NumOfCols(), kUnknown);
    EXPECT_EQ(image.calls["NumOfCols_init"], 2);  // a failure is asked again
    level.spec.failing.clear();
    EXPECT_EQ(level.NumOfCols(), 3u);
    EXPECT_EQ(level.NumOfCols(), 3u);
    EXPECT_EQ(level.NumOfRows(), 2u);
    EXPECT_EQ(level.NumOfRows(), 2u);
    EXPECT_EQ(image.calls["NumOfCols_init"], 3);
    EXPECT_EQ(image.calls["NumOfRows_init"], 1);
}

TEST(DeepZoomPyramidLevel, TileSizeIsAskedOnEveryCallUnderTheLevelsKey)
{
    ImageSpec spec = PyramidImage(1000, 700, {{3, 2}, {2, 1, 4}});
    // Key 4 gets a width of 128, while key 0 has no entry and keeps 256. Level 1 is therefore 2 x
    // 128 = 256 wide and level 0 is 3 x 256 = 768.
    spec.tileWidthByKey = {{4, 128}};
    FakeDoc doc({spec});
    FakeImage& image = doc.Image(0);
    EXPECT_EQ(image.DeepZoomTilePixelWidth(0), 256u);
    EXPECT_EQ(image.DeepZoomTilePixelWidth(4), 128u);
    EXPECT_EQ(image.calls["DeepZoomTilePixelWidth_init"], 2);
    // Level 1 keeps its tiles in directory 4.
    EXPECT_EQ(LevelOf(doc, 1).PixelWidth(), 256u);
    EXPECT_EQ(LevelOf(doc, 0).PixelWidth(), 768u);

    // An initialiser that writes nothing leaves the not-known value, and
    // the next query asks again.
    image.spec.failing = {"DeepZoomTilePixelWidth_init", "DeepZoomTilePixelHeight_init"};
    const int before = image.calls["DeepZoomTilePixelWidth_init"];
    EXPECT_EQ(image.DeepZoomTilePixelWidth(0), kUnknown);
    EXPECT_EQ(image.DeepZoomTilePixelWidth(0), kUnknown);
    EXPECT_EQ(image.DeepZoomTilePixelHeight(4), kUnknown);
    EXPECT_EQ(image.calls["DeepZoomTilePixelWidth_init"], before + 2);
    image.spec.failing.clear();
    EXPECT_EQ(image.DeepZoomTilePixelWidth(0), 256u);
}

TEST(DeepZoomPyramidLevel, ZoomoutFactorAndCoordinates)
{
    FakeDoc doc({PyramidImage(1001, 700, {{4, 3}, {2, 2}, {1, 1}})});
    // Level widths are halved and rounded up, 1001 to 501 to 251, and the factor is the image
    // width over that, so it is slightly below 2 and 4. The tile grid, 512 pixels wide on level 1,
    // plays no part.
    const double factors[] = {1, 1001.0 / 501, 1001.0 / 251};
    for (uint16_t id = 0; id < 3; ++id) {
        CDeepZoomPyramidLevel& level = LevelOf(doc, id);
        EXPECT_EQ(level.ID(), id);
        EXPECT_EQ(&level.ParentMultiDimImg(), &doc.Image(0));
        EXPECT_DOUBLE_EQ(level.ZoomoutFactor(), factors[id]);
        CCoords& coords = level.Coords();
        ASSERT_EQ(coords.size(), 3u);
        EXPECT_EQ(coords.at(X)->Index(), 0u);
        EXPECT_EQ(coords.at(Y)->Index(), 0u);
        EXPECT_EQ(coords.at(P)->Index(), id);
        EXPECT_EQ(coords.at(P)->Creator(), &level);
        EXPECT_EQ(&coords.at(X)->Dimension(), doc.Image(0).Dimensions().at(X));
    }
}

// A dummy level with a grid of one tile. The constructor passes just the image, so the level
// number 0 checked below comes from the base class.
class TestDummyLevel : public CDummyDeepZoomPyramidLevel {
public:
    explicit TestDummyLevel(CMultiDimImage& image) : CDummyDeepZoomPyramidLevel(image) {}
    uint16_t getTiffIfd() override { return 0; }
    bool DeepZoomTilesAreTogetherOnDisk() override { return true; }

protected:
    bool NumOfCols_init(uint32_t& out) override { return (out = 1), true; }
    bool NumOfRows_init(uint32_t& out) override { return (out = 1), true; }
    bool VordaPropset_init(const wchar_t*, AC_PARAM&, CVordaPropset&) override { return false; }
};

TEST(DeepZoomPyramidLevel, LevelNumbersAndTheDummyLevel)
{
    FakeDoc doc({PyramidImage(100, 100, {{1, 1}})});
    FakeImage& image = doc.Image(0);
    const TestDummyLevel dummy(image);
    EXPECT_EQ(dummy.ID(), 0u);
    // 99 is the highest level number accepted; 100 is refused in the constructor, so no such level
    // comes into being.
    const FakeLevel last(99, image, {});
    EXPECT_EQ(last.ID(), 99u);
    EXPECT_THROW(FakeLevel(100, image, {}), const char*);
}

TEST(DeepZoomPyramidLevel, AreasAreMadeOnceAndBelongToTheirLevel)
{
    ImageSpec spec = PyramidImage(1000, 1000, {{4, 4}, {2, 4}});
    // Areas need tiles of their level to find the grid origin, hence the full grids; area 7 is the
    // last one of the 2 x 4 level.
    AddAllTiles(spec);
    FakeDoc doc({spec});
    CMultiDimTile* const seven = LevelOf(doc, 0).MultiDimTile(7);
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(LevelOf(doc, 0).MultiDimTile(7), seven);
    EXPECT_EQ(&seven->Level(), &LevelOf(doc, 0));
    CMultiDimTile* const other = LevelOf(doc, 1).MultiDimTile(7);
    EXPECT_NE(other, seven);
    EXPECT_EQ(&other->Level(), &LevelOf(doc, 1));
}

// On level 1 the factor is 2, so a crop of 100 counts as 50 level pixels. Without units its size
// alone is returned and the sign is dropped. With units the X case gives 1 x 256 - 50 = 206, and
// with no crop the distance from the display window is returned, 1000 / 2 = 500.
TEST(DeepZoomPyramidLevel, FirstPointForCrop)
{
    struct Case {
        const char* name;
        std::optional<std::wstring> units;
        int32_t crop;
        bool isX;
        double expected;
    };
    // Level 1 of a 1000-pixel image: factor 2. The grid starts at column
    // -1, row -2; tiles are 256 wide and 128 high.
    const Case cases[] = {
        {"no units, X", std::nullopt, 100, true, 50},
        {"no units, Y", std::nullopt, 100, false, 50},
        {"no units, negative", std::nullopt, -100, true, 50},
        // |col| x area width - crop / factor.
        {"units, X", kMicrometres, 100, true, 256 - 50},
        // The row times the area's width, not its height.
        {"units, Y", kMicrometres, 100, false, 2 * 256 - 50},
        // The level's first point against the display window, in level
        // pixels: (1000 - 0) / (2 x 1).
        {"units, no crop", kMicrometres, 0, true, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageSpec spec = PyramidImage(1000, 1000, {{4, 8}, {2, 4}}, 1000, 1000);
        spec.dimensions = {PixelDim(X, 1000, 1, c.units), PixelDim(Y, 1000, 1, c.units)};
        spec.tileHeight = 128;
        spec.leftCrop = c.crop;
        spec.topCrop = c.crop;
        AddGridTiles(spec, CFrameIdx(0, 0, 0, 0), 0);
        AddGridTiles(spec, CFrameIdx(0, 0, 0, 0), 1, -1, -2);
        // A second image at the origin puts the display window there.
        ImageSpec origin = PyramidImage(10, 10, {{1, 1}}, 0, 0);
        origin.dimensions = spec.dimensions;
        FakeDoc doc({spec, origin});
        EXPECT_DOUBLE_EQ(LevelOf(doc, 1).getFirstPointForCrop(c.isX), c.expected);
    }
}

TEST(DeepZoomPyramidLevel, UnknownCropIsAnAssertion)
{
    ImageSpec spec = PyramidImage(1000, 1000, {{4, 4}});
    spec.leftCrop = kUnknownCrop;
    AddAllTiles(spec);
    FakeDoc doc({spec});
    // Only the left crop is unknown, and the X query is the one that reads it; Y still gets an
    // answer.
    EXPECT_THROW(LevelOf(doc, 0).getFirstPointForCrop(true), const char*);
    EXPECT_DOUBLE_EQ(LevelOf(doc, 0).getFirstPointForCrop(false), 0);
}

// The same file gives two results: if the level's tiles are declared together, the level 1 tile in
// between ends the walk; otherwise it is passed over and (1, 0) is found.
TEST(DeepZoomPyramidLevel, WalkOnDiskEndsAtAnotherLevelWhenLevelsAreTogether)
{
    for (const bool together : {true, false}) {
        SCOPED_TRACE(together);
        ImageSpec spec = PyramidImage(1000, 1000, {{2, 1, 0, together}, {1, 1}});
        const CFrameIdx frame(0, 0, 0, 0);
        // File order: level 0 (0, 0), level 1 (0, 0), level 0 (1, 0).
        spec.tiles = {{frame, 0, 0, 0, "a"}, {frame, 0, 0, 1, "b"}, {frame, 1, 0, 0, "c"}};
        FakeDoc doc({spec});
        CDeepZoomPyramidLevel& level = LevelOf(doc, 0);
        CCoords none;
        std::vector<uint32_t> channels = {0};
        CDeepZoomTile* const next = level.NextDeepZoomTileOnDisk(TileOf(doc, frame, 0, 0, 0), none, channels);
        EXPECT_EQ(next, together ? nullptr : &TileOf(doc, frame, 1, 0, 0));
        EXPECT_EQ(level.NextDeepZoomTileOnDisk(TileOf(doc, frame, 1, 0, 0), none, channels), nullptr);
    }
}

TEST(DeepZoomPyramidLevel, WalkOnDiskEndsAtARowBeyondTheLevel)
{
    ImageSpec spec = PyramidImage(1000, 1000, {{1, 3}});
    spec.missingTiles = true;  // four tiles on three positions pass the count check
    const CFrameIdx frame(0, 0, 0, 0);
    // The third tile lies past the level's three rows, the last within them.
    spec.tiles = {{frame, 0, 0, 0, "a"}, {frame, 0, 1, 0, "b"}, {frame, 0, 3, 0, "c"}, {frame, 0, 2, 0, "d"}};
    FakeDoc doc({spec});
    CDeepZoomPyramidLevel& level = LevelOf(doc, 0);
    CCoords none;
    std::vector<uint32_t> channels = {0};
    EXPECT_EQ(level.NextDeepZoomTileOnDisk(TileOf(doc, frame, 0, 0, 0), none, channels), &TileOf(doc, frame, 0, 1, 0));
    // Rows 0 to 2 belong to the level. Row 3 stops the walk instead of being skipped, so the tile
    // at row 2 behind it is not reached.
    EXPECT_EQ(level.NextDeepZoomTileOnDisk(TileOf(doc, frame, 0, 1, 0), none, channels), nullptr);
}

TEST(DeepZoomPyramidLevel, WalkOnDiskSelectsByCoordinatesAndChannels)
{
    ImageSpec spec = PyramidImage(1000, 1000, {{2, 1}});
    spec.channels = 3;
    spec.dimensions.push_back(EvenAxis(Z, 0, 1, 2, kMicrometres));
    // Twelve tiles lie in the file, Z outermost, then channel, then column.
    for (uint32_t z = 0; z < 2; ++z) {
        for (uint32_t c = 0; c < 3; ++c) {
            AddGridTiles(spec, CFrameIdx(z, c, 0, 0), 0);
        }
    }
    FakeDoc doc({spec});
    FakeImage& image = doc.Image(0);
    CDeepZoomPyramidLevel& level = LevelOf(doc, 0);
    CCoordinate zZero(0, *image.Dimensions().at(Z), nullptr);
    CCoordinate zOne(1, *image.Dimensions().at(Z), nullptr);
    CCoords atZOne = {{Z, &zOne}};
    // A dimension the tiles lack (T) matches at index 0 only.
    CCoords atTZero = {{T, &zZero}};
    CCoords atTOne = {{T, &zOne}};
    std::vector<uint32_t> channels = {0, 2};

    std::vector<CDeepZoomTile*> walk;
    CDeepZoomTile* tile = &TileOf(doc, CFrameIdx(0, 0, 0, 0), 0, 0, 0);
    // Each result is fed back as the next starting point, since the level takes the position from
    // its caller. From Z 0 channel 0 the walk passes over the rest of Z 0, then skips channel 1
    // within Z 1.
    while ((tile = level.NextDeepZoomTileOnDisk(*tile, atZOne, channels)) != nullptr) {
        walk.push_back(tile);
    }
    const std::vector<CDeepZoomTile*> expected = {
        &TileOf(doc, CFrameIdx(1, 0, 0, 0), 0, 0, 0), &TileOf(doc, CFrameIdx(1, 0, 0, 0), 1, 0, 0),
        &TileOf(doc, CFrameIdx(1, 2, 0, 0), 0, 0, 0), &TileOf(doc, CFrameIdx(1, 2, 0, 0), 1, 0, 0)};
    EXPECT_EQ(walk, expected);
    std::vector<uint32_t> second = {1};
    // Starting from column 1 of channel 0, the very next tile in the file is the one expected. T
    // at index 0 does not restrict the search, whereas T at 1 rules out all remaining tiles,
    // channel 1 included.
    EXPECT_EQ(level.NextDeepZoomTileOnDisk(TileOf(doc, CFrameIdx(0, 0, 0, 0), 1, 0, 0), atTZero, second),
              &TileOf(doc, CFrameIdx(0, 1, 0, 0), 0, 0, 0));
    EXPECT_EQ(level.NextDeepZoomTileOnDisk(TileOf(doc, CFrameIdx(0, 0, 0, 0), 1, 0, 0), atTOne, second), nullptr);
}

}  // namespace
