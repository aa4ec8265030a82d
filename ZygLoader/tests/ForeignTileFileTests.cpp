// OME-TIFF tile files as other writers lay them out, written by tifffile:
// RGB with its sample planes stored apart, 16-bit samples stored
// big-endian, and JPEG directories that each carry their own tables. Every
// image reads as tifffile decodes it (for the controls: as libtiff stores
// it), or is refused as not supported (AC_RESULT_DATA_NOT_SUPPORTED, which
// the public interface answers as 21), and each image's JPEG tables are
// those of its own directory.
#include <tiffio.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Accessor/AccessorInterface.h"
#include "CommonImageAccess/Frame/Frame.h"
#include "CommonImageAccess/Pixel/PixelFormat.h"
#include "CommonUtil/Logging.h"
#include "TifffileWriter.h"
#include "ZygTileStack.h"

using namespace vordal::zygtest;

namespace {

constexpr uint32_t kSide = 256;
constexpr uint32_t kJpegSide = 16;
// Qualities of the JPEG directories, in file order: level 0 Z 0 and Z 1,
// then level 1 Z 0 and Z 1.
constexpr int kJpegQualities[] = {30, 90, 50, 70};

// What libtiff reads of a directory of a file.
class Libtiff {
public:
    Libtiff(const std::filesystem::path& file, tdir_t directory) : tif_(TIFFOpen(file.c_str(), "r"))
    {
        EXPECT_NE(tif_, nullptr) << file;
        EXPECT_TRUE(tif_ != nullptr && TIFFSetDirectory(tif_, directory));
    }
    ~Libtiff() { TIFFClose(tif_); }
    Libtiff(const Libtiff&) = delete;
    Libtiff& operator=(const Libtiff&) = delete;

    std::string RawTile(ttile_t tile)
    {
        std::string out(static_cast<size_t>(TIFFGetStrileByteCount(tif_, tile)), '\0');
        TIFFReadRawTile(tif_, tile, out.data(), static_cast<tmsize_t>(out.size()));
        return out;
    }
    std::string JpegTables()
    {
        uint32_t count = 0;
        void* data = nullptr;
        return TIFFGetField(tif_, TIFFTAG_JPEGTABLES, &count, &data) != 0
                   ? std::string(static_cast<const char*>(data), count)
                   : std::string();
    }

private:
    TIFF* tif_;
};

// libtiff's abbreviated stream of one 16 x 16 grey tile at each quality, and
// its tables, as N.tile and N.tables in folder.
bool WriteJpegStreams(const std::filesystem::path& folder)
{
    const std::filesystem::path scratch = folder / "scratch.tif";
    for (size_t n = 0; n < std::size(kJpegQualities); ++n) {
        OmeTiffDirectory tile(kJpegSide, kJpegSide, kJpegSide);
        tile.compression = COMPRESSION_JPEG;
        tile.jpegQuality = kJpegQualities[n];
        tile.patterned = true;
        tile.firstPattern = static_cast<uint32_t>(n);
        if (!WriteOmeTiff(scratch, {tile}, std::nullopt)) {
            return false;
        }
        Libtiff stored(scratch, 0);
        vordal::test::WriteFile(folder / (std::to_string(n) + ".tile"), stored.RawTile(0));
        vordal::test::WriteFile(folder / (std::to_string(n) + ".tables"), stored.JpegTables());
    }
    return true;
}

// tifffile leaves SampleFormat to its default; other writers store 1
// (unsigned), which lets the bit count be measured. libtiff rewrites the
// directory with it; tiles and byte order stay tifffile's.
bool StoreUnsignedSampleFormat(const std::filesystem::path& file)
{
    TIFF* tif = TIFFOpen(file.c_str(), "r+");
    if (tif == nullptr) {
        return false;
    }
    bool stored = true;
    const tdir_t directories = TIFFNumberOfDirectories(tif);
    for (tdir_t d = 0; d < directories && stored; ++d) {
        stored = TIFFSetDirectory(tif, d) != 0 && TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_UINT) != 0 &&
                 TIFFRewriteDirectory(tif) != 0;
    }
    TIFFClose(tif);
    return stored;
}

// Rows y .. y + height - 1, columns x .. x + width - 1 of a 256-pixel-wide
// tile of bpp bytes per pixel.
std::string RowsOf(const std::string& pixels, uint32_t bpp, const CMN_RECT& r)
{
    std::string rows;
    for (uint64_t y = r.y; y < r.y + r.height; ++y) {
        rows += pixels.substr((y * kSide + r.x) * bpp, uint64_t{r.width} * bpp);
    }
    return rows;
}

// Where two byte strings part: "" when equal, else the sizes or the first
// differing offset (the bytes themselves are too many to print).
std::string Difference(const std::string& got, const std::string& expected)
{
    if (got.size() != expected.size()) {
        return "size " + std::to_string(got.size()) + ", expected " + std::to_string(expected.size());
    }
    const auto parted = std::mismatch(got.begin(), got.end(), expected.begin());
    return parted.first == got.end() ? "" : "first difference at byte " + std::to_string(parted.first - got.begin());
}

struct Body {
    AC_Result result;
    uint64_t size;
    std::string bytes;
};

// A size query, then the read when it succeeded.
Body ReadBody(CDeepZoomTile& tile, CMN_RECT rect)
{
    Body body{AC_RESULT_SUCCESS, 0, {}};
    body.result = _AC_GetImageBody(&tile, &rect, nullptr, 0, &body.size);
    if (body.result == AC_RESULT_SUCCESS) {
        body.bytes.assign(body.size, '\x5A');
        body.result = _AC_GetImageBody(&tile, &rect, reinterpret_cast<uint8_t*>(body.bytes.data()), body.size,
                                       &body.size);
    }
    return body;
}

// The bytes behind "bufPtr" of the image's "JpegTables" set.
std::string AskedJpegTables(CDeepZoomTile& tile)
{
    AC_HPROPERTY set = nullptr;
    EXPECT_EQ(_AC_GetFrameProperty(&tile, L"JpegTables", nullptr, &set), AC_RESULT_SUCCESS) << ErrMsg;
    AC_VALUE size{};
    AC_VALUE bytes{};
    int count = 1;
    if (set == nullptr || _AC_GetPropertyValue(set, L"bufSize", &size, 1, &count) != AC_RESULT_SUCCESS ||
        _AC_GetPropertyValue(set, L"bufPtr", &bytes, 1, &count) != AC_RESULT_SUCCESS ||
        bytes.value.pszString == nullptr || size.value.nInteger < 0) {
        return "no tables";
    }
    // Bytes, NULs included, behind a text-typed pointer.
    return std::string(reinterpret_cast<const char*>(bytes.value.pszString), static_cast<size_t>(size.value.nInteger));
}

CDeepZoomTile& TileOf(CZygMultiDimImage& stack, uint32_t z, uint32_t level)
{
    return *stack.Frames().at(CFrameIdx(z, 0, 0, 0))->DeepZoomTiles().at(CDeepZoomTileIdx(0, 0, level));
}

enum class TileOutcome { Pixels, NotSupported, OwnJpegTables };

}  // namespace

TEST(ForeignTileFile, LayoutsOfOtherWritersReadAsDecodedOrAreRefused)
{
    if (!TifffileAvailable()) {
        GTEST_SKIP() << "python3-tifffile is not installed (scripts/setup installs it)";
    }
    // Z 0 and 1, one directory each; RGB counts a plane per sample.
    const OmeLevel twoPlanes{{OmePlane{{{"TheZ", "0"}}}, OmePlane{{{"TheZ", "1"}}}}, "1"};
    std::vector<OmePlane> rgbPlanes;
    for (const char* z : {"0", "1"}) {
        for (const char* channel : {"0", "1", "2"}) {
            rgbPlanes.push_back(OmePlane{{{"TheZ", z}, {"TheC", channel}}});
        }
    }
    const OmeLevel rgbTwoPlanes{rgbPlanes, "3"};
    struct Case {
        const char* layout;
        std::string description;
        TileOutcome outcome;
        uint32_t bytesPerPixel;
        // "ChannelInfo" "bitCount".
        uint32_t bitCount;
        // The bytes libtiff stores are the pixels (uncompressed, host order,
        // samples of a pixel together).
        bool storedArePixels;
        // Made of libtiff's JPEG streams: 16 x 16 tiles, read only whole.
        bool jpegStreams = false;
    };
    const Case cases[] = {
        {"rgb8-contig", OmeXml({rgbTwoPlanes}), TileOutcome::Pixels, 3, 8, true},
        {"rgb8-planar", OmeXml({rgbTwoPlanes}), TileOutcome::Pixels, 3, 8, false},
        {"rgb8-planar-strips", OmeXml({rgbTwoPlanes}), TileOutcome::NotSupported, 3, 0, false},
        {"grey16-le", OmeXml({twoPlanes}), TileOutcome::Pixels, 2, 12, true},
        {"grey16-be", OmeXml({twoPlanes}), TileOutcome::Pixels, 2, 12, false},
        {"rgb16-planar-be", OmeXml({rgbTwoPlanes}), TileOutcome::Pixels, 6, 16, false},
        {"jpeg-planar-rgb", OmeXml({rgbTwoPlanes}), TileOutcome::NotSupported, 3, 0, false, true},
        {"jpeg", OmeXml({twoPlanes, twoPlanes}), TileOutcome::OwnJpegTables, 1, 0, false, true},
    };
    const CMN_RECT rects[] = {{0, 0, 0, 0}, {0, 0, 2, 1}, {0, 200, 1, 1}, {10, 20, 4, 3}, {250, 255, 6, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layout);
        const bool jpeg = c.jpegStreams;
        const uint32_t side = jpeg ? kJpegSide : kSide;
        std::filesystem::path written;
        auto fixture = TileStack::OmeWrittenBy(
            [&](const std::filesystem::path& file) {
                written = file;
                if (jpeg && !WriteJpegStreams(file.parent_path())) {
                    return false;
                }
                return WriteTifffileTiles(file, c.description, c.layout, file.parent_path()) &&
                       (jpeg || StoreUnsignedSampleFormat(file));
            },
            TileStackSpec{side, side, {}, {0, 1}});
        ASSERT_NE(fixture->stack, nullptr);
        CZygMultiDimImage& stack = **fixture;

        if (c.outcome == TileOutcome::OwnJpegTables) {
            // Asked before any body, level 1 first: no directory selected
            // earlier decides the answer.
            for (const uint32_t level : {1u, 0u}) {
                for (const uint32_t z : {1u, 0u}) {
                    SCOPED_TRACE("Z " + std::to_string(z) + ", level " + std::to_string(level));
                    const auto directory = static_cast<tdir_t>(level * 2 + z);
                    const std::string tables = Libtiff(written, directory).JpegTables();
                    ASSERT_GT(tables.size(), 4u);
                    EXPECT_EQ(Difference(AskedJpegTables(TileOf(stack, z, level)), tables), "");
                    const Body body = ReadBody(TileOf(stack, z, level), CMN_RECT{});
                    EXPECT_EQ(body.result, AC_RESULT_SUCCESS);
                    const std::string stored = Libtiff(written, directory).RawTile(0);
                    EXPECT_EQ(Difference(body.bytes.substr(0, stored.size()), stored), "");
                }
            }
            // Every directory's tables differ: the answers above are each
            // image's own.
            EXPECT_NE(Libtiff(written, 0).JpegTables(), Libtiff(written, 1).JpegTables());
            EXPECT_NE(Libtiff(written, 0).JpegTables(), Libtiff(written, 2).JpegTables());
            continue;
        }

        CDeepZoomTile& tile = TileOf(stack, 0, 0);
        const std::string pixels =
            c.outcome == TileOutcome::Pixels ? vordal::test::ReadFile(written.string() + ".pixels") : "";
        ASSERT_EQ(pixels.size(), c.outcome == TileOutcome::Pixels ? uint64_t{kSide} * kSide * c.bytesPerPixel : 0);
        for (const CMN_RECT& rect : rects) {
            const bool whole = rect.width == 0;
            if (jpeg && !whole) {
                // Refused before any tile is read, as for every compressed tile.
                continue;
            }
            SCOPED_TRACE("rectangle " + std::to_string(rect.x) + ", " + std::to_string(rect.y) + ", " +
                         std::to_string(rect.width) + ", " + std::to_string(rect.height));
            const Body body = ReadBody(tile, rect);
            if (c.outcome == TileOutcome::NotSupported) {
                EXPECT_EQ(body.result, AC_RESULT_DATA_NOT_SUPPORTED);
                EXPECT_EQ(body.size, 0u);
                continue;
            }
            ASSERT_EQ(body.result, AC_RESULT_SUCCESS) << ErrMsg;
            EXPECT_EQ(Difference(body.bytes, whole ? pixels : RowsOf(pixels, c.bytesPerPixel, rect)), "");
            if (whole && c.storedArePixels) {
                EXPECT_EQ(Difference(body.bytes, Libtiff(written, 0).RawTile(0)), "");
            }
        }
        if (c.outcome == TileOutcome::Pixels) {
            EXPECT_EQ(stack.Channels().at(0)->PixelFormat()->MaxNumOfUsedBits(), c.bitCount);
        }
    }
}
