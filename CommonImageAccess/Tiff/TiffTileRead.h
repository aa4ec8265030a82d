#pragma once
// Reading one tile of a TIFF-stored frame as stored: a TIFF tile of a tiled
// directory, or one strip (column 0, row = strip) of a stripped one, from
// the handle's current directory. Each read follows the two-call size
// protocol: buf.Size is set to the answer's size, and nothing is read when
// buf.Arr is null or the capacity given in buf.Size is smaller. A whole tile
// or strip whose stored bytes pass the end of the file is refused (false,
// errno ENOEXEC) before its size is answered; a file that does not hold
// what any other read needs is an assertion.
#include <tiffio.h>

#include <cstdint>

#include "CommonImageAccess/Pixel/PixelTypes.h"
#include "CommonUtil/PluginOnly/ArrayStartAndSize.h"

namespace vordal::cia {

// A tile's place in the grid of its level.
struct TiffTilePlace {
    int32_t column;
    int32_t row;
    uint32_t levelColumns;
};

// A rectangle of tile pixels.
struct TiffPixelRect {
    uint32_t x;
    uint32_t y;
    uint32_t width;
    uint32_t height;
};

// Components other than interleaved per pixel are an assertion.
void CheckTiffPixelsInterleaved(TIFF* tif);

// A rectangle of an uncompressed tile or strip, rows top first without
// padding, taken from one raw read of the stored bytes up to the
// rectangle's last pixel.
bool ReadTiffTilePart(TIFF* tif, const TiffTilePlace& place, uint32_t tilePixelWidth, uint32_t bytesPerPixel,
                      const TiffPixelRect& rect, CArrayStartAndSize<unsigned char>& buf);

// The whole tile as stored: a tiled directory's tile is exactly its
// TileByteCounts entry, a strip its stored size. A strip of a single-strip
// Jpeg7 directory comes as a stand-alone JPEG stream; a Jpeg7 tile and a
// Jpeg7 directory of several strips are assertions.
bool ReadWholeTiffTile(TIFF* tif, const TiffTilePlace& place, PixelFrameCompressionType::E compression,
                       CArrayStartAndSize<unsigned char>& buf);

}  // namespace vordal::cia
