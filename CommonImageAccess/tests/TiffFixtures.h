#pragma once
// TIFF files for the tests, made by our own code: through libtiff for the
// layouts and codecs it writes, and byte by byte for what it does not write
// (old-style JPEG, JPEG 2000 codes, hand-made JPEG strips and tables).
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CommonUtil/PluginOnly/ArrayStartAndSize.h"

namespace vordal::test::tiff {

// An image written through libtiff, every directory alike but for its
// pixels (see FixtureSample).
struct LibtiffImage {
    uint32_t width = 64;
    uint32_t height = 48;
    uint16_t samples = 3;  // 3: RGB, 1: grey
    uint16_t bits = 8;     // 8 or 16
    uint16_t compression = COMPRESSION_NONE;
    // 0: RGB for three samples, MINISBLACK for one.
    uint16_t photometric = 0;
    uint16_t planar = PLANARCONFIG_CONTIG;
    // Tiled when both are set, else stripped.
    uint32_t tileWidth = 0;
    uint32_t tileHeight = 0;
    // 0: a single strip.
    uint32_t rowsPerStrip = 0;
    uint16_t directories = 1;
};

// An 8-bit RGB image in tiles.
LibtiffImage TiledRgb(uint32_t width, uint32_t height, uint32_t tileWidth, uint32_t tileHeight,
                      uint16_t compression = COMPRESSION_NONE);
// A 16-bit grey image in strips.
LibtiffImage StrippedGrey16(uint32_t width, uint32_t height, uint32_t rowsPerStrip);

// Sample s of pixel (x, y) in directory d: a smooth ramp, so JPEG keeps it.
uint16_t FixtureSample(const LibtiffImage& image, uint32_t x, uint32_t y, uint16_t s, uint16_t d);

void WriteLibtiffImage(const std::filesystem::path& path, const LibtiffImage& image);

// One directory of a classic little-endian TIFF written byte by byte. The
// blocks become the tiles (when tiled) or strips, stored in order after the
// header, then the JPEG tables, then the directory.
struct RawTiffImage {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t samples = 3;
    uint16_t bits = 8;
    uint16_t compression = COMPRESSION_NONE;
    uint16_t photometric = PHOTOMETRIC_RGB;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint32_t tileWidth = 0;
    uint32_t tileHeight = 0;
    uint32_t rowsPerStrip = 0;  // 0: the image height
    std::vector<std::string> blocks;
    // Stored byte counts to declare; empty: the blocks' own sizes.
    std::vector<uint32_t> byteCounts;
    std::string jpegTables;  // empty: no JPEGTables tag
};

std::string RawTiffBytes(const RawTiffImage& image);
void WriteRawTiff(const std::filesystem::path& path, const RawTiffImage& image);

// A JPEG stream cut into its marker segments up to and including the scan
// header, and the rest (entropy-coded data and EOI).
struct JpegSegments {
    std::vector<std::string> segments;  // each from its 0xFF, SOI as 2 bytes
    std::string rest;
};
JpegSegments SplitJpeg(const std::string& stream);
std::string JoinJpeg(const JpegSegments& parts);
// The code byte of a segment (the byte after its 0xFF).
unsigned char SegmentCode(const std::string& segment);
// A segment of the given code whose payload is `payload`.
std::string JpegSegment(unsigned char code, const std::string& payload);

// RAII of a libtiff handle for the tests.
struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffCloser>;
TiffHandle OpenTiff(const std::filesystem::path& path);

// The stored bytes of a tile or strip as libtiff's raw read gives them.
std::string LibtiffRawTile(TIFF* tif, uint32_t tile);
std::string LibtiffRawStrip(TIFF* tif, uint32_t strip);
// JPEGTables of the current directory, empty when absent.
std::string LibtiffJpegTables(TIFF* tif);

// The decoded pixels of a JPEG stream through libjpeg, in the components
// as stored (no colour conversion); empty when libjpeg refuses it.
std::vector<unsigned char> DecodeJpeg(const std::string& stream, int* components = nullptr);

// Runs read(buf) under the two-call size protocol: first without a buffer
// for the size, then with a buffer of exactly that size; both must answer
// true with the same size. The bytes of the second call.
template <typename Read>
std::string ReadAtAskedSize(Read read)
{
    CArrayStartAndSize<unsigned char> ask(nullptr, 0);
    EXPECT_TRUE(read(ask));
    std::string out(ask.Size, '\0');
    CArrayStartAndSize<unsigned char> buf(reinterpret_cast<unsigned char*>(out.data()), ask.Size);
    EXPECT_TRUE(read(buf));
    EXPECT_EQ(buf.Size, out.size());
    return out;
}

}  // namespace vordal::test::tiff
