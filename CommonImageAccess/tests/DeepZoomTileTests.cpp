/*
 * Checks how deep-zoom tiles are read, placed on the image and collected for a frame. An ImageSpec
 * lists levels and tiles, FakeDoc builds the objects from it, and the frame's DeepZoomTiles()
 * gives a map from column, row and level to the tile. PixelBuf reports the size needed when the
 * buffer is missing or too small, and copies bytes when they fit. A rectangle outside the tile
 * throws, while a part of a compressed tile returns false with EINVAL. FakeTile counts reads and
 * live tiles, so the tests can see that a refused request read nothing.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "CommonImageAccess/Coordinate/PixelRect.h"
#include "PyramidFixtures.h"
#include "tests/support/LogCapture.h"

using namespace fakefmt;

namespace {

// The tiles read here are kSide pixels on each side with kRgb bytes a pixel, 256 * 256 * 3 =
// 196608 bytes in all.
constexpr uint32_t kSide = 256;
constexpr uint32_t kRgb = 3;

// Tile bytes that tell every position apart.
std::string Pattern(size_t size)
{
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        // The i / 251 term matters: i * 7 alone repeats after 256 bytes, and as a row is 3 * 256
        // bytes long, all rows would look alike and a cut from the wrong row would pass.
        bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    }
    return bytes;
}

// One 256 x 256 tile of 8-bit RGB, stored raw or compressed.
ImageSpec OneTileImage(PixelFrameCompressionType::E compression)
{
    ImageSpec spec = PyramidImage(kSide, kSide, {{1, 1}});
    spec.channel.compression = compression;
    spec.channel.components = kRgb;
    spec.channel.colorSpace = ColorSpaceType::StandardRgb;
    // The same pattern is stored whatever the compression says. It is not real JPEG data, so a
    // compressed tile has to be handed out as stored, without decoding.
    AddGridTiles(spec, CFrameIdx(0, 0, 0, 0), 0, 0, 0, Pattern(kSide * kSide * kRgb));
    return spec;
}

// Returns tile 0, 0, 0 of the first frame; at() throws if there is none. The cast holds because
// FakeDoc makes its tiles as FakeTile, and the reference is good for as long as doc lives.
FakeTile& OnlyTile(FakeDoc& doc)
{
    CDeepZoomTiles& tiles = doc.Image(0).Frames().begin()->second->DeepZoomTiles();
    return static_cast<FakeTile&>(*tiles.at(CDeepZoomTileIdx(0, 0, 0)));
}

using Bytes = std::vector<unsigned char>;

// Asks for the size with a null buffer, then reads into a buffer of it.
Bytes Read(CDeepZoomTile& tile, CPixelRect rect)
{
    CArrayStartAndSize<unsigned char> ask(nullptr, 0);
    EXPECT_TRUE(tile.PixelBuf(ask, rect));
    Bytes out(ask.Size);
    CArrayStartAndSize<unsigned char> buf(out.data(), ask.Size);
    EXPECT_TRUE(tile.PixelBuf(buf, rect));
    // Size must still be the number of bytes needed after the copy.
    EXPECT_EQ(buf.Size, out.size());
    return out;
}

// Expected bytes straight from the pattern. Pixel x, y starts at (256 * y + x) * 3, and offset +
// size must stay within the tile.
Bytes Stored(size_t offset, size_t size)
{
    const std::string all = Pattern(kSide * kSide * kRgb);
    return Bytes(all.begin() + offset, all.begin() + offset + size);
}

TEST(DeepZoomTileIdx, OrdersByColumnThenRowThenLevel)
{
    // Neighbours differ in the part that should decide: column -1 comes before column 0 in spite
    // of its level 3, and the level counts only when column and row are equal.
    const CDeepZoomTileIdx ascending[] = {{-1, 0, 3}, {0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 2, 1}, {1, -5, 0}};
    for (size_t i = 0; i + 1 < std::size(ascending); ++i) {
        EXPECT_TRUE(ascending[i] < ascending[i + 1]) << i;
        EXPECT_FALSE(ascending[i + 1] < ascending[i]) << i;
    }
    // An index must not come before itself, or it could not serve as the key of an ordered map.
    EXPECT_FALSE(CDeepZoomTileIdx(0, 2, 0) < CDeepZoomTileIdx(0, 2, 0));
}

TEST(DeepZoomTile, WholeTileByEitherRectangle)
{
    for (const auto compression : {PixelFrameCompressionType::None, PixelFrameCompressionType::Jpeg}) {
        SCOPED_TRACE(compression);
        FakeDoc doc({OneTileImage(compression)});
        FakeTile& tile = OnlyTile(doc);
        EXPECT_EQ(tile.IsInRawFormat(), compression == PixelFrameCompressionType::None);
        const Bytes whole = Stored(0, kSide * kSide * kRgb);
        // A rectangle of four zeros stands for the whole tile, as does one that spells out its
        // full size.
        EXPECT_EQ(Read(tile, CPixelRect(0, 0, 0, 0)), whole);
        EXPECT_EQ(Read(tile, CPixelRect(0, 0, kSide, kSide)), whole);
        CArrayStartAndSize<unsigned char> ask(nullptr, 0);
        EXPECT_TRUE(tile.PixelBuf(ask));
        EXPECT_EQ(ask.Size, whole.size());
    }
}

TEST(DeepZoomTile, PartOfARawTileIsCutRowByRow)
{
    FakeDoc doc({OneTileImage(PixelFrameCompressionType::None)});
    FakeTile& tile = OnlyTile(doc);
    // 10, 20, 4 x 2: two rows of 12 bytes from tile rows 20 and 21, pixel 10.
    const Bytes part = Read(tile, CPixelRect(10, 20, 4, 2));
    ASSERT_EQ(part.size(), 24u);
    // Starts at (256 * 20 + 10) * 3 = 15390. The next row starts 768 bytes later, so one
    // continuous copy of 24 bytes would not match.
    Bytes expected = Stored((kSide * 20 + 10) * kRgb, 12);
    const Bytes second = Stored((kSide * 21 + 10) * kRgb, 12);
    expected.insert(expected.end(), second.begin(), second.end());
    EXPECT_EQ(part, expected);
    // The bottom-right pixel.
    EXPECT_EQ(Read(tile, CPixelRect(kSide - 1, kSide - 1, 1, 1)), Stored((kSide * kSide - 1) * kRgb, 3));
}

TEST(DeepZoomTile, TooSmallOrNoBufferOnlyReportsTheSize)
{
    FakeDoc doc({OneTileImage(PixelFrameCompressionType::None)});
    FakeTile& tile = OnlyTile(doc);
    CPixelRect rect(10, 20, 4, 2);
    Bytes out(23, 0xEE);
    CArrayStartAndSize<unsigned char> small(out.data(), 23);
    // Too little room is not a failure: the call returns true, and the caller has to compare Size
    // with what it offered to learn whether bytes were copied.
    EXPECT_TRUE(tile.PixelBuf(small, rect));
    EXPECT_EQ(small.Size, 24u);
    EXPECT_EQ(out, Bytes(23, 0xEE));
    // A null pointer counts as no buffer, even with a size of 1000 beside it.
    CArrayStartAndSize<unsigned char> none(nullptr, 1000);
    EXPECT_TRUE(tile.PixelBuf(none, rect));
    EXPECT_EQ(none.Size, 24u);
    EXPECT_EQ(tile.reads, 0);
}

TEST(DeepZoomTile, RectangleChecks)
{
    struct Case {
        const char* name;
        CPixelRect rect;
    };
    // All are assertions, before anything is read.
    const Case cases[] = {
        {"zero width, some height", CPixelRect(0, 0, 0, 10)},
        {"zero height, an offset", CPixelRect(5, 0, 10, 0)},
        {"past the right edge", CPixelRect(250, 0, 7, 1)},
        {"past the bottom edge", CPixelRect(0, 1, 1, kSide)},
        // A 32-bit sum would wrap to 16 and pass.
        {"X near 2^32", CPixelRect(0xFFFFFFF0u, 0, 0x20, 1)},
        {"Y near 2^32", CPixelRect(0, 0xFFFFFFF0u, 1, 0x20)},
        {"X past the tile, no width left", CPixelRect(kSide + 1, 0, 1, 1)},
    };
    FakeDoc doc({OneTileImage(PixelFrameCompressionType::None)});
    FakeTile& tile = OnlyTile(doc);
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        CArrayStartAndSize<unsigned char> ask(nullptr, 0);
        // 250 + 7 and 1 + 256 both give 257, one past the edge. A zero width or height is refused
        // unless the whole rectangle is zero.
        EXPECT_THROW(tile.PixelBuf(ask, c.rect), const char*);
    }
    EXPECT_EQ(tile.reads, 0);
    // Touches both edges exactly, 252 + 4 = 256 and 254 + 2 = 256, and is still accepted.
    CPixelRect edge(kSide - 4, kSide - 2, 4, 2);
    EXPECT_TRUE(tile.PartialTileNeedsToBeRead(edge));
    EXPECT_EQ(Read(tile, edge).size(), 24u);
}

TEST(DeepZoomTile, PartOfACompressedTileIsRefused)
{
    FakeDoc doc({OneTileImage(PixelFrameCompressionType::Jpeg)});
    FakeTile& tile = OnlyTile(doc);
    const vordal::test::LogCapture log;
    // The second rectangle lacks just the last row, and even that counts as a part.
    for (CPixelRect rect : {CPixelRect(10, 20, 4, 2), CPixelRect(0, 0, kSide, kSide - 1), CPixelRect(1, 0, 1, 1)}) {
        CArrayStartAndSize<unsigned char> ask(nullptr, 0);
        // Cleared each time, so that EINVAL must come from this call and not from the one before.
        errno = 0;
        EXPECT_FALSE(tile.PixelBuf(ask, rect));
        EXPECT_EQ(errno, EINVAL);
    }
    EXPECT_EQ(log.Count(L"Error: partial tile cannot be read for non-RAW formats!"), 3u);
    EXPECT_EQ(tile.reads, 0);
}

TEST(DeepZoomTile, CoordinatesAndSize)
{
    // An image at 1000, 1000 whose frame's grid reaches one tile left.
    ImageSpec spec = PyramidImage(1000, 1000, {{5, 4}, {3, 2, 7}}, 1000, 1000);
    // Tile sizes are looked up by the key of the level. Level 1 has key 7 and so gets tiles of 128
    // x 64, while level 0 keeps 256.
    spec.tileWidthByKey = {{7, 128}};
    spec.tileHeightByKey = {{7, 64}};
    // Columns start at -1 here, which gives the frame a tile to the left of its own origin.
    AddGridTiles(spec, CFrameIdx(0, 0, 0, 0), 0, -1, 0);
    AddGridTiles(spec, CFrameIdx(0, 0, 0, 0), 1);
    ImageSpec origin = PyramidImage(10, 10, {{1, 1}});
    AddAllTiles(origin);
    FakeDoc doc({spec, origin});
    FakeImage& image = doc.Image(0);
    CFrame& frame = *image.Frames().begin()->second;
    CDeepZoomTiles& tiles = frame.DeepZoomTiles();
    CDeepZoomTile& left = *tiles.at(CDeepZoomTileIdx(-1, 0, 0));
    CDeepZoomTile& inner = *tiles.at(CDeepZoomTileIdx(2, 3, 0));

    const uint32_t frameX = frame.Coords().at(X)->Index();
    // Modulo 2^32: one tile width before the frame's X.
    EXPECT_EQ(left.Coords().at(X)->Index(), frameX - 256u);
    EXPECT_EQ(left.PixelX(), frame.PixelX() - 256u);
    EXPECT_EQ(left.PixelX(), 1000u - 256u);
    EXPECT_EQ(inner.Coords().at(X)->Index(), frameX + 2 * 256u);
    EXPECT_EQ(inner.PixelX(), frame.PixelX() + 2 * 256u);
    // Column 2 starts two tile widths into the frame, at 1000 + 512 = 1512.
    EXPECT_EQ(inner.PixelX(), 1000u + 2 * 256u);
    EXPECT_EQ(inner.Coords().at(Y)->Index(), frame.Coords().at(Y)->Index() + 3 * 256u);
    EXPECT_EQ(inner.Coords().at(X)->Creator(), &inner);
    // These compare pointers: X belongs to the tile itself, while C is the frame's object and P
    // the level's, so the tile must not free those two.
    EXPECT_EQ(inner.Coords().at(C), frame.Coords().at(C));
    EXPECT_EQ(inner.Coords().at(P), inner.ParentLevel().Coords().at(P));
    EXPECT_EQ(inner.PixelWidth(), 256u);
    EXPECT_DOUBLE_EQ(inner.ZoomoutFactor(), 1);
    EXPECT_EQ(&inner.Channel(), image.Channels().at(0));

    // Level 1 is sized under its key 7, placed by the size under key 0.
    CDeepZoomTile& small = *tiles.at(CDeepZoomTileIdx(1, 1, 1));
    EXPECT_EQ(small.PixelWidth(), 128u);
    EXPECT_EQ(small.PixelHeight(), 64u);
    // Column 1 lies 256 pixels in, not 128: at zoom-out 2 a tile of 128 pixels covers 256 pixels
    // of the image.
    EXPECT_EQ(small.Coords().at(X)->Index(), frameX + 256u);
    EXPECT_DOUBLE_EQ(small.ZoomoutFactor(), 2);

    image.spec.failing = {"DeepZoomTilePixelWidth_init"};
    EXPECT_EQ(inner.PixelWidth(), 256u);  // the last size known stays
    // This tile's width was not asked for before the failure, so it has no earlier answer to fall
    // back on.
    EXPECT_EQ(left.PixelWidth(), kUnknown);
}

TEST(DeepZoomTile, ChannelOfANonChannelIndexIsAnAssertion)
{
    ImageSpec spec = PyramidImage(100, 100, {{1, 1}});
    spec.channelIds = {5};
    AddAllTiles(spec);
    FakeDoc doc({spec});
    EXPECT_THROW(OnlyTile(doc).Channel(), const char*);
}

TEST(DeepZoomTile, RowBeyondTheLevelIsAnAssertion)
{
    ImageSpec spec = PyramidImage(100, 100, {{1, 2}});
    AddAllTiles(spec);
    // Moved after the tiles were added, so their number still fits the grid and the frame builds
    // its set. The wrong row comes to light when the tile's coordinates are asked for.
    spec.tiles[1].row = 2;  // the grid has rows 0 and 1
    FakeDoc doc({spec});
    CDeepZoomTiles& tiles = doc.Image(0).Frames().begin()->second->DeepZoomTiles();
    EXPECT_THROW(tiles.at(CDeepZoomTileIdx(0, 2, 0))->Coords(), const char*);
    EXPECT_EQ(tiles.at(CDeepZoomTileIdx(0, 0, 0))->Coords().size(), 4u);  // X, Y, C, P
}

TEST(FrameDeepZoomTiles, CountMustMatchTheLevels)
{
    // Without the missing-tiles concept the count must be exactly 4 + 1 = 5. With it, 2 tiles for
    // two levels pass and 1 does not.
    struct Case {
        const char* name;
        bool missingTilesConcept;
        size_t tilesKept;
        bool fine;
    };
    // Two levels of 2 x 2 and 1 x 1: 5 positions.
    const Case cases[] = {
        {"all tiles", false, 5, true},
        {"one missing", false, 4, false},
        {"holes allowed", true, 2, true},
        {"fewer tiles than levels", true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageSpec spec = PyramidImage(512, 512, {{2, 2}, {1, 1}});
        spec.missingTiles = c.missingTilesConcept;
        AddAllTiles(spec);
        // Drops tiles from the end of the list, leaving the levels as they were.
        spec.tiles.resize(c.tilesKept);
        FakeDoc doc({spec});
        CFrame& frame = *doc.Image(0).Frames().begin()->second;
        if (c.fine) {
            EXPECT_EQ(frame.DeepZoomTiles().size(), c.tilesKept);
        } else {
            EXPECT_THROW(frame.DeepZoomTiles(), const char*);
        }
    }
}

TEST(FrameDeepZoomTiles, FailedBuildIsUndoneAndTriedAgain)
{
    ImageSpec spec = PyramidImage(512, 512, {{2, 1}});
    AddAllTiles(spec);
    spec.failing = {"DeepZoomTiles_init"};
    FakeDoc doc({spec});
    FakeImage& image = doc.Image(0);
    CFrame& frame = *image.Frames().begin()->second;
    // A failing initialiser gives an empty set and does not throw.
    EXPECT_TRUE(frame.DeepZoomTiles().empty());
    EXPECT_EQ(FakeTile::alive, 0);  // made before the failure, then freed
    // The fake looks at its spec when called, so the same frame can succeed on the next request.
    image.spec.failing.clear();
    EXPECT_EQ(frame.DeepZoomTiles().size(), 2u);
    EXPECT_EQ(frame.DeepZoomTiles().size(), 2u);
    // One failed run and one that worked; the last size() call used the set already built.
    EXPECT_EQ(image.calls["DeepZoomTiles_init"], 2);
}

}  // namespace
