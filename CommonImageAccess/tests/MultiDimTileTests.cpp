/*
 * Checks the areas a pyramid level hands out by number: where an area sits in the tile grid, which
 * stored tile it finds for a set of coordinates, and how it walks on through the file from there.
 * The tests describe an image in an ImageSpec, build a FakeDoc and compare what the area returns
 * with the tile taken from the frame's map. DeepZoomTile has to succeed before NextDeepZoomTile
 * can go on, because the area remembers its last tile between calls. Null results are told apart
 * by errno, while broken preconditions arrive as a thrown const char*.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "CommonImageAccess/Pyramid/MultiDimTile.h"
#include "PyramidFixtures.h"
#include "tests/support/LogCapture.h"

using namespace fakefmt;

namespace {

const std::wstring kNonExistentDimension =
    L"Error: Coordinate for non-existent dimension specified with non-zero index value! Only 0 index value will be "
    L"tolerated for non-existent dimension!";

CDeepZoomPyramidLevel& LevelOf(FakeDoc& doc, uint16_t level, uint32_t image = 0)
{
    return *doc.Image(image).DeepZoomPyramidLevels().at(level);
}

// Reads the expected tile from the frame's map without going through an area; at() throws when the
// fixture holds no such frame or tile, so a wrong expectation cannot pass as null.
CDeepZoomTile* TileOf(FakeDoc& doc, const CFrameIdx& frame, int32_t col, int32_t row, uint32_t level = 0)
{
    return doc.Image(0).Frames().at(frame)->DeepZoomTiles().at(CDeepZoomTileIdx(col, row, level));
}

// The area number is split by the column count and added to the smallest row and column: with 4
// columns, area 5 gives row -1 + 5 / 4 = 0 and column -2 + 5 % 4 = -1.
TEST(MultiDimTile, AreasCountRowByRowFromTheSmallestRowAndColumn)
{
    // 4 columns x 2 rows from column -2, row -1.
    ImageSpec spec = PyramidImage(1024, 512, {{4, 2}});
    AddGridTiles(spec, CFrameIdx(0, 0, 0, 0), 0, -2, -1);
    FakeDoc doc({spec});
    const struct {
        int area;
        int32_t row;
        int32_t col;
    } cases[] = {{0, -1, -2}, {3, -1, 1}, {5, 0, -1}, {7, 0, 1}};
    for (const auto& c : cases) {
        CMultiDimTile& area = *LevelOf(doc, 0).MultiDimTile(c.area);
        EXPECT_EQ(area.getRow(), c.row) << c.area;
        EXPECT_EQ(area.getCol(), c.col) << c.area;
    }
    CMultiDimTile& five = *LevelOf(doc, 0).MultiDimTile(5);
    five.setCol(40);
    EXPECT_EQ(five.getCol(), 40);

    // Coordinates and size: one tile under key 0, placed from the grid origin.
    CMultiDimTile& zero = *LevelOf(doc, 0).MultiDimTile(0);
    CCoords& coords = zero.Coords();
    ASSERT_EQ(coords.size(), 3u);
    // Index() is unsigned, so positions left of or above the origin are kept modulo 2^32: -512 is
    // stored as 4294966784.
    EXPECT_EQ(coords.at(X)->Index(), static_cast<uint32_t>(-2 * 256));
    EXPECT_EQ(coords.at(Y)->Index(), static_cast<uint32_t>(-1 * 256));
    EXPECT_EQ(coords.at(X)->Creator(), &zero);
    EXPECT_EQ(coords.at(P), LevelOf(doc, 0).Coords().at(P));
    EXPECT_EQ(zero.PixelWidth(), 256u);
    EXPECT_EQ(zero.PixelHeight(), 256u);
    EXPECT_DOUBLE_EQ(zero.ZoomoutFactor(), 1);
    // The column set to 40 above does not reach the coordinates, which still follow the area
    // number: column -1 times 256.
    EXPECT_EQ(five.Coords().at(X)->Index(), static_cast<uint32_t>(-1 * 256));
}

TEST(MultiDimTile, AreaIdsFarOutStayInRange)
{
    ImageSpec spec = PyramidImage(512, 512, {{1, 1}});
    AddGridTiles(spec, CFrameIdx(0, 0, 0, 0), 0, 0, 1000);
    FakeDoc doc({spec});
    // Area -1 is area 4294967295: row 4294967295 + 1000 does not fit.
    EXPECT_THROW(LevelOf(doc, 0).MultiDimTile(-1), const char*);
    // The largest number that still works here: 2147482647 + 1000 is exactly the top of int32_t.
    EXPECT_EQ(LevelOf(doc, 0).MultiDimTile(2147482647)->getRow(), 2147483647);
}

TEST(MultiDimTile, AreaNeedsColumnsFramesAndTilesOfItsLevel)
{
    struct Case {
        const char* name;
        ImageSpec spec;
    };
    ImageSpec noColumns = PyramidImage(512, 512, {{0, 1}});
    ImageSpec unknownColumns = PyramidImage(512, 512, {{1, 1, 0, true, {"NumOfCols_init"}}});
    ImageSpec noFrames = PyramidImage(512, 512, {{1, 1}});
    noFrames.frameInitFailsOnCall = 1;
    // Level 1 has tiles on the first channel only, which is not the last frame.
    ImageSpec lastFrameWithout = PyramidImage(512, 512, {{1, 1}, {1, 1}});
    lastFrameWithout.channels = 2;
    lastFrameWithout.missingTiles = true;
    AddGridTiles(lastFrameWithout, CFrameIdx(0, 0, 0, 0), 0);
    AddGridTiles(lastFrameWithout, CFrameIdx(0, 0, 0, 0), 1);
    AddGridTiles(lastFrameWithout, CFrameIdx(0, 1, 0, 0), 0);
    // A second level 0 tile for channel 1, at column 1 outside the 1 x 1 grid, brings the total to
    // 4, the same as 2 channels times 2 levels, although level 1 of channel 1 stays empty.
    AddGridTiles(lastFrameWithout, CFrameIdx(0, 1, 0, 0), 0, 1, 0);
    const Case cases[] = {
        {"0 columns", noColumns},
        {"unknown columns", unknownColumns},
        {"no frames", noFrames},
        {"last frame without a tile of the level", lastFrameWithout},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDoc doc({c.spec});
        CDeepZoomPyramidLevel& level = LevelOf(doc, static_cast<uint16_t>(c.spec.levelGrids.size() - 1));
        EXPECT_THROW(level.MultiDimTile(0), const char*);
        EXPECT_THROW(level.MultiDimTile(0), const char*);  // nothing half-made was kept
    }
}

// An image with Z of `zPlanes`, two channels and a 2 x 1 grid on one level;
// the frame (Z 0, C 1) lacks its tile at column 1.
struct LookupImage {
    explicit LookupImage(uint32_t zPlanes)
    {
        ImageSpec spec = PyramidImage(512, 256, {{2, 1}});
        spec.channels = 2;
        spec.missingTiles = true;
        spec.dimensions.push_back(EvenAxis(Z, 0, 1, zPlanes, kMicrometres));
        for (uint32_t z = 0; z < zPlanes; ++z) {
            for (uint32_t c = 0; c < 2; ++c) {
                AddGridTiles(spec, CFrameIdx(z, c, 0, 0), 0);
                if (z == 0 && c == 1) {
                    // Tiles are appended column by column within the row, so the last one added is
                    // column 1 of this frame.
                    spec.tiles.pop_back();
                }
            }
        }
        doc = std::make_unique<FakeDoc>(std::vector<ImageSpec>{spec});
    }
    FakeImage& Image() { return doc->Image(0); }
    CDimension& Dim(DimensionType::E type) { return *Image().Dimensions().at(type); }
    std::unique_ptr<FakeDoc> doc;
};

TEST(MultiDimTile, DeepZoomTileByCoordinates)
{
    LookupImage three(3);
    LookupImage single(1);
    // A Z axis of 5 planes of another image: index 4 names no frame here.
    ImageSpec otherSpec = PyramidImage(10, 10, {{1, 1}});
    otherSpec.dimensions.push_back(EvenAxis(Z, 0, 1, 5, kMicrometres));
    FakeDoc other({otherSpec});

    CCoordinate z2(2, three.Dim(Z), nullptr);
    CCoordinate c0(0, three.Dim(C), nullptr);
    CCoordinate c1(1, three.Dim(C), nullptr);
    CCoordinate singleC0(0, single.Dim(C), nullptr);
    CCoordinate singleC1(1, single.Dim(C), nullptr);
    CCoordinate singleZ0(0, single.Dim(Z), nullptr);
    // Coordinates standing for T, which neither image has.
    CCoordinate tZero(0, three.Dim(Z), nullptr);
    // The map key below decides that these count as T; the Z axis merely supplies a dimension to
    // build them on.
    CCoordinate tOne(1, three.Dim(Z), nullptr);
    CCoordinate z4(4, *other.Image(0).Dimensions().at(Z), nullptr);

    struct Case {
        const char* name;
        LookupImage& image;
        CCoords coords;
        int area;
        CFrameIdx frame;  // where the tile is, when found
        int error;
        std::wstring line;
    };
    // Z may be left out when the image has a single plane, which is then taken as index 0; with 3
    // planes the same omission is an error.
    const Case cases[] = {
        {"Z and C given", three, {{Z, &z2}, {C, &c1}}, 1, CFrameIdx(2, 1, 0, 0), 0, L""},
        {"T at 0 on an image without T", three, {{Z, &z2}, {C, &c0}, {T, &tZero}}, 0, CFrameIdx(2, 0, 0, 0), 0, L""},
        {"single Z plane left out", single, {{C, &singleC1}}, 0, CFrameIdx(0, 1, 0, 0), 0, L""},
        {"single Z plane given", single, {{Z, &singleZ0}, {C, &singleC0}}, 1, CFrameIdx(0, 0, 0, 0), 0, L""},
        {"coordinates that name no frame", three, {{Z, &z4}, {C, &c1}}, 1, CFrameIdx(0, 0, 0, 0), EINVAL,
         L"Error: Invalid frame index!"},
        {"T at 1 on an image without T", three, {{Z, &z2}, {C, &c0}, {T, &tOne}}, 0, CFrameIdx(0, 0, 0, 0), EINVAL,
         kNonExistentDimension},
        {"3 Z planes, none given", three, {{C, &c0}}, 0, CFrameIdx(0, 0, 0, 0), EINVAL,
         L"Missing 'Z' coordinate!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CMultiDimTile& area = *LevelOf(*c.image.doc, 0).MultiDimTile(c.area);
        CCoords coords = c.coords;
        const vordal::test::LogCapture log;
        errno = 0;
        CDeepZoomTile* const tile = area.DeepZoomTile(coords);
        EXPECT_EQ(errno, c.error);
        if (c.error == 0) {
            // The grid has a single row, so the area number is also the tile's column.
            EXPECT_EQ(tile, TileOf(*c.image.doc, c.frame, c.area, 0));
        } else {
            EXPECT_EQ(tile, nullptr);
            EXPECT_TRUE(log.Contains(c.line));
        }
        EXPECT_EQ(coords.size(), c.coords.size());  // the caller's map is left alone
    }
}

TEST(MultiDimTile, MissingTileIsNullWithoutError)
{
    LookupImage image(1);
    CCoordinate c1(1, image.Dim(C), nullptr);
    CCoords coords = {{C, &c1}};
    CMultiDimTile& area = *LevelOf(*image.doc, 0).MultiDimTile(1);
    // Preset to a stale error to prove that the call itself resets errno to 0; callers need that
    // to tell an absent tile from the EINVAL of bad coordinates.
    errno = EINVAL;
    EXPECT_EQ(area.DeepZoomTile(coords), nullptr);
    EXPECT_EQ(errno, 0);
    // No walk starts from a missing tile.
    std::vector<uint32_t> channels = {1};
    EXPECT_EQ(area.NextDeepZoomTile(coords, channels), nullptr);
    EXPECT_EQ(errno, EBADFD);
}

// X is not a frame dimension. Passing it throws instead of setting errno, and NextDeepZoomTile
// throws too although this area has no last tile, so its check comes before the EBADFD return.
TEST(MultiDimTile, CoordinatesOfNoFrameDimensionAreAnAssertion)
{
    LookupImage image(1);
    CCoordinate x(0, image.Dim(X), nullptr);
    CCoords coords = {{X, &x}};
    std::vector<uint32_t> channels = {0};
    CMultiDimTile& area = *LevelOf(*image.doc, 0).MultiDimTile(0);
    EXPECT_THROW(area.DeepZoomTile(coords), const char*);
    EXPECT_THROW(area.NextDeepZoomTile(coords, channels), const char*);
}

// File order here is Z 0 channel 0 with columns 0 and 1, Z 0 channel 1 with column 0 alone, then Z
// 1 with both columns for both channels. The expectations below follow that order, and each
// DeepZoomTile(start) puts the walk back on the very first tile.
TEST(MultiDimTile, NextDeepZoomTileWalksOnFromTheLastTile)
{
    LookupImage image(2);
    CMultiDimTile& area = *LevelOf(*image.doc, 0).MultiDimTile(0);
    CCoordinate z0(0, image.Dim(Z), nullptr);
    CCoordinate z1(1, image.Dim(Z), nullptr);
    CCoordinate c0(0, image.Dim(C), nullptr);
    CCoordinate tOne(1, image.Dim(Z), nullptr);
    CCoords atZ0 = {{Z, &z0}};
    CCoords start = {{Z, &z0}, {C, &c0}};
    std::vector<uint32_t> both = {0, 1};
    std::vector<uint32_t> none;

    errno = 0;
    EXPECT_EQ(area.NextDeepZoomTile(atZ0, both), nullptr);
    EXPECT_EQ(errno, EBADFD);  // a fresh area has no tile to walk on from

    ASSERT_EQ(area.DeepZoomTile(start), TileOf(*image.doc, CFrameIdx(0, 0, 0, 0), 0, 0));
    // An empty channel list throws, and the next call shows that the walk has not moved.
    EXPECT_THROW(area.NextDeepZoomTile(atZ0, none), const char*);
    // Beyond the area's own position: the file's next tiles of Z 0.
    EXPECT_EQ(area.NextDeepZoomTile(atZ0, both), TileOf(*image.doc, CFrameIdx(0, 0, 0, 0), 1, 0));
    EXPECT_EQ(area.NextDeepZoomTile(atZ0, both), TileOf(*image.doc, CFrameIdx(0, 1, 0, 0), 0, 0));
    errno = 0;
    EXPECT_EQ(area.NextDeepZoomTile(atZ0, both), nullptr);  // Z 1 follows
    EXPECT_EQ(errno, 0);
    // Reaching the end drops the remembered tile, so a further call reports EBADFD until
    // DeepZoomTile finds a tile again.
    EXPECT_EQ(area.NextDeepZoomTile(atZ0, both), nullptr);
    EXPECT_EQ(errno, EBADFD);

    // Channel 1 of Z 1 up to the level's last tile.
    CCoords atZ1 = {{Z, &z1}};
    std::vector<uint32_t> second = {1};
    ASSERT_NE(area.DeepZoomTile(start), nullptr);
    // Four tiles are passed over: column 1 of Z 0 channel 0, the lone tile of Z 0 channel 1 and
    // both of Z 1 channel 0.
    EXPECT_EQ(area.NextDeepZoomTile(atZ1, second), TileOf(*image.doc, CFrameIdx(1, 1, 0, 0), 0, 0));
    EXPECT_EQ(area.NextDeepZoomTile(atZ1, second), TileOf(*image.doc, CFrameIdx(1, 1, 0, 0), 1, 0));
    EXPECT_EQ(area.NextDeepZoomTile(atZ1, second), nullptr);

    // A non-zero index for a dimension the image lacks.
    CCoords withT = {{T, &tOne}};
    ASSERT_NE(area.DeepZoomTile(start), nullptr);
    const vordal::test::LogCapture log;
    EXPECT_EQ(area.NextDeepZoomTile(withT, both), nullptr);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_TRUE(log.Contains(kNonExistentDimension));
    // The failed call left the walk where it was.
    EXPECT_EQ(area.NextDeepZoomTile(atZ0, both), TileOf(*image.doc, CFrameIdx(0, 0, 0, 0), 1, 0));
}

}  // namespace
