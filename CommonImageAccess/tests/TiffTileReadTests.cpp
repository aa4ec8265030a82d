/*
 * Checks that parts of uncompressed TIFF tiles and strips, and whole tiles and strips in their
 * stored form, come back byte for byte. The fixture writes files into a temporary folder; tests
 * open them through libtiff, or through MemoryTiff where the reads themselves are checked. Part
 * and Whole wrap the two read functions in the two-call size protocol, and results are compared
 * with the fixture's samples, libtiff's raw reads or the blocks put into the file. Requests
 * outside the grid or the stored bytes must throw a const char*.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommonImageAccess/Tiff/TiffTileRead.h"
#include "CommonImageAccess/Tiff/tiffio_CiaDebug.h"
#include "CommonImageAccess/fuzz/MemoryTiff.h"
#include "CommonImageAccess/tests/TiffFixtures.h"
#include "tests/support/TempDir.h"

namespace {

using namespace vordal::test::tiff;
using vordal::cia::MemoryTiff;
using vordal::cia::ReadTiffTilePart;
using vordal::cia::ReadWholeTiffTile;
using vordal::cia::TiffPixelRect;
using vordal::cia::TiffTilePlace;
using vordal::test::ReadFile;
using Bytes = std::string;
constexpr auto kNone = PixelFrameCompressionType::None;

class TiffTileRead : public ::testing::Test {
protected:
    void SetUp() override
    {
        // libtiff's handlers are global to the process. They are cleared because some tests open
        // deliberately broken files, whose messages would clutter the output.
        TIFFSetWarningHandler(nullptr);
        TIFFSetErrorHandler(nullptr);
    }
    // Writing the same name again replaces the file, so a test that reuses a name has to close its
    // earlier handle first, as the loops below do by scope.
    std::filesystem::path Write(const std::string& name, const LibtiffImage& image)
    {
        WriteLibtiffImage(dir_ / name, image);
        return dir_ / name;
    }
    std::filesystem::path WriteRaw(const std::string& name, const RawTiffImage& image)
    {
        WriteRawTiff(dir_ / name, image);
        return dir_ / name;
    }
    vordal::test::TempDir dir_;
};

// `rect` is relative to the tile, not the image, and `bpp` counts bytes per pixel. For strips,
// `tileWidth` is the image width.
Bytes Part(TIFF* tif, const TiffTilePlace& place, uint32_t tileWidth, uint32_t bpp, const TiffPixelRect& rect)
{
    return ReadAtAskedSize([&](auto& buf) { return ReadTiffTilePart(tif, place, tileWidth, bpp, rect, buf); });
}

// Yields the bytes as stored, so for a compressed file they are still compressed and their length
// varies from tile to tile.
Bytes Whole(TIFF* tif, const TiffTilePlace& place, PixelFrameCompressionType::E compression)
{
    return ReadAtAskedSize([&](auto& buf) { return ReadWholeTiffTile(tif, place, compression, buf); });
}

// The samples of a rectangle of the image as the fixture made them.
Bytes Expected(const LibtiffImage& image, uint16_t directory, uint32_t x0, uint32_t y0, const TiffPixelRect& r)
{
    Bytes out;
    // (x0, y0) is the tile's top left corner in the image, which turns the tile's rectangle into
    // image coordinates.
    for (uint32_t y = y0 + r.y; y < y0 + r.y + r.height; ++y) {
        for (uint32_t x = x0 + r.x; x < x0 + r.x + r.width; ++x) {
            for (uint16_t s = 0; s < image.samples; ++s) {
                const uint16_t v = FixtureSample(image, x, y, s, directory);
                // Samples of 16 bits go low byte first, as stored in the file: 0x0102 becomes 02
                // 01.
                out.push_back(static_cast<char>(v & 0xFF));
                if (image.bits == 16) out.push_back(static_cast<char>(v >> 8));
            }
        }
    }
    return out;
}

TEST_F(TiffTileRead, APartIsOneRawReadUpToItsLastPixel)
{
    const LibtiffImage image = TiledRgb(256, 256, 256, 256);
    const Bytes file = ReadFile(Write("rgb.tif", image));
    // MemoryTiff reads straight from `file` and records each read, so `file` has to outlive it.
    MemoryTiff tif(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    const uint64_t tileStart = TIFFGetStrileOffset(tif.get(), 0);
    const Bytes stored = LibtiffRawTile(tif.get(), 0);
    // Opening the file and the raw tile read above were recorded too; clearing leaves only the
    // read under test.
    tif.reads.clear();

    Bytes out(24, '\0');
    CArrayStartAndSize<unsigned char> buf(reinterpret_cast<unsigned char*>(out.data()), 24);
    ASSERT_TRUE(ReadTiffTilePart(tif.get(), {0, 0, 1}, 256, 3, {10, 20, 4, 2}, buf));
    EXPECT_EQ(buf.Size, 24u);
    // The one read starts at the tile and ends after the last wanted pixel: row 21, pixels 10 to
    // 13, so (21 * 256 + 14) * 3 = 16170 bytes. The rest of the tile is not fetched.
    EXPECT_THAT(tif.reads, ::testing::ElementsAre(MemoryTiff::Read{tileStart, 16170}));
    // Row 20 starts at (20 * 256 + 10) * 3 = 15390 and row 21 one tile row of 768 bytes later, at
    // 16158; each gives 4 * 3 = 12 bytes.
    EXPECT_EQ(out, stored.substr(15390, 12) + stored.substr(16158, 12));
    EXPECT_EQ(out, Expected(image, 0, 0, 0, {10, 20, 4, 2}));
}

TEST_F(TiffTileRead, PartsOfRawTilesAndStrips)
{
    LibtiffImage rgbTiled = TiledRgb(64, 48, 32, 16);
    // Two directories with different samples show whether the read follows the directory currently
    // set.
    rgbTiled.directories = 2;
    const LibtiffImage greyStripped = StrippedGrey16(40, 30, 16);
    LibtiffImage greyTiled = greyStripped;
    // Setting both tile sizes makes the image tiled, whatever rowsPerStrip it inherits from the
    // copy.
    greyTiled.tileWidth = 16;
    greyTiled.tileHeight = 16;

    // A place is column, row and tiles per row. x0 and y0 repeat the tile's origin by hand: {1, 2,
    // 2} with tiles of 32 by 16 starts at (32, 32). The cases take inner rectangles, a tile's last
    // pixel, a full tile, and in the last one a rectangle ending exactly at the edge of the 40 by
    // 30 image, short of the tile's padding.
    const struct {
        const char* name;
        LibtiffImage image;
        uint16_t directory;
        TiffTilePlace place;
        uint32_t tileWidth;
        uint32_t x0, y0;
        TiffPixelRect rect;
    } cases[] = {
        {"rgb-tiled", rgbTiled, 0, {1, 2, 2}, 32, 32, 32, {3, 4, 5, 6}},
        {"rgb-tiled", rgbTiled, 1, {0, 1, 2}, 32, 0, 16, {31, 15, 1, 1}},
        {"rgb-tiled", rgbTiled, 1, {1, 0, 2}, 32, 32, 0, {0, 0, 32, 16}},
        {"grey16-stripped", greyStripped, 0, {0, 1, 1}, 40, 0, 16, {7, 2, 9, 5}},
        {"grey16-stripped", greyStripped, 0, {0, 0, 1}, 40, 0, 0, {39, 15, 1, 1}},
        {"grey16-tiled", greyTiled, 0, {2, 1, 3}, 16, 32, 16, {1, 1, 7, 13}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " directory " << c.directory << " tile " << c.place.column
                                        << "," << c.place.row);
        const TiffHandle tif = OpenTiff(Write(std::string(c.name) + ".tif", c.image));
        // Must come before the read, which works on the handle's current directory.
        CIA::TIFFSetDirectory(tif.get(), c.directory);
        // RGB at 8 bits gives 3 bytes, grey at 16 bits gives 2.
        const uint32_t bpp = c.image.samples * c.image.bits / 8;
        EXPECT_EQ(Part(tif.get(), c.place, c.tileWidth, bpp, c.rect), Expected(c.image, c.directory, c.x0, c.y0, c.rect));
    }
}

TEST_F(TiffTileRead, WithoutRoomOnlyTheSizeIsReported)
{
    const LibtiffImage image = TiledRgb(64, 48, 16, 16);
    const Bytes file = ReadFile(Write("rgb.tif", image));
    MemoryTiff tif(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    tif.reads.clear();
    // One byte less than the 4 * 2 * 3 = 24 needed. A null buffer and a too small one must behave
    // alike: the answer is true, Size holds the need and nothing is copied.
    Bytes out(23, 'x');
    for (unsigned char* arr : {static_cast<unsigned char*>(nullptr), reinterpret_cast<unsigned char*>(out.data())}) {
        CArrayStartAndSize<unsigned char> buf(arr, 23);
        EXPECT_TRUE(ReadTiffTilePart(tif.get(), {0, 0, 4}, 16, 3, {10, 2, 4, 2}, buf));
        EXPECT_EQ(buf.Size, 24u);
        CArrayStartAndSize<unsigned char> whole(arr, 23);
        EXPECT_TRUE(ReadWholeTiffTile(tif.get(), {0, 0, 4}, kNone, whole));
        EXPECT_EQ(whole.Size, 16u * 16 * 3);
    }
    // The sizes came without touching the pixel data, and the x bytes below show that the short
    // buffer was left alone.
    EXPECT_TRUE(tif.reads.empty());
    EXPECT_EQ(out, Bytes(23, 'x'));
}

TEST_F(TiffTileRead, PartsBeyondTheStoredBytesAreAssertions)
{
    RawTiffImage shortTile;
    shortTile.width = 8;
    shortTile.height = 8;
    shortTile.tileWidth = 8;
    shortTile.tileHeight = 8;
    shortTile.blocks = {Bytes(8 * 3 * 2, '\x05')};  // two rows stored of eight
    const TiffHandle tif = OpenTiff(WriteRaw("short.tif", shortTile));
    // Row 1 is the last one stored, bytes 24 to 47 of 48, so it must still be readable.
    EXPECT_EQ(Part(tif.get(), {0, 0, 1}, 8, 3, {0, 1, 8, 1}), Bytes(24, '\x05'));

    Bytes out(24, '\0');
    // The first asks for row 2, just past the stored bytes. The second crosses the right edge of
    // the 8-pixel tile and would end at byte 51. In the third, y + height wraps to 0 in 32 bits,
    // so a check done in that width would let it pass.
    const TiffPixelRect beyond[] = {{0, 2, 8, 1}, {7, 1, 2, 1}, {0, 0xFFFFFFFF, 1, 1}};
    for (const TiffPixelRect& rect : beyond) {
        CArrayStartAndSize<unsigned char> buf(reinterpret_cast<unsigned char*>(out.data()), 24);
        EXPECT_THROW(ReadTiffTilePart(tif.get(), {0, 0, 1}, 8, 3, rect, buf), const char*);
    }
    CArrayStartAndSize<unsigned char> buf(reinterpret_cast<unsigned char*>(out.data()), 24);
    // Column 1 does not exist in a grid that is one tile wide.
    EXPECT_THROW(ReadTiffTilePart(tif.get(), {1, 0, 1}, 8, 3, {0, 0, 1, 1}, buf), const char*);

    // A stored count beyond the file's end: refused before any allocation.
    for (const uint32_t tileWidth : {8u, 0u}) {
        RawTiffImage overlong = shortTile;
        overlong.tileWidth = tileWidth;
        // Width 8 gives a tile, width 0 a single strip, so both ways of looking up the stored
        // count are covered.
        overlong.tileHeight = tileWidth;
        // Row 7 ends at byte 192, well within this declared count, so only comparing the count
        // with the file's size can refuse it.
        overlong.byteCounts = {0x7FFFFFF0};
        const TiffHandle big = OpenTiff(WriteRaw("overlong.tif", overlong));
        CArrayStartAndSize<unsigned char> part(reinterpret_cast<unsigned char*>(out.data()), 24);
        EXPECT_THROW(ReadTiffTilePart(big.get(), {0, 0, 1}, 8, 3, {0, 7, 8, 1}, part), const char*);
    }
}

TEST_F(TiffTileRead, AStripTileIsTheStripAsStored)
{
    LibtiffImage image;
    // 48 rows in strips of 8 make six strips, numbered 0 to 5. A strip is addressed as column 0 of
    // a one-column grid, with its number as the row.
    image.rowsPerStrip = 8;
    for (const uint16_t compression : {COMPRESSION_NONE, COMPRESSION_LZW}) {
        SCOPED_TRACE(compression);
        image.compression = compression;
        const TiffHandle tif = OpenTiff(Write("strips.tif", image));
        const Bytes strip2 = LibtiffRawStrip(tif.get(), 2);
        EXPECT_EQ(Whole(tif.get(), {0, 2, 1}, kNone), strip2);
        // Pixels can be located by offset only when the strip is uncompressed; there, the part
        // covering a full strip must equal the strip.
        if (compression == COMPRESSION_NONE) {
            EXPECT_EQ(Part(tif.get(), {0, 2, 1}, image.width, 3, {0, 0, image.width, 8}), strip2);
        }

        // The buffer is as large as strip 2, so the throws come from the places and not from lack
        // of room: a column past the grid, the row after the last strip, and a negative row.
        Bytes out(strip2.size(), '\0');
        for (const TiffTilePlace place : {TiffTilePlace{1, 0, 1}, TiffTilePlace{0, 6, 1}, TiffTilePlace{0, -1, 1}}) {
            CArrayStartAndSize<unsigned char> buf(reinterpret_cast<unsigned char*>(out.data()),
                                                  static_cast<uint32_t>(out.size()));
            EXPECT_THROW(ReadWholeTiffTile(tif.get(), place, kNone, buf), const char*);
        }
    }
}

TEST_F(TiffTileRead, OldStyleJpegStripsComeAsStored)
{
    RawTiffImage image;
    image.width = 16;
    image.height = 16;
    image.rowsPerStrip = 8;
    image.compression = COMPRESSION_OJPEG;
    // The blocks differ in length and content, so a mixed-up strip or a wrong byte count shows.
    image.blocks = {Bytes("\xFF\xD8\x01\x02\x03\xFF\xD9", 7), Bytes("\xFF\xD8\x04\xFF\xD9", 5)};
    const TiffHandle tif = OpenTiff(WriteRaw("ojpeg-strips.tif", image));
    for (int32_t row = 0; row < 2; ++row) {
        EXPECT_EQ(Whole(tif.get(), {0, row, 1}, PixelFrameCompressionType::Jpeg), image.blocks[static_cast<size_t>(row)]);
    }
}

TEST_F(TiffTileRead, AWholeTileIsItsStoredBytes)
{
    const struct {
        const char* name;
        uint16_t compression;
        PixelFrameCompressionType::E type;
    } viaLibtiff[] = {
        {"none", COMPRESSION_NONE, kNone},
        {"lzw", COMPRESSION_LZW, kNone},
        {"deflate", COMPRESSION_ADOBE_DEFLATE, kNone},
    };
    for (const auto& c : viaLibtiff) {
        SCOPED_TRACE(c.name);
        const LibtiffImage image = TiledRgb(64, 48, 32, 16, c.compression);
        const TiffHandle tif = OpenTiff(Write(std::string(c.name) + ".tif", image));
        for (uint32_t tile = 0; tile < TIFFNumberOfTiles(tif.get()); ++tile) {
            // Tiles are numbered row by row with two per row: tile 5 is column 1, row 2.
            const TiffTilePlace place{static_cast<int32_t>(tile % 2), static_cast<int32_t>(tile / 2), 2};
            EXPECT_EQ(Whole(tif.get(), place, c.type), LibtiffRawTile(tif.get(), tile));
        }
    }

    // Codes libtiff does not write: blocks of their own lengths. libtiff has
    // no raw read of old-style JPEG, so those come as the stored blocks.
    for (const uint16_t compression : {6, 34712}) {
        SCOPED_TRACE(compression);
        RawTiffImage image;
        image.width = 32;
        image.height = 16;
        image.tileWidth = 16;
        image.tileHeight = 16;
        image.compression = compression;
        image.blocks = {Bytes("\xFF\xD8\x01\x02\x03\xFF\xD9", 7), Bytes("\xFF\xD8\x04\xFF\xD9", 5)};
        const TiffHandle tif = OpenTiff(WriteRaw("coded.tif", image));
        // The type is derived from the directory's own compression tag, so this mapping is tested
        // together with the read.
        const auto type = GetPixelFrameCompressionTypeOfCurrentTiffIfd(tif.get());
        for (int32_t col = 0; col < 2; ++col) {
            const Bytes whole = Whole(tif.get(), {col, 0, 2}, type);
            EXPECT_EQ(whole, image.blocks[static_cast<size_t>(col)]);
            if (compression != COMPRESSION_OJPEG) {
                EXPECT_EQ(whole, LibtiffRawTile(tif.get(), static_cast<uint32_t>(col)));
            }
        }
    }
}

// Part offsets assume that a pixel's samples lie side by side. With separate planes they sit in
// different strips, so the layout has to be refused before pixels are addressed.
TEST_F(TiffTileRead, SeparatePlanesAreRefused)
{
    LibtiffImage image;
    const TiffHandle contiguous = OpenTiff(Write("contig.tif", image));
    EXPECT_NO_THROW(vordal::cia::CheckTiffPixelsInterleaved(contiguous.get()));
    image.planar = PLANARCONFIG_SEPARATE;
    const TiffHandle separate = OpenTiff(Write("planar.tif", image));
    EXPECT_THROW(vordal::cia::CheckTiffPixelsInterleaved(separate.get()), const char*);
}

}  // namespace
