/*
 * Checks which bytes CTiffDeepZoomTile::PixelBuf delivers for tiles and strips, using libtiff's
 * raw and decoded reads or the fixture's pixel formula as reference. Each test writes a TIFF,
 * describes it to a FakeDoc through TiffImageSpec and puts a HeldTiffTile over the first frame and
 * an open handle. The description is not derived from the file, so both must come from the same
 * LibtiffImage to agree. MemoryTiff also records the reads, which lets one test pin down how much
 * of a tile is fetched.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CommonImageAccess/Coordinate/PixelRect.h"
#include "CommonImageAccess/Tiff/TiffDeepZoomTile.h"
#include "CommonImageAccess/Tiff/tiffio_CiaDebug.h"
#include "CommonImageAccess/fuzz/MemoryTiff.h"
#include "CommonImageAccess/tests/TiffFixtures.h"
#include "PyramidFixtures.h"
#include "tests/support/TempDir.h"

namespace {

using namespace vordal::test::tiff;
using fakefmt::FakeDoc;
using fakefmt::ImageSpec;
using vordal::cia::MemoryTiff;
using Bytes = std::string;

// A TIFF tile over a handle the test holds, counting how often the handle
// was asked for.
class HeldTiffTile : public CTiffDeepZoomTile {
public:
    // The handle is borrowed: the test keeps it open for as long as the tile is used. The base
    // constructor gets no handle, and a virtual call made there would not reach the override
    // below.
    HeldTiffTile(CFrame& frame, uint32_t col, uint32_t row, TIFF* tif) : CTiffDeepZoomTile(frame, col, row), tif_(tif)
    {
    }
    CDeepZoomTile* NextTileOnDisk() override { return nullptr; }
    TIFF* TiffFilePtr() override
    {
        ++handleRequests;
        return tif_;
    }
    // Grows with each TiffFilePtr call and is never reset, so a test's expected count covers all
    // reads through the tile so far.
    int handleRequests = 0;

protected:
    bool VordaPropset_init(const wchar_t*, AC_PARAM&, CVordaPropset&) override { return false; }

private:
    TIFF* tif_;
};

// The model of a TIFF-stored image: one level whose grid is the TIFF's
// tiles (or one column of strips), the tile size that of a TIFF tile (or
// strip), one channel of the fixture's pixel layout.
ImageSpec TiffImageSpec(const LibtiffImage& image, PixelFrameCompressionType::E compression)
{
    // A tile width of 0 stands for a stripped file, treated as tiles of full image width. Zero
    // rows per strip means one strip for the whole image.
    const bool tiled = image.tileWidth != 0;
    const uint32_t tileWidth = tiled ? image.tileWidth : image.width;
    const uint32_t tileHeight = tiled ? image.tileHeight : (image.rowsPerStrip == 0 ? image.height : image.rowsPerStrip);
    // Rounds up so that partial tiles at the edges count: 30 rows in strips of 16 give (30 + 15) /
    // 16 = 2 rows.
    const uint32_t cols = (image.width + tileWidth - 1) / tileWidth;
    const uint32_t rows = (image.height + tileHeight - 1) / tileHeight;
    ImageSpec spec = fakefmt::PyramidImage(image.width, image.height, {{cols, rows}});
    spec.tileWidth = tileWidth;
    spec.tileHeight = tileHeight;
    spec.channel.compression = compression;
    spec.channel.components = image.samples;
    spec.channel.bits = image.bits;
    spec.channel.maxUsedBits = image.bits;
    spec.channel.colorSpace = image.samples == 3 ? ColorSpaceType::StandardRgb : ColorSpaceType::GrayScale;
    return spec;
}

// The reference points into the document, which must therefore outlive the tile built on it.
CFrame& FirstFrame(FakeDoc& doc)
{
    return *doc.Image(0).Frames().begin()->second;
}

// The rectangle is a copy held for the duration of the call, so callers can pass a temporary. A
// rectangle of zeros asks for the whole tile.
Bytes Read(CDeepZoomTile& tile, CPixelRect rect)
{
    return ReadAtAskedSize([&](auto& buf) { return tile.PixelBuf(buf, rect); });
}

class TiffDeepZoomTile : public ::testing::Test {
protected:
    void SetUp() override
    {
        TIFFSetWarningHandler(nullptr);
        TIFFSetErrorHandler(nullptr);
    }
    Bytes File(const LibtiffImage& image)
    {
        WriteLibtiffImage(dir_ / "image.tif", image);
        return vordal::test::ReadFile(dir_ / "image.tif");
    }
    vordal::test::TempDir dir_;
};

TEST_F(TiffDeepZoomTile, APartOfARawTileIsOneRawReadUpToItsLastPixel)
{
    // Two tiles side by side, so column 1, row 0 is tile 1 in the file.
    const LibtiffImage image = TiledRgb(512, 256, 256, 256);
    const Bytes file = File(image);
    MemoryTiff tif(reinterpret_cast<const uint8_t*>(file.data()), file.size());
    const uint64_t tileStart = TIFFGetStrileOffset(tif.get(), 1);
    FakeDoc doc({TiffImageSpec(image, PixelFrameCompressionType::None)});
    HeldTiffTile tile(FirstFrame(doc), 1, 0, tif.get());
    // Opening the file and looking up the offset may have read already; only what PixelBuf reads
    // should be counted.
    tif.reads.clear();

    Bytes out(24, '\0');
    CArrayStartAndSize<unsigned char> buf(reinterpret_cast<unsigned char*>(out.data()), 24);
    CPixelRect rect(10, 20, 4, 2);
    ASSERT_TRUE(tile.PixelBuf(buf, rect));
    EXPECT_EQ(buf.Size, 24u);
    // A tile row takes 256 * 3 = 768 bytes. The part starts at 20 * 768 + 10 * 3 = 15390, its
    // second row at 16158, and that row's 12 bytes end at 16170. One read from the tile's start to
    // that point is expected, and nothing beyond.
    EXPECT_THAT(tif.reads, ::testing::ElementsAre(MemoryTiff::Read{tileStart, 16170}));
    // Comes after the check of the reads because it reads through the same handle.
    const Bytes stored = LibtiffRawTile(tif.get(), 1);
    EXPECT_EQ(out, stored.substr(15390, 12) + stored.substr(16158, 12));
    EXPECT_EQ(tile.handleRequests, 2);
}

TEST_F(TiffDeepZoomTile, WholeTilesAndStripsAsStored)
{
    // The 32 x 16 tiles form 2 columns and 3 rows, so column 1, row 2 is tile 2 * 2 + 1 = 5.
    // Strips form one column, so there the row is the index.
    const LibtiffImage tiled = TiledRgb(64, 48, 32, 16, COMPRESSION_LZW);
    const LibtiffImage stripped = StrippedGrey16(64, 48, 8);

    const struct {
        const char* name;
        LibtiffImage image;
        PixelFrameCompressionType::E compression;
        uint32_t col, row;
        // The LZW tile is described as None and is still expected as its stored, compressed bytes,
        // not decoded.
        uint32_t strile;
    } cases[] = {
        {"LZW tile", tiled, PixelFrameCompressionType::None, 1, 2, 5},
        {"raw strip", stripped, PixelFrameCompressionType::None, 0, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLibtiffImage(dir_ / "image.tif", c.image);
        const TiffHandle tif = OpenTiff(dir_ / "image.tif");
        FakeDoc doc({TiffImageSpec(c.image, c.compression)});
        HeldTiffTile tile(FirstFrame(doc), c.col, c.row, tif.get());
        const Bytes stored = TIFFIsTiled(tif.get()) ? LibtiffRawTile(tif.get(), c.strile)
                                                    : LibtiffRawStrip(tif.get(), c.strile);
        EXPECT_EQ(Read(tile, CPixelRect(0, 0, 0, 0)), stored);
        // A rectangle that spans the tile exactly counts as the whole tile, not as a part, which
        // matters for the LZW case.
        EXPECT_EQ(Read(tile, CPixelRect(0, 0, tile.PixelWidth(), tile.PixelHeight())), stored);
    }
}

TEST_F(TiffDeepZoomTile, PartsOfAStripAndStripsItDoesNotHave)
{
    const LibtiffImage image = StrippedGrey16(40, 30, 16);
    WriteLibtiffImage(dir_ / "grey.tif", image);
    const TiffHandle tif = OpenTiff(dir_ / "grey.tif");
    FakeDoc doc({TiffImageSpec(image, PixelFrameCompressionType::None)});

    HeldTiffTile second(FirstFrame(doc), 0, 1, tif.get());
    Bytes expected;
    // The second strip begins at image row 16, so row 2 of the strip is row 18 of the image. The
    // part covers x 7 to 15 and y 18 to 22.
    for (uint32_t y = 16 + 2; y < 16 + 2 + 5; ++y) {
        for (uint32_t x = 7; x < 7 + 9; ++x) {
            const uint16_t v = FixtureSample(image, x, y, 0, 0);
            // Low byte first: the first sample is 7 * 263 + 18 * 97 = 3587, or 0x0E03, stored as
            // 03 0E.
            expected += {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)};
        }
    }
    EXPECT_EQ(Read(second, CPixelRect(7, 2, 9, 5)), expected);

    Bytes out(1 << 12, '\0');
    CArrayStartAndSize<unsigned char> buf(reinterpret_cast<unsigned char*>(out.data()), 1 << 12);
    // Strips have column 0 only. The buffer's 4096 bytes exceed a strip's 40 * 16 * 2 = 1280, so a
    // short buffer cannot be the cause of the throw.
    HeldTiffTile column1(FirstFrame(doc), 1, 0, tif.get());
    EXPECT_THROW(column1.PixelBuf(buf), const char*);
}

TEST_F(TiffDeepZoomTile, AJpegStripBecomesAStandAloneStream)
{
    LibtiffImage image;
    image.width = 40;
    image.height = 300;
    image.compression = COMPRESSION_JPEG;
    WriteLibtiffImage(dir_ / "jpeg.tif", image);
    const TiffHandle tif = OpenTiff(dir_ / "jpeg.tif");
    FakeDoc doc({TiffImageSpec(image, PixelFrameCompressionType::Jpeg7)});
    HeldTiffTile tile(FirstFrame(doc), 0, 0, tif.get());

    const Bytes tables = LibtiffJpegTables(tif.get());
    const Bytes stream = Read(tile, CPixelRect(0, 0, 0, 0));
    // The tables are a JPEG stream of their own, closed by a two-byte end marker. That marker has
    // to go, or a decoder would stop before the image data. An APP14 segment of length 14 follows
    // in its place.
    EXPECT_EQ(stream.substr(0, tables.size() - 2), tables.substr(0, tables.size() - 2));
    EXPECT_EQ(stream.substr(tables.size() - 2, 4), Bytes("\xFF\xEE\x00\x0E", 4));
    std::vector<unsigned char> pixels(static_cast<size_t>(TIFFStripSize(tif.get())));
    TIFFReadEncodedStrip(tif.get(), 0, pixels.data(), static_cast<tmsize_t>(pixels.size()));
    // Compared with libtiff's decoding of the same strip, not with the fixture formula, because
    // JPEG is lossy.
    EXPECT_EQ(DecodeJpeg(stream), pixels);

    // Parts of compressed tiles are refused before anything is read.
    Bytes out(64, '\0');
    CArrayStartAndSize<unsigned char> buf(reinterpret_cast<unsigned char*>(out.data()), 64);
    CPixelRect part(0, 0, 4, 4);
    errno = 0;
    EXPECT_FALSE(tile.PixelBuf(buf, part));
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(tile.handleRequests, 4);
}

TEST_F(TiffDeepZoomTile, OnlyInterleavedPixelsOfSingleLevelImages)
{
    LibtiffImage image;
    image.planar = PLANARCONFIG_SEPARATE;
    WriteLibtiffImage(dir_ / "planar.tif", image);
    const TiffHandle tif = OpenTiff(dir_ / "planar.tif");
    FakeDoc doc({TiffImageSpec(image, PixelFrameCompressionType::None)});
    HeldTiffTile tile(FirstFrame(doc), 0, 0, tif.get());
    Bytes out(1 << 14, '\0');
    CArrayStartAndSize<unsigned char> buf(reinterpret_cast<unsigned char*>(out.data()), 1 << 14);
    // Separate planes are refused when pixels are asked for; the tile itself can still be
    // constructed.
    EXPECT_THROW(tile.PixelBuf(buf), const char*);

    ImageSpec twoLevels = TiffImageSpec(LibtiffImage{}, PixelFrameCompressionType::None);
    twoLevels.levels = {true, true};
    twoLevels.levelGrids = {{1, 1}, {1, 1}};
    FakeDoc pyramid({twoLevels});
    // Here the constructor already throws. It judges the frame's levels, so the planar handle
    // passed along plays no part.
    EXPECT_THROW(HeldTiffTile(FirstFrame(pyramid), 0, 0, tif.get()), const char*);
}

}  // namespace
