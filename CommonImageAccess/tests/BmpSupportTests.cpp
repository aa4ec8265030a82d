/*
 * Checks the 24-bit BMP writers byte for byte, and the palette size worked out from a DIB header.
 * The writers are called in two steps: a call with a null buffer puts the needed size into Size,
 * and a second call with that much room fills the buffer. Expected offsets come from a 54-byte
 * header followed by rows of three bytes a pixel, padded to four bytes, bottom row first. The TIFF
 * tests write a file into a temporary directory, open it with libtiff and render the directory
 * that is current on the handle.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "CommonImageAccess/Thumbnail/BmpSupport.h"
#include "CommonImageAccess/Thumbnail/Thumbnail.h"
#include "CommonImageAccess/tests/TiffFixtures.h"
#include "tests/support/TempDir.h"

namespace {

using namespace vordal::test::tiff;
using ::testing::ElementsAreArray;
using Bytes = std::vector<unsigned char>;

// Red sits in the lowest byte and alpha is opaque, so Rgba(0x11, 0x22, 0x33) gives 0xFF332211.
uint32_t Rgba(uint8_t r, uint8_t g, uint8_t b)
{
    return 0xFF000000u | (static_cast<uint32_t>(b) << 16) | (static_cast<uint32_t>(g) << 8) | r;
}

// Raster words as the writer reads them from memory.
std::vector<uint8_t> Raster(const std::vector<uint32_t>& words)
{
    std::vector<uint8_t> bytes(words.size() * 4);
    // Keeps the host's byte order: on a little-endian machine each pixel lies in memory as red,
    // green, blue, alpha.
    std::memcpy(bytes.data(), words.data(), bytes.size());
    return bytes;
}

// Reads a little-endian value; b must hold at least at + 4 bytes. The top byte is widened to
// unsigned before the shift, because a byte of 0x80 or more shifted by 24 does not fit a signed
// int.
uint32_t U32At(const Bytes& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

// Asks for the size first, then renders into a buffer of exactly that size. The 0xCC fill makes a
// byte the writer leaves untouched, such as row padding, differ from the expected zero.
Bytes Bmp(uint16_t w, uint16_t h, std::vector<uint8_t> raster, uint32_t resx = 0, uint32_t resy = 0)
{
    CArrayStartAndSize<unsigned char> probe(nullptr, 0);
    EXPECT_EQ(Make24BitBMPBufferImgRGBA(w, h, raster.data(), probe, resx, resy), 0);
    Bytes out(probe.Size, 0xCC);
    CArrayStartAndSize<unsigned char> buf(out.data(), probe.Size);
    EXPECT_EQ(Make24BitBMPBufferImgRGBA(w, h, raster.data(), buf, resx, resy), 0);
    EXPECT_EQ(buf.Size, out.size());
    return out;
}

TEST(BmpWriter, OnePixelFileHasTheDocumentedBytes)
{
    const Bytes bmp = Bmp(1, 1, Raster({Rgba(0x11, 0x22, 0x33)}), 2835, 0x01020304);
    // 0x3A is the file size, 54 + 4 = 58, and 0x36 the offset of the pixels, 54. The resolution
    // 2835 is 0x0B13 and so appears as 13 0B; the other one has four different bytes, which shows
    // up a wrong byte order.
    const Bytes expected = {
        0x42, 0x4D, 0x3A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x36, 0x00, 0x00, 0x00,  // file header
        0x28, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x18, 0x00,
        0x00, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x13, 0x0B, 0x00, 0x00, 0x04, 0x03, 0x02, 0x01,
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // colours used, important colours
        0x33, 0x22, 0x11, 0x00,                          // blue, green, red, padding
    };
    EXPECT_THAT(bmp, ElementsAreArray(expected));
}

TEST(BmpWriter, RowsArePaddedToFourBytes)
{
    // The four widths need 0, 1, 2 and 3 bytes of padding: 5 pixels take 15 bytes and are stored
    // in 16, 7 take 21 and are stored in 24.
    const struct {
        uint16_t width;
        uint32_t stride;
    } cases[] = {{4, 12}, {5, 16}, {6, 20}, {7, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        const Bytes bmp = Bmp(c.width, 2, Raster(std::vector<uint32_t>(2u * c.width, Rgba(1, 2, 3))));
        ASSERT_EQ(bmp.size(), 54 + 2 * c.stride);
        // Offset 2 holds the size of the whole file, offset 34 that of the padded rows alone: 86
        // and 32 for width 5.
        EXPECT_EQ(U32At(bmp, 2), bmp.size());
        EXPECT_EQ(U32At(bmp, 34), 2 * c.stride);
        for (uint32_t row = 0; row < 2; ++row) {
            // First byte after the pixels of the row. For width 5 and row 1 it is 54 + 16 + 15 =
            // 85, and the range ends at 86; for width 4 the range is empty.
            const size_t pad = 54 + row * c.stride + 3u * c.width;
            EXPECT_EQ(Bytes(bmp.begin() + pad, bmp.begin() + 54 + (row + 1) * c.stride),
                      Bytes(c.stride - 3u * c.width, 0));
        }
    }
}

TEST(BmpWriter, TheBottomRowIsStoredFirst)
{
    const uint32_t red = Rgba(0xFF, 0, 0);
    const uint32_t blue = Rgba(0, 0, 0xFF);
    // The raster has its top row first, so red is on top and the blue row must open the pixel
    // data.
    const Bytes bmp = Bmp(3, 2, Raster({red, red, red, blue, blue, blue}));
    ASSERT_EQ(bmp.size(), 54u + 2 * 12);
    EXPECT_EQ(Bytes(bmp.begin() + 54, bmp.begin() + 66),
              Bytes({0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Bytes(bmp.begin() + 66, bmp.end()), Bytes({0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0xFF, 0, 0, 0}));
}

TEST(BmpWriter, ASmallBufferGetsOnlyTheSize)
{
    std::vector<uint8_t> raster = Raster({Rgba(1, 2, 3), Rgba(4, 5, 6)});
    // Two pixels take 6 bytes, padded to 8, so 62 are needed and the buffer is one short.
    Bytes out(61, 0xCC);
    CArrayStartAndSize<unsigned char> buf(out.data(), 61);
    errno = 0;
    EXPECT_EQ(Make24BitBMPBufferImgRGBA(2, 1, raster.data(), buf, 0, 0), EINVAL);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_EQ(buf.Size, 62u);
    // The fill is intact, so not even the header was written before the refusal.
    EXPECT_EQ(out, Bytes(61, 0xCC));
}

TEST(DibPalette, SizeFollowsHeaderKindBitsAndColoursUsed)
{
    // A 40-byte header has four bytes for a colour and a 12-byte header three: 256 * 4 = 1024, but
    // 16 * 3 = 48. A count of colours used, where given, replaces the count that follows from the
    // bits.
    const struct {
        uint32_t headerSize;
        uint16_t bits;
        uint32_t used;
        uint16_t colors;
        uint16_t bytes;
    } cases[] = {
        {40, 8, 0, 256, 1024}, {40, 8, 16, 16, 64}, {40, 1, 0, 2, 8},
        {12, 4, 0, 16, 48},    {12, 24, 0, 0, 0},   {40, 24, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.headerSize << "/" << c.bits << "/" << c.used);
        std::vector<char> header(40, 0);
        std::memcpy(header.data(), &c.headerSize, 4);
        if (c.headerSize == 40) {
            std::memcpy(header.data() + 14, &c.bits, 2);
            std::memcpy(header.data() + 32, &c.used, 4);
        } else {
            std::memcpy(header.data() + 10, &c.bits, 2);
        }
        EXPECT_EQ(DIBNumColors(header.data()), c.colors);
        EXPECT_EQ(PaletteSize(header.data()), c.bytes);
    }
}

// The libtiff handlers are process-wide and stay off after the test, which keeps expected errors
// out of the output.
class BmpOfTiff : public ::testing::Test {
protected:
    void SetUp() override
    {
        TIFFSetWarningHandler(nullptr);
        TIFFSetErrorHandler(nullptr);
    }
    vordal::test::TempDir dir_;
};

TEST_F(BmpOfTiff, RendersTheCurrentDirectory)
{
    LibtiffImage image;
    image.width = 5;
    image.height = 3;
    image.directories = 2;
    WriteLibtiffImage(dir_ / "rgb.tif", image);
    const TiffHandle tif = OpenTiff(dir_ / "rgb.tif");
    // Directories count from 0, so the second one is now current, and the calls below have to
    // render it.
    ASSERT_EQ(TIFFSetDirectory(tif.get(), 1), 1);

    CArrayStartAndSize<unsigned char> probe(nullptr, 0);
    EXPECT_EQ(Make24BitBMPBufferTiff(tif.get(), probe), 0);
    // Five pixels take 15 bytes, padded to 16, and three rows bring the file to 102 bytes.
    ASSERT_EQ(probe.Size, 54u + 3 * 16);
    Bytes out(probe.Size - 1);
    CArrayStartAndSize<unsigned char> small(out.data(), probe.Size - 1);
    EXPECT_EQ(Make24BitBMPBufferTiff(tif.get(), small), EINVAL);

    out.resize(probe.Size);
    CArrayStartAndSize<unsigned char> buf(out.data(), probe.Size);
    ASSERT_EQ(Make24BitBMPBufferTiff(tif.get(), buf), 0);
    EXPECT_EQ(buf.Size, probe.Size);
    for (uint32_t y = 0; y < 3; ++y) {
        for (uint32_t x = 0; x < 5; ++x) {
            // Image row 0 is the last row in the file: its first pixel lies at 54 + 2 * 16 = 86.
            // The samples are compared as 2, 1, 0 because blue is stored first.
            const size_t at = 54 + (2 - y) * 16 + 3 * x;
            EXPECT_EQ(Bytes(out.begin() + at, out.begin() + at + 3),
                      Bytes({static_cast<unsigned char>(FixtureSample(image, x, y, 2, 1)),
                             static_cast<unsigned char>(FixtureSample(image, x, y, 1, 1)),
                             static_cast<unsigned char>(FixtureSample(image, x, y, 0, 1))}));
        }
    }
}

TEST_F(BmpOfTiff, RefusesWhatItCannotRender)
{
    RawTiffImage wide;
    // More than the 65535 that 16 bits can hold; it is refused when asking for the size as well as
    // when rendering.
    wide.width = 70000;
    wide.height = 1;
    wide.blocks = {std::string(3, '\0')};
    WriteRawTiff(dir_ / "wide.tif", wide);

    // 12-bit samples libtiff cannot render; its failed read sets no errno.
    RawTiffImage twelveBits;
    twelveBits.width = 2;
    twelveBits.height = 2;
    twelveBits.samples = 1;
    twelveBits.bits = 12;
    twelveBits.photometric = PHOTOMETRIC_MINISBLACK;
    // Two 12-bit samples fill 3 bytes, so the two rows need 6.
    twelveBits.blocks = {std::string(6, '\x01')};
    WriteRawTiff(dir_ / "twelve.tif", twelveBits);

    const struct {
        const char* file;
        int result;
        bool withBuffer;
    } cases[] = {{"wide.tif", EINVAL, false}, {"wide.tif", EINVAL, true}, {"twelve.tif", ENOEXEC, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const TiffHandle tif = OpenTiff(dir_ / c.file);
        Bytes out(1024, 0);
        CArrayStartAndSize<unsigned char> buf(c.withBuffer ? out.data() : nullptr, 1024);
        EXPECT_EQ(Make24BitBMPBufferTiff(tif.get(), buf), c.result);
        if (c.result == ENOEXEC) {
            // The buffer had ample room, 1024 bytes for a 70-byte file; Size falls to 0 so that a
            // failed render leaves no usable size behind.
            EXPECT_EQ(buf.Size, 0u);
        }
    }
}

}  // namespace
