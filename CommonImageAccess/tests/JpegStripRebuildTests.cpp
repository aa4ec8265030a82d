/*
 * Checks how a JPEG strip from a TIFF file becomes part of a stand-alone JPEG stream, at two
 * levels. The JpegStripRebuild tests join hand-made segments into strips, run
 * Apply_Huffman_On_JPEG on them through Apply and compare the appended bytes exactly. The
 * Jpeg7Strip tests write TIFF files into a temporary directory, read them with ReadWholeTiffTile
 * and compare the decoded pixels with what libtiff decodes. Broken input is expected to throw a
 * const char*, except for a strip without a scan, which answers 0.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CommonImageAccess/Tiff/JpegStripRebuild.h"
#include "CommonImageAccess/Tiff/TiffTileRead.h"
#include "CommonImageAccess/Tiff/tiffio_CiaDebug.h"
#include "CommonImageAccess/tests/TiffFixtures.h"
#include "tests/support/TempDir.h"

namespace {

using namespace vordal::test::tiff;
using vordal::cia::ReadWholeTiffTile;
using Bytes = std::string;
constexpr auto kJpeg7 = PixelFrameCompressionType::Jpeg7;

const Bytes kSoi("\xFF\xD8", 2);
const Bytes kEoi("\xFF\xD9", 2);
// The explicit length is needed because of the zero bytes: built from the literal alone, the
// string would end after two bytes.
const Bytes kAdobe("\xFF\xEE\x00\x0E\x41\x64\x6F\x62\x65\x00\x64\x00\x00\x00\x00\x00", 16);
// Frame of height 16 (bytes 5 and 6), width 32, one component.
const Bytes kFrame("\xFF\xC0\x00\x0B\x08\x00\x10\x00\x20\x01\x01\x11\x00", 13);
const Bytes kScan("\xFF\xDA\x00\x08\x01\x01\x00\x00\x3F\x00", 10);
const Bytes kData("\x12\x34\x56", 3);

// Cycles through seven consecutive values, so Filler(8, 'a') is "abcdefga". With the starts used
// here no byte is 0xFF, and the payload cannot be mistaken for a marker.
Bytes Filler(size_t n, char first)
{
    Bytes b;
    for (size_t i = 0; i < n; ++i) b.push_back(static_cast<char>(first + i % 7));
    return b;
}

// A comment of 300 bytes (length 0x012C: its low byte alone would land
// inside it) and a Huffman segment of 262 bytes.
const Bytes kLongComment = JpegSegment(0xFE, Filler(298, 'a'));
// 260 payload bytes and the two length bytes make 262, or 0x0106; a reader that took only the low
// byte would skip 6 bytes and land in the payload.
const Bytes kLongHuffman = JpegSegment(0xC4, Filler(260, '\x01'));

// The return value, and what was written behind the three bytes that were in the buffer before.
struct Rebuilt {
    int result;
    Bytes appended;
};

// Runs the rebuild into a buffer that already holds three bytes.
Rebuilt Apply(Bytes strip, uint32_t stripID, uint32_t height, size_t spare = 64)
{
    // The room is 3 + strip size + spare. The spare part is needed because the first strip gains a
    // 16-byte Adobe segment and can come out longer than it went in.
    Bytes out = "TTT" + Bytes(strip.size() + spare, '\0');
    uint32_t n = static_cast<uint32_t>(strip.size());
    uint32_t offset = 3;
    const int result = Apply_Huffman_On_JPEG(reinterpret_cast<unsigned char*>(strip.data()), &n,
                                             reinterpret_cast<unsigned char*>(out.data()), out.size(), &offset,
                                             stripID, height);
    // The rebuild must append at the offset it is given and leave the earlier bytes alone; the
    // updated offset then marks the end of the output.
    EXPECT_EQ(out.substr(0, 3), "TTT");
    return {result, out.substr(3, offset - 3)};
}

// Writes the height in big-endian order: 300 is 0x012C, so byte 5 becomes 0x01 and byte 6 becomes
// 0x2C. The frame is taken by value, so the shared constant keeps its height of 16.
Bytes WithHeight(Bytes frame, uint16_t height)
{
    frame[5] = static_cast<char>(height >> 8);
    frame[6] = static_cast<char>(height & 0xFF);
    return frame;
}

TEST(JpegStripRebuild, FirstStripGetsAdobeFrameAndScan)
{
    const Bytes strip = kSoi + kLongComment + kFrame + kLongHuffman + kScan + kData + kEoi;
    const Rebuilt r = Apply(strip, 0, 300);
    EXPECT_EQ(r.result, 1);
    // The start and end markers and the comment are gone, the Adobe segment comes first, and the
    // frame carries the height passed in, 300, in place of its own 16.
    EXPECT_EQ(r.appended, kAdobe + WithHeight(kFrame, 300) + kLongHuffman + kScan + kData);
}

TEST(JpegStripRebuild, LaterStripsGetARestartMarkerInsteadOfTheirHeaders)
{
    const Bytes strip = kSoi + kFrame + kLongHuffman + kLongComment + kScan + kData + kEoi;
    const struct {
        uint32_t stripID;
        unsigned char restart;
    } cases[] = {{1, 0xD0}, {3, 0xD2}, {8, 0xD7}, {9, 0xD0}};
    // The restart code is 0xD0 + (stripID - 1) % 8: strip 8 gives 0xD7 and strip 9 wraps round to
    // 0xD0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stripID);
        const Rebuilt r = Apply(strip, c.stripID, 300);
        EXPECT_EQ(r.result, 1);
        const Bytes restart = {'\xFF', static_cast<char>(c.restart)};
        // The Huffman segment is kept, while the frame, the comment and the scan header vanish.
        // The marker stands directly before the scan data, which continues the scan opened by the
        // first strip.
        EXPECT_EQ(r.appended, kLongHuffman + restart + kData);
    }
}

TEST(JpegStripRebuild, AStripWithoutScanAnswersZero)
{
    // The search for a scan ends in three ways: at the end marker, at the end of the strip, and in
    // a comment cut off inside its length field. Only the result is checked, as the output is of
    // no use without a scan.
    for (const Bytes& strip : {kSoi + kFrame + kEoi, kSoi + kFrame, kSoi + kLongComment.substr(0, 3)}) {
        EXPECT_EQ(Apply(strip, 1, 16).result, 0);
    }
}

TEST(JpegStripRebuild, BadStripsAndOverfullOutputsAreAssertions)
{
    const Bytes good = kSoi + kFrame + kScan + kData + kEoi;
    const struct {
        const char* what;
        Bytes strip;
        uint32_t stripID;
        // The frame stores its height in two bytes, so 65535 is the largest that fits and 65536
        // must be refused, not cut down to 0.
        uint32_t height;
        // Room in the output beyond the strip's size. The cut-off table gets 400 because its full
        // 264 bytes would then fit the output, leaving the end of the strip as the limit that is
        // crossed.
        size_t spare;
    } cases[] = {
        {"no leading 0xFF", "\x00" + good.substr(1), 0, 16, 64},
        {"frame past the strip", kSoi + kFrame.substr(0, 10), 0, 16, 64},
        {"table past the strip", kSoi + kLongHuffman.substr(0, 100), 1, 16, 400},
        {"scan header past the strip", kSoi + kScan.substr(0, 8), 1, 16, 64},
        {"scan without its EOI room", kSoi + kScan, 1, 16, 64},
        {"frame too short for a height", kSoi + Bytes("\xFF\xC0\x00\x04\x08\x00", 6) + kScan + kData + kEoi, 0, 16,
         64},
        {"height above 16 bits", good, 0, 65536, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(Apply(c.strip, c.stripID, c.height, c.spare), const char*);
    }
    // The output must hold the Adobe segment, the headers and the data.
    Bytes strip = good;
    // One byte too few. The strip has 30 bytes; without its two end markers (4 bytes) and with the
    // 16-byte Adobe segment the result takes 42, and the buffer has 30 + 16 - 5 = 41.
    Bytes out(good.size() + 16 - 5, '\0');
    uint32_t n = static_cast<uint32_t>(strip.size());
    uint32_t offset = 0;
    EXPECT_THROW(Apply_Huffman_On_JPEG(reinterpret_cast<unsigned char*>(strip.data()), &n,
                                       reinterpret_cast<unsigned char*>(out.data()), out.size(), &offset, 0, 16),
                 const char*);
}

class Jpeg7Strip : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Several tests read broken files on purpose, and libtiff would print its messages to
        // stderr. The handlers apply to the whole process.
        TIFFSetWarningHandler(nullptr);
        TIFFSetErrorHandler(nullptr);
    }
    static LibtiffImage Image(uint16_t samples, uint16_t photometric = 0)
    {
        LibtiffImage image;
        image.width = 40;
        // More than 255, so both bytes of the frame height matter.
        image.height = 300;
        image.samples = samples;
        image.photometric = photometric;
        image.compression = COMPRESSION_JPEG;
        return image;
    }
    std::filesystem::path Write(const std::string& name, const LibtiffImage& image)
    {
        WriteLibtiffImage(dir_ / name, image);
        return dir_ / name;
    }
    static Bytes Read(TIFF* tif)
    {
        return ReadAtAskedSize([&](auto& buf) { return ReadWholeTiffTile(tif, {0, 0, 1}, kJpeg7, buf); });
    }
    static std::vector<unsigned char> LibtiffDecoded(TIFF* tif)
    {
        std::vector<unsigned char> pixels(static_cast<size_t>(TIFFStripSize(tif)));
        // libtiff returns the number of bytes decoded, or -1, so equality also proves that the
        // strip was decoded in full.
        EXPECT_EQ(TIFFReadEncodedStrip(tif, 0, pixels.data(), static_cast<tmsize_t>(pixels.size())),
                  static_cast<tmsize_t>(pixels.size()));
        return pixels;
    }
    vordal::test::TempDir dir_;
};

TEST_F(Jpeg7Strip, TheStripBecomesAStandAloneStream)
{
    const TiffHandle tif = OpenTiff(Write("rgb.tif", Image(3)));
    const Bytes tables = LibtiffJpegTables(tif.get());
    // A bare start and end marker take 4 bytes; anything longer holds real tables and makes the
    // substr arithmetic below valid.
    ASSERT_GT(tables.size(), 4u);
    const Bytes stream = Read(tif.get());

    ASSERT_GT(stream.size(), tables.size() + kAdobe.size());
    // The stream opens with the file's tables minus their two-byte end marker. The Adobe segment
    // takes that place, and a single end marker closes the whole stream.
    EXPECT_EQ(stream.substr(0, tables.size() - 2), tables.substr(0, tables.size() - 2));
    EXPECT_EQ(stream.substr(tables.size() - 2, 16), kAdobe);
    EXPECT_EQ(stream.substr(stream.size() - 2), kEoi);
    const JpegSegments parts = SplitJpeg(stream);
    bool frameSeen = false;
    for (const Bytes& segment : parts.segments) {
        if (SegmentCode(segment) == 0xC0) {
            frameSeen = true;
            // 0x012C is 300, the height of the image.
            EXPECT_EQ(segment.substr(5, 2), Bytes("\x01\x2C", 2));
        }
    }
    EXPECT_TRUE(frameSeen);
}

TEST_F(Jpeg7Strip, LibjpegDecodesWhatLibtiffDecodes)
{
    const struct {
        const char* name;
        uint16_t samples;
    } cases[] = {{"rgb", 3}, {"grey", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TiffHandle tif = OpenTiff(Write(std::string(c.name) + ".tif", Image(c.samples)));
        int components = 0;
        const std::vector<unsigned char> decoded = DecodeJpeg(Read(tif.get()), &components);
        EXPECT_EQ(components, c.samples);
        EXPECT_EQ(decoded, LibtiffDecoded(tif.get()));
    }

    // Stored as YCbCr: the stream still decodes, three components a pixel.
    const TiffHandle ycbcr = OpenTiff(Write("ycbcr.tif", Image(3, PHOTOMETRIC_YCBCR)));
    // Only the amount is checked here, 36000 bytes, not the colours.
    EXPECT_EQ(DecodeJpeg(Read(ycbcr.get())).size(), 40u * 300 * 3);
}

TEST_F(Jpeg7Strip, LongSegmentsAndTheImageHeightSurvive)
{
    const TiffHandle original = OpenTiff(Write("rgb.tif", Image(3)));
    const JpegSegments tables = SplitJpeg(LibtiffJpegTables(original.get()));
    JpegSegments strip = SplitJpeg(LibtiffRawStrip(original.get(), 0));

    // The tables' Huffman segments move into the strip as one segment,
    // every table given twice (the later definition wins) so that it holds
    // more than 256 bytes; a long comment goes in front; the frame height
    // becomes 0 (to be defined later in the stream, as JPEG allows).
    JpegSegments fewerTables;
    std::string huffmanPayload;
    for (const Bytes& segment : tables.segments) {
        if (SegmentCode(segment) == 0xC4) {
            // Skips the two marker bytes and the two length bytes, which JpegSegment creates anew
            // for the joined payload.
            huffmanPayload += segment.substr(4) + segment.substr(4);
        } else {
            fewerTables.segments.push_back(segment);
        }
    }
    // Guards the test itself: below 256 bytes the high byte of the length would not be exercised.
    ASSERT_GE(huffmanPayload.size() + 4, 256u);
    JpegSegments changed;
    for (const Bytes& segment : strip.segments) {
        // Placed at the frame, the three segments precede the scan, where the decoder needs the
        // Huffman tables that were taken out of the shared ones.
        if (SegmentCode(segment) == 0xC0) {
            changed.segments.push_back(kLongComment);
            changed.segments.push_back(WithHeight(segment, 0));
            changed.segments.push_back(JpegSegment(0xC4, huffmanPayload));
        } else {
            changed.segments.push_back(segment);
        }
    }
    changed.rest = strip.rest;

    RawTiffImage raw;
    raw.width = 40;
    raw.height = 300;
    raw.compression = COMPRESSION_JPEG;
    raw.blocks = {JoinJpeg(changed)};
    raw.jpegTables = JoinJpeg(fewerTables);
    WriteRawTiff(dir_ / "raw.tif", raw);
    const TiffHandle tif = OpenTiff(dir_ / "raw.tif");
    const Bytes stream = Read(tif.get());
    EXPECT_NE(stream.find(JpegSegment(0xC4, huffmanPayload)), Bytes::npos);
    EXPECT_EQ(stream.find(kLongComment), Bytes::npos);
    // Matching pixels show that the height of 0 was replaced by 300 and that the moved tables are
    // used. The original file is the reference, as the changed one holds the same scan data.
    EXPECT_EQ(DecodeJpeg(stream), LibtiffDecoded(original.get()));
}

TEST_F(Jpeg7Strip, UnservedLayoutsAreAssertions)
{
    LibtiffImage twoStrips = Image(3);
    // 300 rows at 160 a strip make two strips, of 160 and 140 rows.
    twoStrips.rowsPerStrip = 160;
    LibtiffImage tiled = Image(3);
    tiled.tileWidth = 16;
    tiled.tileHeight = 16;
    const TiffHandle single = OpenTiff(Write("single.tif", Image(3)));
    const TiffHandle two = OpenTiff(Write("two.tif", twoStrips));
    const TiffHandle tiles = OpenTiff(Write("tiled.tif", tiled));

    const Bytes strip = LibtiffRawStrip(single.get(), 0);
    RawTiffImage shortTables;
    shortTables.width = 40;
    shortTables.height = 300;
    shortTables.compression = COMPRESSION_JPEG;
    shortTables.blocks = {strip};
    // Just a start and an end marker, 4 bytes without a table between them.
    shortTables.jpegTables = kSoi + kEoi;
    WriteRawTiff(dir_ / "short-tables.tif", shortTables);
    // The files below are derived from one another, with the earlier defect repaired each time, so
    // that a throw points to the one property named in the case.
    RawTiffImage noMarker = shortTables;
    noMarker.jpegTables = LibtiffJpegTables(single.get());
    noMarker.blocks = {"\x00" + strip.substr(1)};
    WriteRawTiff(dir_ / "no-marker.tif", noMarker);
    RawTiffImage noTables = noMarker;
    noTables.jpegTables.clear();
    noTables.blocks = {strip};
    WriteRawTiff(dir_ / "no-tables.tif", noTables);
    RawTiffImage overlong = noTables;
    overlong.jpegTables = noMarker.jpegTables;
    // Claims almost 2 GiB for a strip that is far shorter in the file.
    overlong.byteCounts = {0x7FFFFFF0};
    WriteRawTiff(dir_ / "overlong.tif", overlong);
    const TiffHandle over = OpenTiff(dir_ / "overlong.tif");
    const TiffHandle shortT = OpenTiff(dir_ / "short-tables.tif");
    const TiffHandle noM = OpenTiff(dir_ / "no-marker.tif");
    const TiffHandle noT = OpenTiff(dir_ / "no-tables.tif");

    const struct {
        const char* what;
        TIFF* tif;
        int32_t row;
    } cases[] = {
        {"two strips", two.get(), 0},         {"a tile", tiles.get(), 0},
        {"row 1 of one strip", single.get(), 1}, {"4-byte tables", shortT.get(), 0},
        {"no leading 0xFF", noM.get(), 0},     {"no tables", noT.get(), 0},
        {"a strip beyond the file's end", over.get(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A buffer of 64 KiB is handed over directly, without asking for the size first, so the
        // assertion must come from this one call.
        Bytes out(1 << 16, '\0');
        CArrayStartAndSize<unsigned char> buf(reinterpret_cast<unsigned char*>(out.data()), 1 << 16);
        EXPECT_THROW(ReadWholeTiffTile(c.tif, {0, c.row, 1}, kJpeg7, buf), const char*);
    }
}

}  // namespace
