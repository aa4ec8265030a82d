/*
 * Answers requests for a tile or strip with its bytes as stored, without decoding pixels. A
 * request becomes a tile or strip number in the handle's current directory, the stored range is
 * compared with the file's size, and a raw read fetches the bytes. The caller's buffer record
 * brings its capacity in and takes the answer's size out, so one call can ask for the size and a
 * second for the bytes. Work buffers are allocated only after the stored range has been checked.
 */
#include "CommonImageAccess/Tiff/TiffTileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "CommonImageAccess/Tiff/JpegStripRebuild.h"
#include "CommonImageAccess/Tiff/TiffStrileBacking.h"
#include "CommonImageAccess/Tiff/tiffio_CiaDebug.h"
#include "CommonUtil/Logging.h"

namespace vordal::cia {
namespace {

// Answer sizes are reported through the 32-bit buf.Size, which cannot express a larger one.
constexpr uint64_t kMaxAnswerBytes = std::numeric_limits<uint32_t>::max();

// Stored bytes of a tile or strip, at most size of them. libtiff refuses raw
// reads of old-style JPEG directories; their bytes come through the
// handle's own I/O at the stored offset.
tsize_t ReadStoredBytes(TIFF* tif, uint32_t strile, void* buf, tsize_t size)
{
    uint16_t compression = 0;
    CIA::TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
    if (compression != COMPRESSION_OJPEG) {
        return CIA::TIFFIsTiled(tif) ? CIA::TIFFReadRawTile(tif, strile, buf, size)
                                     : CIA::TIFFReadRawStrip(tif, strile, buf, size);
    }
    const uint64_t offset = TIFFGetStrileOffset(tif, strile);
    const uint64_t stored = TIFFGetStrileByteCount(tif, strile);
    // The smaller of the two counts lets a caller fetch just the beginning of a tile: 45432 bytes
    // asked of 196608 stored reads 45432.
    const auto count = static_cast<tsize_t>(std::min<uint64_t>(stored, static_cast<uint64_t>(size)));
    thandle_t file = TIFFClientdata(tif);
    if (TIFFGetSeekProc(tif)(file, offset, SEEK_SET) != offset) {
        return -1;
    }
    return TIFFGetReadProc(tif)(file, buf, count);
}

// A tile or strip the file does not hold in full is refused before
// anything is allocated for it.
void CheckStoredInFile(TIFF* tif, uint32_t strile)
{
    VORDAL_ASSERT(StrileStoredInFile(tif, strile, TiffFileBytes(tif)));
}

// A whole tile or strip the file does not hold is refused as a corrupt
// file before its size is answered: the caller would allocate that size.
bool RefuseUnstored(TIFF* tif, uint32_t strile)
{
    if (StrileStoredInFile(tif, strile, TiffFileBytes(tif))) {
        return false;
    }
    errno = ENOEXEC;
    return true;
}

// Sets the answer's size; whether the caller's buffer takes it.
bool AnswerFits(CArrayStartAndSize<unsigned char>& buf, uint64_t size)
{
    VORDAL_ASSERT(size <= kMaxAnswerBytes);
    // Size carries the capacity in and the answer's size out, so the capacity must be taken before
    // it is overwritten. With a capacity of 100 and an answer of 120, Size becomes 120 and the
    // result is false, which tells the caller how much to allocate.
    const uint32_t capacity = buf.Size;
    buf.Size = static_cast<uint32_t>(size);
    return buf.Arr != nullptr && capacity >= buf.Size;
}

// Tiles are numbered row by row: row 2, column 3 in a level of 5 columns is tile 13. The product
// is formed in 64 bits so that it cannot wrap into a valid number. A column of -1 turns into
// 4294967295, which no 32-bit tile count exceeds, so the assertion stops it.
ttile_t TileNumber(TIFF* tif, const TiffTilePlace& place)
{
    const uint64_t number = static_cast<uint64_t>(static_cast<uint32_t>(place.row)) * place.levelColumns +
                            static_cast<uint32_t>(place.column);
    VORDAL_ASSERT(number < ::TIFFNumberOfTiles(tif));
    return static_cast<ttile_t>(number);
}

uint64_t StoredTileBytes(TIFF* tif, ttile_t tile)
{
    // libtiff hands out a pointer to its own array, which must not be freed here. The index is not
    // checked again, so tile has to come from TileNumber.
    uint64_t* counts = nullptr;
    CIA::TIFFGetField(tif, TIFFTAG_TILEBYTECOUNTS, &counts);
    VORDAL_ASSERT(counts != nullptr);
    return counts[tile];
}

// The strip a tile of a stripped directory stands for.
tstrip_t StripOfTile(TIFF* tif, const TiffTilePlace& place)
{
    const tstrip_t strips = CIA::TIFFNumberOfStrips(tif);
    VORDAL_ASSERT(strips != 0);
    VORDAL_ASSERT(place.column == 0);
    VORDAL_ASSERT(place.row >= 0 && static_cast<uint32_t>(place.row) < strips);
    return static_cast<tstrip_t>(place.row);
}

// Stored size of a strip that has one.
uint64_t StoredStripBytes(TIFF* tif, tstrip_t strip)
{
    const tsize_t size = CIA::TIFFRawStripSize(tif, strip);
    // The wrapper passes on libtiff's -1 for a strip without a size. Requiring at least 1 catches
    // that and an empty strip, and keeps the cast to unsigned from producing a huge count.
    VORDAL_ASSERT(size >= 1);
    return static_cast<uint64_t>(size);
}

bool ReadJpegStrip(TIFF* tif, const TiffTilePlace& place, CArrayStartAndSize<unsigned char>& buf)
{
    const tstrip_t strips = CIA::TIFFNumberOfStrips(tif);
    VORDAL_ASSERT(strips == 1);
    const auto strip = static_cast<tstrip_t>(place.row);

    uint32_t tableBytes = 0;
    void* tables = nullptr;
    // This tag yields two values, the length and a pointer to bytes that stay owned by the handle.
    CIA::TIFFGetField(tif, TIFFTAG_JPEGTABLES, &tableBytes, &tables);
    VORDAL_ASSERT(tables != nullptr);

    const uint64_t stripBytes = StoredStripBytes(tif, strip);
    // The length is narrowed to 32 bits for the rebuild below, so it must fit before anything is
    // allocated.
    VORDAL_ASSERT(stripBytes <= kMaxAnswerBytes);
    CheckStoredInFile(tif, strip);
    const auto stored = AllocateBytes(stripBytes);
    const tsize_t read = ReadStoredBytes(tif, strip, stored.get(), static_cast<tsize_t>(stripBytes));
    VORDAL_ASSERT(read == static_cast<tsize_t>(stripBytes));

    uint32_t height = 0;
    CIA::TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    // Rebuilt in full also when only the size is asked.
    const JpegStream stream = RebuildJpegStrip(static_cast<const unsigned char*>(tables), tableBytes, stored.get(),
                                               static_cast<uint32_t>(stripBytes), strips, strip, height);
    // The rewritten stream differs in length from the stored strip, so the size reported is that
    // of the stream and not stripBytes.
    if (AnswerFits(buf, stream.size)) {
        std::memcpy(buf.Arr, stream.bytes.get(), stream.size);
    }
    return true;
}

}  // namespace

// With separate planes a tile or strip holds one component only, and offsets computed from whole
// pixels, as in ReadTiffTilePart, would point at the wrong bytes.
void CheckTiffPixelsInterleaved(TIFF* tif)
{
    uint16_t planarConfiguration = 0;
    CIA::TIFFGetField(tif, TIFFTAG_PLANARCONFIG, &planarConfiguration);
    VORDAL_ASSERT(planarConfiguration == PLANARCONFIG_CONTIG);
}

bool ReadTiffTilePart(TIFF* tif, const TiffTilePlace& place, uint32_t tilePixelWidth, uint32_t bytesPerPixel,
                      const TiffPixelRect& rect, CArrayStartAndSize<unsigned char>& buf)
{
    VORDAL_ASSERT(rect.width != 0 && rect.height != 0);
    // Comparing with the remaining width avoids the sum x + width, which could wrap in 32 bits. In
    // a tile 256 wide, x = 200 allows a width of up to 56.
    VORDAL_ASSERT(rect.x <= tilePixelWidth && rect.width <= tilePixelWidth - rect.x);
    const size_t rowBytes = static_cast<size_t>(rect.width) * bytesPerPixel;
    // A call that only asks for the size ends here, before the stored data is looked at; true then
    // means that buf.Size is valid, not that bytes were copied.
    if (!AnswerFits(buf, static_cast<uint64_t>(rowBytes) * rect.height)) {
        return true;
    }

    // Everything from the tile's start up to the rectangle's last pixel.
    const size_t lastRow = static_cast<size_t>(rect.y) + rect.height - 1;
    // Both values are assigned inside the assertions' conditions, so these must be evaluated. For
    // a tile 256 wide with 3 bytes per pixel and a rectangle at (10, 20) of 30 × 40, the last row
    // is 59, pixels is 59 × 256 + 40 = 15144 and needed is 45432.
    size_t pixels = 0;
    size_t needed = 0;
    VORDAL_ASSERT(!__builtin_mul_overflow(lastRow, static_cast<size_t>(tilePixelWidth), &pixels));
    VORDAL_ASSERT(!__builtin_add_overflow(pixels, static_cast<size_t>(rect.x) + rect.width, &pixels));
    VORDAL_ASSERT(!__builtin_mul_overflow(pixels, static_cast<size_t>(bytesPerPixel), &needed));
    tsize_t read = 0;
    std::unique_ptr<unsigned char[]> stored;
    if (CIA::TIFFIsTiled(tif)) {
        const tsize_t decoded = CIA::TIFFTileSize(tif);
        VORDAL_ASSERT(decoded >= 0 && static_cast<uint64_t>(decoded) >= needed);
        const ttile_t tile = TileNumber(tif, place);
        // A stored tile shorter than that cannot give it; refused before
        // anything is allocated.
        VORDAL_ASSERT(StoredTileBytes(tif, tile) >= needed);
        CheckStoredInFile(tif, tile);
        stored = AllocateBytes(needed);
        read = ReadStoredBytes(tif, tile, stored.get(), static_cast<tsize_t>(needed));
    } else {
        const tstrip_t strip = StripOfTile(tif, place);
        VORDAL_ASSERT(StoredStripBytes(tif, strip) >= needed);
        CheckStoredInFile(tif, strip);
        stored = AllocateBytes(needed);
        read = ReadStoredBytes(tif, strip, stored.get(), static_cast<tsize_t>(needed));
    }
    VORDAL_ASSERT(read >= 0 && static_cast<size_t>(read) == needed);

    // Source rows are a full tile width apart, target rows lie back to back. In the same example
    // row 0 starts at (256 × 20 + 10) × 3 = 15390, and row 39 starts at 45342 and ends at 45432,
    // exactly the end of the bytes read.
    for (size_t r = 0; r < rect.height; ++r) {
        const size_t from = (static_cast<size_t>(tilePixelWidth) * (rect.y + r) + rect.x) * bytesPerPixel;
        std::memcpy(buf.Arr + r * rowBytes, stored.get() + from, rowBytes);
    }
    return true;
}

bool ReadWholeTiffTile(TIFF* tif, const TiffTilePlace& place, PixelFrameCompressionType::E compression,
                       CArrayStartAndSize<unsigned char>& buf)
{
    if (CIA::TIFFIsTiled(tif)) {
        VORDAL_ASSERT(compression != PixelFrameCompressionType::Jpeg7);
        const ttile_t tile = TileNumber(tif, place);
        const uint64_t storedBytes = StoredTileBytes(tif, tile);
        VORDAL_ASSERT(storedBytes >= 1);
        // The refusal comes before AnswerFits, so buf.Size still holds the caller's capacity when
        // false is returned.
        if (RefuseUnstored(tif, tile)) {
            return false;
        }
        if (!AnswerFits(buf, storedBytes)) {
            return true;
        }
        const tsize_t read = ReadStoredBytes(tif, tile, buf.Arr, static_cast<tsize_t>(storedBytes));
        VORDAL_ASSERT(read == static_cast<tsize_t>(storedBytes));
        return true;
    }

    // This case is taken before the plain strip read because the stored strip lacks the shared
    // tables and cannot be decoded alone.
    if (compression == PixelFrameCompressionType::Jpeg7) {
        VORDAL_ASSERT(CIA::TIFFNumberOfStrips(tif) != 0);
        return ReadJpegStrip(tif, place, buf);
    }
    const tstrip_t strip = StripOfTile(tif, place);
    const uint64_t storedBytes = StoredStripBytes(tif, strip);
    if (RefuseUnstored(tif, strip)) {
        return false;
    }
    if (!AnswerFits(buf, storedBytes)) {
        return true;
    }
    const tsize_t read = ReadStoredBytes(tif, strip, buf.Arr, static_cast<tsize_t>(storedBytes));
    VORDAL_ASSERT(read == static_cast<tsize_t>(storedBytes));
    return true;
}

}  // namespace vordal::cia
