/*
 * Builds TIFF files for the tests in two ways and supplies reference readings to compare against.
 * WriteLibtiffImage lets libtiff encode pixels computed by FixtureSample, so expected values can
 * be worked out again from coordinates. RawTiffBytes lays out a single-directory file by hand and
 * does not check that its fields agree, which allows files libtiff would not write. The remaining
 * helpers fetch stored tiles, strips and JPEG tables through libtiff, take JPEG streams apart and
 * decode them with libjpeg. Failures in writing or opening throw std::runtime_error.
 */
#include "CommonImageAccess/tests/TiffFixtures.h"

#include <jpeglib.h>
#include <setjmp.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "tests/support/TempDir.h"

namespace vordal::test::tiff {
namespace {

// Field type codes of the TIFF format: 16-bit values, 32-bit values and plain bytes.
constexpr uint16_t kTypeShort = 3;
constexpr uint16_t kTypeLong = 4;
constexpr uint16_t kTypeUndefined = 7;
constexpr int kJpegQuality = 90;

void Check(bool ok, const char* what)
{
    if (!ok) throw std::runtime_error(what);
}

// Zero means choose by sample count, so the TIFF value 0, white is zero, cannot be requested here.
uint16_t Photometric(const LibtiffImage& image)
{
    if (image.photometric != 0) return image.photometric;
    return image.samples == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB;
}

// Pixels of the rectangle (x0, y0, w, h) of one directory, zero outside the
// image, interleaved or of one sample plane.
std::string Pixels(const LibtiffImage& image, uint16_t d, uint32_t x0, uint32_t y0, uint32_t w, uint32_t h,
                   int plane)
{
    // A negative plane takes all samples of a pixel together; otherwise the range holds that one
    // sample.
    const uint16_t first = plane < 0 ? 0 : static_cast<uint16_t>(plane);
    const uint16_t last = plane < 0 ? image.samples : static_cast<uint16_t>(plane + 1);
    std::string out;
    for (uint32_t y = y0; y < y0 + h; ++y) {
        for (uint32_t x = x0; x < x0 + w; ++x) {
            for (uint16_t s = first; s < last; ++s) {
                const bool inside = x < image.width && y < image.height;
                const uint16_t v = inside ? FixtureSample(image, x, y, s, d) : 0;
                // Low byte first, which is what libtiff expects from memory on a little-endian
                // host.
                out.push_back(static_cast<char>(v & 0xFF));
                if (image.bits == 16) out.push_back(static_cast<char>(v >> 8));
            }
        }
    }
    return out;
}

// Writes one directory and its pixels. The fields come before the pixel data because libtiff fixes
// the layout at the first write.
void WriteDirectory(TIFF* tif, const LibtiffImage& image, uint16_t d)
{
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, image.width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, image.height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, image.samples);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, image.bits);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, Photometric(image));
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, image.planar);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, image.compression);
    // These two settings belong to the JPEG codec and are known to libtiff only after the
    // compression has been set.
    if (image.compression == COMPRESSION_JPEG) {
        TIFFSetField(tif, TIFFTAG_JPEGQUALITY, kJpegQuality);
        if (Photometric(image) == PHOTOMETRIC_YCBCR) {
            // Lets libtiff convert: the pixels are passed as RGB and stored as YCbCr.
            TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
        }
    }
    const int planes = image.planar == PLANARCONFIG_SEPARATE ? image.samples : 1;
    if (image.tileWidth != 0 && image.tileHeight != 0) {
        TIFFSetField(tif, TIFFTAG_TILEWIDTH, image.tileWidth);
        TIFFSetField(tif, TIFFTAG_TILELENGTH, image.tileHeight);
        for (int p = 0; p < planes; ++p) {
            for (uint32_t y = 0; y < image.height; y += image.tileHeight) {
                for (uint32_t x = 0; x < image.width; x += image.tileWidth) {
                    // Tiles at the right and bottom edges are passed at full size; Pixels fills
                    // what lies outside the image with zeros.
                    std::string tile = Pixels(image, d, x, y, image.tileWidth, image.tileHeight,
                                              planes == 1 ? -1 : p);
                    Check(TIFFWriteTile(tif, tile.data(), x, y, 0, static_cast<uint16_t>(p)) >= 0,
                          "TIFFWriteTile");
                }
            }
        }
    } else {
        const uint32_t rows = image.rowsPerStrip == 0 ? image.height : image.rowsPerStrip;
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, rows);
        const uint32_t stripsPerPlane = (image.height + rows - 1) / rows;
        for (int p = 0; p < planes; ++p) {
            for (uint32_t s = 0; s < stripsPerPlane; ++s) {
                const uint32_t y = s * rows;
                // The last strip holds just the rows that remain: 30 rows in strips of 16 give 16
                // and 14.
                const uint32_t h = std::min(rows, image.height - y);
                std::string strip = Pixels(image, d, 0, y, image.width, h, planes == 1 ? -1 : p);
                // Strips are numbered through all planes, so with 3 strips per plane the first
                // strip of plane 1 is number 3.
                Check(TIFFWriteEncodedStrip(tif, p * stripsPerPlane + s, strip.data(),
                                            static_cast<tmsize_t>(strip.size())) >= 0,
                      "TIFFWriteEncodedStrip");
            }
        }
    }
    Check(TIFFWriteDirectory(tif) == 1, "TIFFWriteDirectory");
}

// One directory entry before layout. The type decides which member is used: bytes for UNDEFINED,
// values for the others.
struct RawEntry {
    uint16_t tag;
    uint16_t type;
    std::vector<uint32_t> values;  // SHORT or LONG values
    std::string bytes;             // UNDEFINED values
};

// Appends the low n bytes of v, lowest first, and drops the rest: 258 in two bytes becomes 02 01.
void PutLe(std::string& out, uint32_t v, int n)
{
    for (int i = 0; i < n; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// libjpeg hands back a pointer to pub alone. The cast in JumpOnJpegError works because pub is the
// first member, so it must stay there.
struct JpegErrorJump {
    jpeg_error_mgr pub;
    jmp_buf jump;
};

// libjpeg requires that its error handler not return, and its default one ends the process. The
// jump leads back into DecodeJpeg.
void JumpOnJpegError(j_common_ptr info)
{
    longjmp(reinterpret_cast<JpegErrorJump*>(info->err)->jump, 1);
}

}  // namespace

LibtiffImage TiledRgb(uint32_t width, uint32_t height, uint32_t tileWidth, uint32_t tileHeight, uint16_t compression)
{
    LibtiffImage image;
    image.width = width;
    image.height = height;
    image.tileWidth = tileWidth;
    image.tileHeight = tileHeight;
    image.compression = compression;
    return image;
}

LibtiffImage StrippedGrey16(uint32_t width, uint32_t height, uint32_t rowsPerStrip)
{
    LibtiffImage image;
    image.width = width;
    image.height = height;
    image.samples = 1;
    image.bits = 16;
    image.rowsPerStrip = rowsPerStrip;
    return image;
}

// Gives neighbouring pixels, samples and directories different values, so that a wrong offset
// shows. Results wrap at 16 or 8 bits: with 8 bits, x 10, y 20, sample 1 of directory 0 gives 20 +
// 20 + 60 = 100.
uint16_t FixtureSample(const LibtiffImage& image, uint32_t x, uint32_t y, uint16_t s, uint16_t d)
{
    if (image.bits == 16) return static_cast<uint16_t>(x * 263 + y * 97 + s * 1000 + d * 5000);
    return static_cast<uint16_t>((x * 2 + y + s * 60 + d * 30) & 0xFF);
}

void WriteLibtiffImage(const std::filesystem::path& path, const LibtiffImage& image)
{
    TiffHandle tif(TIFFOpen(path.string().c_str(), "w"));
    Check(tif != nullptr, "TIFFOpen for writing");
    for (uint16_t d = 0; d < image.directories; ++d) WriteDirectory(tif.get(), image, d);
}

// The order in the result is header, blocks, values too long for their entry, then the directory.
// Offsets are taken from the current length of the output, so each part must be appended before it
// is referred to.
std::string RawTiffBytes(const RawTiffImage& image)
{
    // The explicit length keeps the zero byte that ends the little-endian TIFF signature.
    std::string out("II*\0", 4);
    PutLe(out, 0, 4);  // directory offset, filled below
    std::vector<uint32_t> offsets;
    std::vector<uint32_t> counts;
    for (const std::string& block : image.blocks) {
        offsets.push_back(static_cast<uint32_t>(out.size()));
        counts.push_back(static_cast<uint32_t>(block.size()));
        out += block;
    }
    // Replaces the whole list, so the recorded sizes, and even their number, can differ from the
    // real blocks.
    if (!image.byteCounts.empty()) counts = image.byteCounts;
    const bool tiled = image.tileWidth != 0;
    std::vector<RawEntry> entries = {
        {256, kTypeLong, {image.width}, {}},
        {257, kTypeLong, {image.height}, {}},
        {258, kTypeShort, std::vector<uint32_t>(image.samples, image.bits), {}},
        {259, kTypeShort, {image.compression}, {}},
        {262, kTypeShort, {image.photometric}, {}},
        {277, kTypeShort, {image.samples}, {}},
        {284, kTypeShort, {image.planar}, {}},
    };
    if (tiled) {
        entries.push_back({322, kTypeLong, {image.tileWidth}, {}});
        entries.push_back({323, kTypeLong, {image.tileHeight}, {}});
        entries.push_back({324, kTypeLong, offsets, {}});
        entries.push_back({325, kTypeLong, counts, {}});
    } else {
        entries.push_back({273, kTypeLong, offsets, {}});
        entries.push_back({278, kTypeLong, {image.rowsPerStrip == 0 ? image.height : image.rowsPerStrip}, {}});
        entries.push_back({279, kTypeLong, counts, {}});
    }
    if (!image.jpegTables.empty()) entries.push_back({347, kTypeUndefined, {}, image.jpegTables});
    // TIFF demands ascending tags, while the strip and tile entries were appended after higher
    // ones: 273 comes after 284.
    std::sort(entries.begin(), entries.end(), [](const RawEntry& a, const RawEntry& b) { return a.tag < b.tag; });

    // Values that do not fit in an entry go before the directory.
    std::map<uint16_t, uint32_t> outOfLine;
    for (const RawEntry& e : entries) {
        const size_t bytes = e.type == kTypeUndefined ? e.bytes.size()
                                                      : e.values.size() * (e.type == kTypeShort ? 2 : 4);
        if (bytes <= 4) continue;
        // TIFF wants values and directories to begin at even offsets, hence the padding here and
        // before the directory.
        if (out.size() % 2 != 0) out.push_back('\0');
        outOfLine[e.tag] = static_cast<uint32_t>(out.size());
        if (e.type == kTypeUndefined) {
            out += e.bytes;
        } else {
            for (uint32_t v : e.values) PutLe(out, v, e.type == kTypeShort ? 2 : 4);
        }
    }
    if (out.size() % 2 != 0) out.push_back('\0');
    const auto directory = static_cast<uint32_t>(out.size());
    // Overwrites the four zero bytes written after the signature, now that the directory's
    // position is known.
    for (int i = 0; i < 4; ++i) out[4 + i] = static_cast<char>((directory >> (8 * i)) & 0xFF);
    PutLe(out, static_cast<uint32_t>(entries.size()), 2);
    for (const RawEntry& e : entries) {
        // The count is in values, not bytes: three SHORTs count as 3 although they occupy 6 bytes.
        const uint32_t count = e.type == kTypeUndefined ? static_cast<uint32_t>(e.bytes.size())
                                                        : static_cast<uint32_t>(e.values.size());
        PutLe(out, e.tag, 2);
        PutLe(out, e.type, 2);
        PutLe(out, count, 4);
        if (outOfLine.count(e.tag) != 0) {
            PutLe(out, outOfLine[e.tag], 4);
        } else if (e.type == kTypeUndefined) {
            std::string inline4 = e.bytes;
            inline4.resize(4, '\0');
            out += inline4;
        } else if (e.type == kTypeShort) {
            // Two SHORTs fill the four-byte field; a missing one is written as zero to keep the
            // entry at 12 bytes.
            PutLe(out, e.values.empty() ? 0 : e.values[0], 2);
            PutLe(out, e.values.size() > 1 ? e.values[1] : 0, 2);
        } else {
            PutLe(out, e.values.empty() ? 0 : e.values[0], 4);
        }
    }
    // A next-directory offset of zero ends the chain.
    PutLe(out, 0, 4);
    return out;
}

void WriteRawTiff(const std::filesystem::path& path, const RawTiffImage& image)
{
    WriteFile(path, RawTiffBytes(image));
}

// Cuts a stream into marker segments up to the start of scan or the end marker and keeps what
// follows as rest. A stream that does not have 0xFF where a marker is due throws.
JpegSegments SplitJpeg(const std::string& stream)
{
    JpegSegments parts;
    size_t at = 0;
    while (at + 1 < stream.size()) {
        Check(static_cast<unsigned char>(stream[at]) == 0xFF, "JPEG marker expected");
        const auto code = static_cast<unsigned char>(stream[at + 1]);
        // The start and end markers stand alone, with no length after them.
        if (code == 0xD8 || code == 0xD9) {
            parts.segments.push_back(stream.substr(at, 2));
            at += 2;
            if (code == 0xD9) break;
            continue;
        }
        Check(at + 3 < stream.size(), "JPEG segment length");
        // The length is stored high byte first and counts its own two bytes but not the marker. A
        // length of 00 0E thus makes a segment of 14 + 2 = 16 bytes.
        const size_t length = (static_cast<size_t>(static_cast<unsigned char>(stream[at + 2])) << 8) |
                              static_cast<unsigned char>(stream[at + 3]);
        parts.segments.push_back(stream.substr(at, length + 2));
        at += length + 2;
        // Compressed data follows the scan header and is not divided into segments, so it goes to
        // rest untouched.
        if (code == 0xDA) break;
    }
    // A length reaching past the end leaves at beyond the stream, where substr would throw; the
    // minimum gives an empty rest instead.
    parts.rest = stream.substr(std::min(at, stream.size()));
    return parts;
}

// Reverses SplitJpeg: parts left unchanged give back the same stream, so a test can replace single
// segments.
std::string JoinJpeg(const JpegSegments& parts)
{
    std::string out;
    for (const std::string& s : parts.segments) out += s;
    return out + parts.rest;
}

// Byte 0 is the 0xFF prefix. A segment shorter than two bytes throws std::out_of_range.
unsigned char SegmentCode(const std::string& segment)
{
    return static_cast<unsigned char>(segment.at(1));
}

// The payload can have at most 65533 bytes, since the two length bytes count towards the 16-bit
// length. A payload of 12 bytes gives 00 0E.
std::string JpegSegment(unsigned char code, const std::string& payload)
{
    const size_t length = payload.size() + 2;
    std::string out = {'\xFF', static_cast<char>(code), static_cast<char>(length >> 8),
                       static_cast<char>(length & 0xFF)};
    return out + payload;
}

TiffHandle OpenTiff(const std::filesystem::path& path)
{
    TiffHandle tif(TIFFOpen(path.string().c_str(), "r"));
    Check(tif != nullptr, "TIFFOpen for reading");
    return tif;
}

std::string LibtiffRawTile(TIFF* tif, uint32_t tile)
{
    // The buffer takes its size from the directory's byte count and is then cut to what libtiff
    // really read.
    std::string out(static_cast<size_t>(TIFFGetStrileByteCount(tif, tile)), '\0');
    const tmsize_t read = TIFFReadRawTile(tif, tile, out.data(), static_cast<tmsize_t>(out.size()));
    Check(read >= 0, "TIFFReadRawTile");
    out.resize(static_cast<size_t>(read));
    return out;
}

std::string LibtiffRawStrip(TIFF* tif, uint32_t strip)
{
    std::string out(static_cast<size_t>(TIFFGetStrileByteCount(tif, strip)), '\0');
    const tmsize_t read = TIFFReadRawStrip(tif, strip, out.data(), static_cast<tmsize_t>(out.size()));
    Check(read >= 0, "TIFFReadRawStrip");
    out.resize(static_cast<size_t>(read));
    return out;
}

// Returns an empty string if the file has no tables. The bytes belong to the handle, so they are
// copied.
std::string LibtiffJpegTables(TIFF* tif)
{
    uint32_t count = 0;
    void* bytes = nullptr;
    if (TIFFGetField(tif, TIFFTAG_JPEGTABLES, &count, &bytes) != 1 || bytes == nullptr) return {};
    return std::string(static_cast<const char*>(bytes), count);
}

// Returns the rows packed without padding, or an empty vector when libjpeg reports a fatal error.
// In that case components is left unset.
std::vector<unsigned char> DecodeJpeg(const std::string& stream, int* components)
{
    jpeg_decompress_struct info{};
    JpegErrorJump error{};
    info.err = jpeg_std_error(&error.pub);
    error.pub.error_exit = JumpOnJpegError;
    // Declared before the jump target, so a jump back leaves it intact.
    std::vector<unsigned char> pixels;
    // Set before the decoder is created, because creation can already report an error. The zeroed
    // info lets the destroy call cope with a decoder that was not fully set up.
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_decompress(&info);
        return {};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(stream.data()),
                 static_cast<unsigned long>(stream.size()));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    // The output size and component count are valid only once decompression has started.
    const size_t row = static_cast<size_t>(info.output_width) * info.output_components;
    pixels.resize(row * info.output_height);
    while (info.output_scanline < info.output_height) {
        // libjpeg advances output_scanline with each row read, which both moves the target row and
        // ends the loop.
        JSAMPROW line = pixels.data() + row * info.output_scanline;
        jpeg_read_scanlines(&info, &line, 1);
    }
    jpeg_finish_decompress(&info);
    if (components != nullptr) *components = info.output_components;
    jpeg_destroy_decompress(&info);
    return pixels;
}

}  // namespace vordal::test::tiff
