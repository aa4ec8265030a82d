/*
 * Runs the strip rebuilding and tile reading code on arbitrary bytes and counts how the calls end.
 * An even first byte sends the input to Rebuild; an odd one opens the rest as a TIFF and passes up
 * to three directories to ReadDirectory. The calls under test go through Try, so a refusal is
 * counted and the next call still runs.
 */
#include "CommonImageAccess/fuzz/TiffTileReadExercise.h"

#include <tiffio.h>

#include <algorithm>
#include <vector>

#include "CommonImageAccess/Tiff/JpegStripRebuild.h"
#include "CommonImageAccess/Tiff/TiffTileRead.h"
#include "CommonImageAccess/Tiff/tiffio_CiaDebug.h"
#include "CommonImageAccess/fuzz/MemoryTiff.h"

namespace vordal::cia {
namespace {

constexpr size_t kRebuildHeaderBytes = 6;
constexpr tdir_t kMaxDirectories = 3;
constexpr uint32_t kMaxTiles = 4;
// Whole tiles larger than this are only sized, not read.
constexpr uint32_t kMaxWholeBytes = 1u << 20;

// Counts true as delivered and a thrown text as refused; false, such as for a tile over the size
// limit, changes neither count.
template <typename Read>
void Try(TiffTileReadExerciseSummary& summary, Read read)
{
    try {
        if (read()) ++summary.delivered;
    } catch (const char*) {
        ++summary.refused;
    }
}

void Rebuild(const uint8_t* data, size_t size, TiffTileReadExerciseSummary& summary)
{
    if (size < kRebuildHeaderBytes) return;
    // Byte 0 has already chosen this path; bytes 2-3 and 4-5 are big-endian numbers.
    const uint32_t stripID = data[1];
    const uint32_t height = (static_cast<uint32_t>(data[2]) << 8) | data[3];
    // The claimed table length is cut to what the input holds: 300 claimed in an input of 106
    // bytes gives 100 table bytes and an empty strip.
    const size_t tableBytes = std::min<size_t>((static_cast<size_t>(data[4]) << 8) | data[5], size - kRebuildHeaderBytes);
    // Copies, so that a read past either is seen.
    const std::vector<unsigned char> tables(data + kRebuildHeaderBytes, data + kRebuildHeaderBytes + tableBytes);
    std::vector<unsigned char> strip(data + kRebuildHeaderBytes + tableBytes, data + size);
    Try(summary, [&] {
        const JpegStream stream = RebuildJpegStrip(tables.data(), static_cast<uint32_t>(tables.size()), strip.data(),
                                                   static_cast<uint32_t>(strip.size()), 1, stripID, height);
        return stream.size != 0;
    });
}

void ReadDirectory(TIFF* tif, const uint8_t* data, size_t size, TiffTileReadExerciseSummary& summary)
{
    Try(summary, [&] {
        CheckTiffPixelsInterleaved(tif);
        return true;
    });
    // Stays None if the call below throws, so the uncompressed part reads are then tried as well.
    PixelFrameCompressionType::E compression = PixelFrameCompressionType::None;
    Try(summary, [&] {
        compression = GetPixelFrameCompressionTypeOfCurrentTiffIfd(tif);
        return true;
    });
    uint32_t width = 0;
    uint32_t tileWidth = 0;
    uint32_t tileHeight = 0;
    uint16_t samples = 1;
    uint16_t bits = 8;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
    const bool tiled = TIFFIsTiled(tif) != 0;
    if (tiled) {
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &tileWidth);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &tileHeight);
    } else {
        tileWidth = width;
        TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &tileHeight);
    }
    if (tileWidth == 0 || tileHeight == 0) return;
    // Rounded up: width 1000 with tiles of 256 gives 4 columns. Width 0 gives 0, which the loop
    // below tests before dividing.
    const uint32_t columns = tiled ? (width + tileWidth - 1) / tileWidth : 1;
    const uint32_t bytesPerPixel = (static_cast<uint32_t>(samples) * bits + 7) / 8;
    // The rectangle of the parts: from the input's last bytes.
    const uint8_t* r = data + size - std::min<size_t>(size, 4);
    // The moduli keep the rectangle inside the tile and not empty: with tileWidth 256, bytes 200
    // and 100 give x = 200 and w = 1 + 100 % 56 = 45.
    const uint32_t x = size >= 4 ? r[0] % tileWidth : 0;
    const uint32_t y = size >= 4 ? r[1] % tileHeight : 0;
    const uint32_t w = size >= 4 ? 1 + r[2] % (tileWidth - x) : 1;
    const uint32_t h = size >= 4 ? 1 + r[3] % (tileHeight - y) : 1;

    // The places are tried whatever the image's height, so some may lie outside it.
    for (uint32_t i = 0; i < kMaxTiles; ++i) {
        const TiffTilePlace place{static_cast<int32_t>(columns == 0 ? 0 : i % columns),
                                  static_cast<int32_t>(columns == 0 ? i : i / columns), columns};
        Try(summary, [&] {
            CArrayStartAndSize<unsigned char> probe(nullptr, 0);
            // The null buffer asks for the size alone; the second call gets a buffer of exactly
            // that size.
            ReadWholeTiffTile(tif, place, compression, probe);
            if (probe.Size > kMaxWholeBytes) return false;
            std::vector<unsigned char> out(probe.Size);
            CArrayStartAndSize<unsigned char> buf(out.data(), probe.Size);
            return ReadWholeTiffTile(tif, place, compression, buf);
        });
        if (compression == PixelFrameCompressionType::None && bytesPerPixel != 0) {
            Try(summary, [&] {
                // Computed in 64 bits, as bytesPerPixel can reach hundreds of millions and a
                // 32-bit product could wrap before the limit is tested.
                const uint64_t bytes = static_cast<uint64_t>(w) * h * bytesPerPixel;
                if (bytes > kMaxWholeBytes) return false;
                std::vector<unsigned char> out(static_cast<size_t>(bytes));
                CArrayStartAndSize<unsigned char> buf(out.data(), static_cast<uint32_t>(bytes));
                return ReadTiffTilePart(tif, place, tileWidth, bytesPerPixel, {x, y, w, h}, buf);
            });
        }
    }
}

}  // namespace

TiffTileReadExerciseSummary ExerciseTiffTileRead(const uint8_t* data, size_t size)
{
    TiffTileReadExerciseSummary summary;
    if (size == 0) return summary;
    if (data[0] % 2 == 0) {
        Rebuild(data, size, summary);
        return summary;
    }
    const MemoryTiff tif(data + 1, size - 1);
    if (tif.get() == nullptr) return summary;
    for (tdir_t d = 0; d < kMaxDirectories; ++d) {
        // Opening has already read the first directory, so just the later ones are fetched; the
        // loop ends when there is no further one or it cannot be read.
        if (d != 0 && TIFFReadDirectory(tif.get()) != 1) break;
        ReadDirectory(tif.get(), data + 1, size - 1, summary);
    }
    return summary;
}

}  // namespace vordal::cia
