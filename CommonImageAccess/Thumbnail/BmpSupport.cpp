/*
 * Builds 24-bit BMP files in a caller's buffer, from an RGBA raster or from a TIFF directory. The
 * TIFF route checks the sizes, reads into a temporary raster and passes that to
 * Make24BitBMPBufferImgRGBA, which writes the pixels and then the headers. Both routes report the
 * size needed when buf.Arr is null, so a caller can ask first, allocate and call again.
 */
#include "CommonImageAccess/Thumbnail/BmpSupport.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>

namespace {

constexpr uint32_t kPixelDataOffset = kBmpFileHeaderBytes + kBmpInfoHeaderBytes;
constexpr uint16_t kBitsPerPixel = 24;
constexpr uint64_t kMaxFileBytes = std::numeric_limits<uint32_t>::max();
constexpr uint32_t kMaxSide = std::numeric_limits<uint16_t>::max();
constexpr int kTopLeftOrientation = ORIENTATION_TOPLEFT;

// Bytes of one stored row: three per pixel, padded to a multiple of four.
uint64_t RowStride(uint64_t width)
{
    // Rounds the bits up to whole 32-bit words: width 5 gives (120 + 31) / 32 = 4 words, so 16
    // bytes for 15 bytes of pixels.
    return ((width * kBitsPerPixel + 31) / 32) * 4;
}

void PutU16(unsigned char* at, uint16_t v)
{
    at[0] = static_cast<unsigned char>(v & 0xFF);
    at[1] = static_cast<unsigned char>(v >> 8);
}

void PutU32(unsigned char* at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        at[i] = static_cast<unsigned char>((v >> (8 * i)) & 0xFF);
    }
}

void WriteHeaders(unsigned char* out, uint32_t width, uint32_t height, uint32_t fileBytes, uint32_t resx,
                  uint32_t resy)
{
    // Header fields not written below stay 0, among them the compression (none) and the two colour
    // counts.
    std::memset(out, 0, kPixelDataOffset);
    WriteBmpFileHeader(out, fileBytes, kPixelDataOffset);
    PutU32(out + 14, kBmpInfoHeaderBytes);
    PutU32(out + 18, width);
    // A positive height means that the bottom row is stored first, which the pixel loop relies on.
    PutU32(out + 22, height);
    PutU16(out + 26, 1);
    PutU16(out + 28, kBitsPerPixel);
    PutU32(out + 34, fileBytes - kPixelDataOffset);
    PutU32(out + 38, resx);
    PutU32(out + 42, resy);
}

// Frees what _TIFFmalloc gave.
struct TiffFree {
    void operator()(void* p) const { _TIFFfree(p); }
};

}  // namespace

uint64_t Bmp24BitFileBytes(uint64_t width, uint64_t height)
{
    return height * RowStride(width) + kPixelDataOffset;
}

void WriteBmpFileHeader(unsigned char* out, uint32_t fileBytes, uint32_t pixelDataOffset)
{
    out[0] = 'B';
    out[1] = 'M';
    PutU32(out + 2, fileBytes);
    PutU16(out + 6, 0);
    PutU16(out + 8, 0);
    PutU32(out + 10, pixelDataOffset);
}

int Make24BitBMPBufferImgRGBA(uint16_t width, uint16_t height, uint8_t* img, CArrayStartAndSize<unsigned char>& buf,
                              uint32_t resx, uint32_t resy)
{
    const uint64_t fileBytes = Bmp24BitFileBytes(width, height);
    if (fileBytes > kMaxFileBytes) {
        errno = EINVAL;
        return EINVAL;
    }
    // The capacity has to be saved before buf.Size is overwritten with the size needed, which the
    // caller gets even when the buffer is too small.
    const uint32_t capacity = buf.Size;
    buf.Size = static_cast<uint32_t>(fileBytes);
    if (buf.Arr == nullptr) {
        return 0;
    }
    if (capacity < fileBytes) {
        errno = EINVAL;
        return EINVAL;
    }

    // Three bytes per pixel leave exactly width % 4 bytes to the next multiple of four: width 5
    // needs 15 + 1, width 3 needs 9 + 3. This must agree with RowStride, or the rows would not
    // fill the computed size.
    const size_t padding = width % 4;
    unsigned char* out = buf.Arr + kPixelDataOffset;
    // Starts at the last raster row, because the file is stored bottom up. The test comes before
    // the decrement takes effect, so the unsigned counter ends cleanly at row 0.
    for (size_t row = height; row-- > 0;) {
        const uint8_t* source = img + row * width * 4;
        for (size_t x = 0; x < width; ++x) {
            uint32_t v = 0;
            // Reads a whole word so that the shifts pick the same colours on any byte order; blue,
            // green and red then go out in BMP order.
            std::memcpy(&v, source + x * 4, sizeof(v));
            *out++ = static_cast<unsigned char>((v >> 16) & 0xFF);
            *out++ = static_cast<unsigned char>((v >> 8) & 0xFF);
            *out++ = static_cast<unsigned char>(v & 0xFF);
        }
        std::memset(out, 0, padding);
        out += padding;
    }
    WriteHeaders(buf.Arr, width, height, static_cast<uint32_t>(fileBytes), resx, resy);
    return 0;
}

extern "C" int Make24BitBMPBufferTiff(TIFF* tiff, CArrayStartAndSize<unsigned char>& buf)
{
    uint32_t width = 0;
    uint32_t height = 0;
    if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width) != 1 || TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height) != 1) {
        return ENODATA;
    }
    // The writer takes 16-bit sides and the size travels in 32 bits.
    const uint64_t fileBytes = Bmp24BitFileBytes(width, height);
    // The side limit alone is not enough: 60000 x 60000 passes it but would need 10,800,000,054
    // bytes.
    if (width > kMaxSide || height > kMaxSide || fileBytes > kMaxFileBytes) {
        return EINVAL;
    }
    if (buf.Arr == nullptr) {
        buf.Size = static_cast<uint32_t>(fileBytes);
        return 0;
    }
    if (buf.Size < fileBytes) {
        return EINVAL;
    }

    // The raster takes four bytes per pixel against three in the file, so 40000 x 30000 fits as a
    // file but not here; the pointer then stays null and the answer is ENOMEM.
    const uint64_t rasterBytes = static_cast<uint64_t>(width) * height * 4;
    std::unique_ptr<uint32_t, TiffFree> raster;
    if (rasterBytes <= std::numeric_limits<uint32_t>::max()) {
        raster.reset(static_cast<uint32_t*>(_TIFFmalloc(static_cast<tmsize_t>(rasterBytes))));
    }
    if (raster == nullptr) {
        buf.Size = 0;
        errno = ENOMEM;
        return ENOMEM;
    }
    // Cleared so that a value found after a failure stems from this attempt; if it is still 0,
    // ENOEXEC stands in.
    errno = 0;
    if (TIFFReadRGBAImageOriented(tiff, width, height, raster.get(), kTopLeftOrientation, 0) == 1 &&
        Make24BitBMPBufferImgRGBA(static_cast<uint16_t>(width), static_cast<uint16_t>(height),
                                  reinterpret_cast<uint8_t*>(raster.get()), buf, 0, 0) == 0) {
        return 0;
    }
    buf.Size = 0;
    if (errno == 0) {
        errno = ENOEXEC;
    }
    return errno;
}
