// The bytes of a tile of a tile-data file: whole tiles as stored and rows
// of rectangles of raw tiles, with the two-call size protocol.
#include <tiffio.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

#include "TifffileWriter.h"
#include "ZygTileStack.h"
#include "CommonImageAccess/Coordinate/PixelRect.h"
#include "ZygLoader/TileFile/KuvFile.h"
#include "ZygLoader/fuzz/GreyPixelStack.h"
#include "ZygLoader/ZygFrame.h"

using namespace vordal::zygtest;

namespace {

using GreyStack = vordal::zyg::GreyPixelStack;

// Outcome of one PixelBuf call. size is what the call left in the view, while bytes is the whole
// buffer at the offered capacity, so after a call with room to spare only the first size bytes are
// the result.
struct Read {
    bool ok;
    int error;
    uint32_t size;
    std::string bytes;
};

// The tile at (col, row, level) of plane 0.
CDeepZoomTile& TileAt(CZygMultiDimImage& stack, int32_t col, int32_t row, uint32_t level = 0)
{
    return *stack.Frames().at(CFrameIdx(0, 0, 0, 0))->DeepZoomTiles().at(CDeepZoomTileIdx(col, row, level));
}

// One call with a buffer of `capacity` bytes (none for nullopt), filled
// with 0xAA beforehand.
Read ReadTile(CDeepZoomTile& tile, std::optional<uint32_t> capacity, CPixelRect rect = CPixelRect(0, 0, 0, 0))
{
    std::string buffer(capacity.value_or(0), '\xAA');
    // The view's Size goes in as the capacity and comes back as the size needed; a null pointer
    // with size 0 is the pure size query.
    CArrayStartAndSize<unsigned char> view(capacity ? reinterpret_cast<unsigned char*>(buffer.data()) : nullptr,
                                           capacity.value_or(0));
    // Cleared so that an error left by an earlier call is not taken for this one's. The braced
    // return reads errno before it copies the buffer, since that copy allocates and could change
    // it.
    errno = 0;
    const bool ok = tile.PixelBuf(view, rect);
    return {ok, errno, view.Size, buffer};
}

// Rows of width bytes from a patterned block at the given offsets.
std::string PatternRows(uint32_t block, uint32_t blockBytes, const std::vector<size_t>& offsets, size_t width)
{
    // Offsets and width count bytes, not pixels. Offsets {33, 49} with width 4 give bytes 33 to 36
    // followed by 49 to 52, without any gap between the rows.
    const std::string pattern = TilePattern(block, blockBytes);
    std::string out;
    for (const size_t offset : offsets) {
        out += pattern.substr(offset, width);
    }
    return out;
}

// Plane 0 and 1 at level 0, one tile each.
KuvFileContent OneTilePerPlane(uint32_t blockBytes, uint32_t compression = 0)
{
    KuvFileContent content = KuvTiles({{0, 0, 0, 0}, {0, 0, 1, 0}}, blockBytes);
    content.compressionFormat = compression;
    return content;
}

// 131072 bytes: 256 rows of 512 bytes at 2 bytes per pixel.
constexpr uint32_t kRawTileBytes = 256 * 256 * 2;

}  // namespace

// A buffer that is too small is not an error: the call succeeds, reports 5000 and writes nothing.
// Callers therefore have to compare sizes and cannot rely on the return value alone.
TEST(ZygTileRead, KuvWholeTileSizeProtocol)
{
    auto fixture = TileStack::Kuv(OneTilePerPlane(5000));
    CDeepZoomTile& tile = TileAt(**fixture, 0, 0);
    const Read none = ReadTile(tile, std::nullopt);
    EXPECT_TRUE(none.ok);
    EXPECT_EQ(none.size, 5000u);
    const Read small = ReadTile(tile, 4999);
    EXPECT_TRUE(small.ok);
    EXPECT_EQ(small.size, 5000u);
    // One byte short, and still every byte keeps its fill: there is no partial copy.
    EXPECT_EQ(small.bytes, std::string(4999, '\xAA'));
    const Read whole = ReadTile(tile, 5000);
    EXPECT_TRUE(whole.ok);
    EXPECT_EQ(whole.bytes, TilePattern(0, 5000));
}

TEST(ZygTileRead, KuvRectangles)
{
    struct Case {
        const char* name;
        uint32_t blockBytes;
        uint32_t compression;
        uint32_t bpp;
        CPixelRect rect;
        bool ok;
        int error;
        std::string expected;  // for a successful read
    };
    // In the first case row 20 starts at 20 * 512 = 10240 and column 10 adds 20 bytes, giving
    // 10260; the next rows follow 512 bytes apart, each 4 * 2 = 8 bytes wide. With a block of only
    // 5000 bytes the same rectangle lies past the end, hence ENOEXEC. The full 256 x 256 rectangle
    // works even for compression 2, because it asks for the stored block and needs no pixel
    // positions.
    const Case cases[] = {
        {"raw 2-byte rectangle (10, 20, 4, 3)", kRawTileBytes, 0, 2, CPixelRect(10, 20, 4, 3), true, 0,
         PatternRows(0, kRawTileBytes, {10260, 10772, 11284}, 8)},
        {"(0, 0, w, h) is the whole block", 5000, 2, 2, CPixelRect(0, 0, 256, 256), true, 0, TilePattern(0, 5000)},
        {"part of a JPEG tile", 5000, 2, 2, CPixelRect(0, 0, 16, 16), false, EINVAL, ""},
        {"rows beyond the block", 5000, 0, 2, CPixelRect(10, 20, 4, 3), false, ENOEXEC, ""},
        {"pixel size not known", kRawTileBytes, 0, 0, CPixelRect(10, 20, 4, 3), false, ENOPKG, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fixture = TileStack::Kuv(OneTilePerPlane(c.blockBytes, c.compression));
        // The grey stack supplies the pixel size the case asks for. The fixture owns it, and tiles
        // must be taken from it and not from the document's own stack.
        GreyStack& stack = fixture->UseOwn<GreyStack>(c.bpp);
        CPixelRect rect = c.rect;
        // Refusals are expected from the size query already, before any buffer is offered, so
        // failing cases end here.
        const Read sized = ReadTile(TileAt(stack, 0, 0), std::nullopt, rect);
        EXPECT_EQ(sized.ok, c.ok);
        if (!c.ok) {
            EXPECT_EQ(sized.error, c.error);
            continue;
        }
        EXPECT_EQ(sized.size, c.expected.size());
        const Read read = ReadTile(TileAt(stack, 0, 0), sized.size, rect);
        EXPECT_TRUE(read.ok);
        EXPECT_EQ(read.bytes, c.expected);
    }
}

TEST(ZygTileRead, KuvBlockInsideTheHeader)
{
    KuvFileContent content = OneTilePerPlane(16);
    // Offset 0 points the entry at the start of the file. The buffer holds the full 16 bytes, so
    // the failure comes from the block's place and not from its size.
    content.entries[0].blockOffset = 0;
    auto fixture = TileStack::Kuv(content);
    const Read read = ReadTile(TileAt(**fixture, 0, 0), 16);
    EXPECT_FALSE(read.ok);
    EXPECT_EQ(read.error, ENOEXEC);
}

namespace {

// What libtiff reads of one directory of a file.
struct LibtiffView {
    // Opens its own handle on the file, so selecting a directory here does not move the one the
    // document under test has selected. The destructor closes the handle.
    LibtiffView(const std::filesystem::path& file, tdir_t directory) : tif(TIFFOpen(file.c_str(), "r"))
    {
        EXPECT_NE(tif, nullptr);
        EXPECT_TRUE(TIFFSetDirectory(tif, directory));
    }
    ~LibtiffView() { TIFFClose(tif); }
    // The strip's bytes as stored, without decoding; the buffer is sized by the strip's stored
    // byte count.
    std::string RawStrip(tstrip_t strip)
    {
        std::string out(static_cast<size_t>(TIFFRawStripSize(tif, strip)), '\0');
        TIFFReadRawStrip(tif, strip, out.data(), static_cast<tmsize_t>(out.size()));
        return out;
    }
    std::string RawTile(ttile_t tile)
    {
        std::string out(static_cast<size_t>(TIFFGetStrileByteCount(tif, tile)), '\0');
        TIFFReadRawTile(tif, tile, out.data(), static_cast<tmsize_t>(out.size()));
        return out;
    }
    // One decoded image row of sample 0, counted from the top of the image and not of a strip.
    std::string Scanline(uint32_t row)
    {
        std::string out(static_cast<size_t>(TIFFScanlineSize(tif)), '\0');
        EXPECT_EQ(TIFFReadScanline(tif, out.data(), row, 0), 1);
        return out;
    }
    // x and y are pixel positions in the image, not tile numbers. The buffer has the decoded tile
    // size, which can differ from the stored byte count.
    std::string DecodedTile(uint32_t x, uint32_t y)
    {
        std::string out(static_cast<size_t>(TIFFTileSize(tif)), '\0');
        TIFFReadTile(tif, out.data(), x, y, 0, 0);
        return out;
    }
    TIFF* tif;
};

// Works on a copy, so a directory written as a brace list can be passed in place.
OmeTiffDirectory Patterned(OmeTiffDirectory d)
{
    d.patterned = true;
    return d;
}

}  // namespace

TEST(ZygTileRead, OmeTiffWholeTiles)
{
    struct Case {
        const char* name;
        OmeTiffDirectory directory;
        int32_t col;
        int32_t row;
        // The strip or tile read, and the strip whose size is needed.
        uint32_t strile;
        // The reported size is at least that of this strip. For the short last strip it is the
        // strip before it, 2 for strip 3; nullopt marks a tiled file, where the decoded tile size
        // takes that part.
        std::optional<uint32_t> sizeStrip;
    };
    const Case cases[] = {
        // 40 rows in strips of 12: the last one holds 4 rows.
        {"stripped, row 3 of 4", {64, 40, std::nullopt, 12}, 0, 3, 3, 2},
        {"one strip", {64, 8, std::nullopt, 8}, 0, 0, 0, 0},
        {"tiled, 5 columns, tile (2, 1)", {80, 32, 16}, 2, 1, 7, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fixture = TileStack::Ome({Patterned(c.directory)}, std::nullopt,
                                      TileStackSpec{c.directory.width, c.directory.length, {}, {0, 1}});
        CDeepZoomTile& tile = TileAt(**fixture, c.col, c.row);
        LibtiffView libtiff(fixture->Folder() / "frame_t.tif", 0);
        const Read sized = ReadTile(tile, std::nullopt);
        ASSERT_TRUE(sized.ok);
        std::string expected;
        if (c.sizeStrip) {
            expected = libtiff.RawStrip(c.strile);
            const size_t needed = std::max<size_t>(static_cast<size_t>(TIFFRawStripSize(libtiff.tif, *c.sizeStrip)),
                                                   expected.size());
            // Strip 3 stores 4 * 64 = 256 bytes but strip 2 stores 12 * 64 = 768, so 512 zeros
            // must follow. As ReadTile fills the buffer with 0xAA, a match shows that the call
            // itself clears the tail.
            expected.resize(needed, '\0');
        } else {
            // Tiles are numbered row by row: with 80 / 16 = 5 columns, tile (2, 1) is 1 * 5 + 2 =
            // 7.
            expected = libtiff.RawTile(c.strile);
            expected.resize(std::max<size_t>(static_cast<size_t>(TIFFTileSize(libtiff.tif)), expected.size()), '\0');
        }
        EXPECT_EQ(sized.size, expected.size());
        const Read read = ReadTile(tile, sized.size);
        EXPECT_TRUE(read.ok);
        EXPECT_EQ(read.bytes, expected);
    }
}

TEST(ZygTileRead, OmeTiffRectangleEqualsDecodedPixels)
{
    const OmeTiffDirectory directory = Patterned({80, 32, 16});
    auto fixture = TileStack::Ome({directory}, std::nullopt, TileStackSpec{80, 32, {}, {0, 1}});
    GreyStack& stack = fixture->UseOwn<GreyStack>(1);
    LibtiffView libtiff(fixture->Folder() / "frame_t.tif", 0);
    // Tile (2, 1) starts at pixel (32, 16). The rectangle counts from the tile's own corner, so
    // its first row is at byte 2 * 16 + 3 = 35, and four rows of 5 bytes make 20.
    const std::string decoded = libtiff.DecodedTile(32, 16);
    std::string expected;
    for (uint32_t y = 2; y < 6; ++y) {
        expected += decoded.substr(y * 16 + 3, 5);
    }
    const Read read = ReadTile(TileAt(stack, 2, 1), 20, CPixelRect(3, 2, 5, 4));
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.size, 20u);
    EXPECT_EQ(read.bytes, expected);
}

TEST(ZygTileRead, OmeTiffStoredTileLongerThanDecoded)
{
    // One 16 x 16 tile of 256 bytes, 1 byte per pixel, stored longer: the
    // whole stored tile is handed out, not cut to the decoded size. Tiles
    // the file cannot back are refused (TileDeclaredSizeTests).
    constexpr uint32_t kStoredLonger = 300;
    for (CPixelRect rect : {CPixelRect(0, 0, 0, 0), CPixelRect(1, 2, 4, 3)}) {
        SCOPED_TRACE(rect.Width());
        auto fixture = TileStack::Ome({Patterned({16, 16, 16})}, std::nullopt, TileStackSpec{16, 16, {}, {0, 1}});
        // The document is let go before its file changes, and opened again afterwards so that it
        // sees the new byte count. UseOwn has to come after Reopen: it builds on the open
        // document, and opening points the fixture back at the document's own stack.
        fixture->opened.doc.reset();
        const auto file = fixture->Folder() / "frame_t.tif";
        ASSERT_TRUE(PatchTiffLong(file, 0, TIFFTAG_TILEBYTECOUNTS, kStoredLonger));
        fixture->Reopen();
        GreyStack& stack = fixture->UseOwn<GreyStack>(1);
        const Read sized = ReadTile(TileAt(stack, 0, 0), std::nullopt, rect);
        ASSERT_TRUE(sized.ok);
        const Read read = ReadTile(TileAt(stack, 0, 0), sized.size, rect);
        EXPECT_TRUE(read.ok);
        if (rect.Width() == 0) {
            LibtiffView libtiff(file, 0);
            EXPECT_EQ(sized.size, kStoredLonger);
            EXPECT_EQ(read.bytes, libtiff.RawTile(0));
        } else {
            // The extra stored bytes do not shift the rectangle: rows still lie 16 bytes apart,
            // starting at 2 * 16 + 1 = 33.
            EXPECT_EQ(read.bytes, PatternRows(0, 256, {2 * 16 + 1, 3 * 16 + 1, 4 * 16 + 1}, 4));
        }
    }
}

TEST(ZygTileRead, TiffStoredTilesAreReadFromTheirOwnDirectory)
{
    // Plane 0 patterned, plane 1 zero: the first read of a fresh document,
    // whole or a rectangle, is of the tile's own directory, although what
    // it first works out (grid, pixel format) selects other directories.
    const std::string rectangleOfPlane0 = PatternRows(0, 256, {2 * 16 + 1, 3 * 16 + 1, 4 * 16 + 1}, 4);
    for (const CPixelRect& rect : {CPixelRect(0, 0, 0, 0), CPixelRect(1, 2, 4, 3)}) {
        SCOPED_TRACE(rect.Width());
        auto fixture =
            TileStack::Tiff({Patterned({16, 16, 16}), OmeTiffDirectory(16, 16, 16)}, TileStackSpec{16, 16, {}, {0, 1}});
        // Both planes are read from the same document, so the second read must also move on from
        // the directory the first one used.
        for (const uint32_t plane : {0u, 1u}) {
            SCOPED_TRACE(plane);
            CDeepZoomTile& tile =
                *(*fixture)->Frames().at(CFrameIdx(plane, 0, 0, 0))->DeepZoomTiles().at(CDeepZoomTileIdx(0, 0, 0));
            const Read read = ReadTile(tile, 256, rect);
            ASSERT_TRUE(read.ok);
            LibtiffView libtiff(fixture->file, static_cast<tdir_t>(plane));
            const std::string stored = libtiff.RawTile(0);
            if (rect.Width() == 0) {
                EXPECT_EQ(read.bytes, stored);
            } else {
                // The buffer has room for a whole tile of 256 bytes, but the rectangle fills only
                // 4 * 3 = 12, so the bytes are cut to the reported size before comparing.
                EXPECT_EQ(read.bytes.substr(0, read.size), plane == 0 ? rectangleOfPlane0 : std::string(12, '\0'));
            }
        }
    }
}

// A rectangle of the image cut from the strips it crosses, each strip's
// rows placed at the tile's own pixel position, as a host puts tiles
// together; 32 rows in strips of 12 leave a last strip of 8.
TEST(ZygTileRead, OmeTiffRectangleAcrossUnevenStrips)
{
    constexpr uint32_t kWidth = 20;
    constexpr uint32_t kLength = 32;
    constexpr uint32_t kStrips = 3;
    auto fixture = TileStack::Ome({Patterned({kWidth, kLength, std::nullopt, 12})}, std::nullopt,
                                  TileStackSpec{kWidth, kLength, {}, {0, 1}});
    GreyStack& stack = fixture->UseOwn<GreyStack>(1);
    LibtiffView libtiff(fixture->Folder() / "frame_t.tif", 0);
    struct Case {
        const char* name;
        uint32_t x, y, width, height;
    };
    // The first case takes rows 9 to 11 from strip 0 and 12 to 14 from strip 1; the second takes
    // rows 20 to 23 from strip 1 and 24 to 31 from the short strip 2.
    const Case cases[] = {
        {"strips 0 and 1", 3, 9, 7, 6},
        {"strips 1 and 2, to the last row", 0, 20, kWidth, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string expected;
        for (uint32_t y = c.y; y < c.y + c.height; ++y) {
            expected += libtiff.Scanline(y).substr(c.x, c.width);
        }
        std::string composed;
        for (uint32_t strip = 0; strip < kStrips; ++strip) {
            CDeepZoomTile& tile = TileAt(stack, 0, static_cast<int32_t>(strip));
            const uint32_t top = tile.PixelY();
            // Clips the wanted rows to this strip, in image rows. In the first case strip 1 starts
            // at row 12, giving 12 to 15 with the end excluded.
            const uint32_t from = std::max(c.y, top);
            const uint32_t to = std::min(c.y + c.height, top + tile.PixelHeight());
            // Strip 2 in the first case gives from 24 and to 15. Without this skip the unsigned
            // difference to - from would wrap to a huge height.
            if (from >= to) {
                continue;
            }
            // The rectangle's top is made relative to the strip, and the capacity is exact at 1
            // byte per pixel. Going through the strips from top to bottom keeps the joined rows in
            // image order.
            const Read read = ReadTile(tile, c.width * (to - from), CPixelRect(c.x, from - top, c.width, to - from));
            EXPECT_TRUE(read.ok);
            composed += read.bytes;
        }
        EXPECT_EQ(composed, expected);
    }
}

namespace {

constexpr uint32_t kRgbWidth = 600;
constexpr uint32_t kRgbLength = 400;
constexpr uint32_t kRgbLevels = 3;
constexpr uint32_t kRgbTile = 256;

// Levels halving from 600 x 400, each one directory of one RGB plane whose
// tiles differ from those of every other directory.
bool WriteRgbPyramidWithLibtiff(const std::filesystem::path& file, const std::string& description)
{
    // Level 0 has the most tiles, 3 x 2 = 6, so first patterns of 0, 100 and 200 leave ample
    // distance between levels.
    constexpr uint32_t kPatternsPerLevel = 100;
    std::vector<OmeTiffDirectory> directories;
    for (uint32_t level = 0; level < kRgbLevels; ++level) {
        OmeTiffDirectory d(kRgbWidth >> level, kRgbLength >> level, kRgbTile);
        d.samplesPerPixel = 3;
        d.photometric = PHOTOMETRIC_RGB;
        d.patterned = true;
        d.firstPattern = level * kPatternsPerLevel;
        directories.push_back(d);
    }
    return WriteOmeTiff(file, directories, description);
}

}  // namespace

// RGB stored as common writers do: one "OME:Plane" per level with
// SamplesPerPixel 3, so the plane step does not divide the plane count.
// Every level reads the tiles of its own directory.
TEST(ZygTileRead, RgbPyramidLevelsReadTheirOwnDirectories)
{
    const OmeLevel rgb{{OmePlane{{{"TheC", "0"}}}}, "3"};
    const std::string xml = OmeXml({rgb, rgb, rgb});
    struct Writer {
        const char* name;
        bool isTifffile;
        std::function<bool(const std::filesystem::path&)> write;
    };
    const Writer writers[] = {
        {"libtiff", false, [&](const std::filesystem::path& file) { return WriteRgbPyramidWithLibtiff(file, xml); }},
        {"tifffile", true,
         [&](const std::filesystem::path& file) {
             return WriteTifffilePyramid(file, xml, {kRgbWidth, kRgbLength, kRgbLevels, 1, 3});
         }},
    };
    for (const Writer& w : writers) {
        SCOPED_TRACE(w.name);
        // The skip leaves the whole test, not just this round, so the libtiff writer stands first
        // in the list and has been checked by then.
        if (w.isTifffile && !TifffileAvailable()) {
            GTEST_SKIP() << "python3-tifffile is not installed (scripts/setup installs it)";
        }
        auto fixture = TileStack::OmeWrittenBy(w.write, TileStackSpec{kRgbWidth, kRgbLength, {}, {0, 1}});
        CZygMultiDimImage& stack = **fixture;
        ASSERT_EQ(stack.DeepZoomPyramidLevels().size(), kRgbLevels);
        for (const CKuvTile* record : stack.KuvFile()->KuvTiles()) {
            // With one directory per level, the directory number has to equal the pyramid index.
            EXPECT_EQ(record->TiffIFD, record->Idx.PIdx);
        }
        for (uint32_t level = 0; level < kRgbLevels; ++level) {
            LibtiffView libtiff(fixture->Folder() / "frame_t.tif", static_cast<tdir_t>(level));
            uint16_t samples = 0;
            TIFFGetField(libtiff.tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
            EXPECT_EQ(samples, 3);
            // Rounded up to count the partly filled last column: widths 600, 300 and 150 give 3, 2
            // and 1 columns. Tile 4 of level 0 is then column 1, row 1.
            const uint32_t columns = ((kRgbWidth >> level) + kRgbTile - 1) / kRgbTile;
            for (ttile_t t = 0; t < TIFFNumberOfTiles(libtiff.tif); ++t) {
                SCOPED_TRACE("level " + std::to_string(level) + ", tile " + std::to_string(t));
                CDeepZoomTile& tile = TileAt(stack, static_cast<int32_t>(t % columns),
                                             static_cast<int32_t>(t / columns), level);
                const Read sized = ReadTile(tile, std::nullopt);
                ASSERT_TRUE(sized.ok);
                const Read read = ReadTile(tile, sized.size);
                EXPECT_TRUE(read.ok);
                EXPECT_EQ(read.bytes, libtiff.RawTile(t));
            }
        }
    }
}
