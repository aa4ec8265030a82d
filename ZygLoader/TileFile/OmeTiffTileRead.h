#pragma once
// The bytes of one tile of an OME-TIFF tile-data file, from the current
// directory of the file's handle. Compressed tiles go out as stored.
// Uncompressed samples go out as the host reads them: samples stored in the
// other byte order are swapped, and sample planes stored apart (RGB
// PlanarConfiguration 2) are interleaved pixel by pixel. Sample planes
// stored apart in compressed tiles or in strips are not served (ENOPKG).
#include <tiffio.h>

#include <cstdint>

#include "CommonImageAccess/Coordinate/PixelRect.h"
#include "CommonUtil/PluginOnly/ArrayStartAndSize.h"
#include "ZygLoader/TileFile/TileBytes.h"

namespace vordal::zyg {

struct OmeTileRequest {
    // The tile's place in its level's grid (strips: column 0, row = strip).
    int32_t column;
    int32_t row;
    uint32_t levelColumns;
    // A rectangle of a raw tile, or null for the whole tile.
    const CPixelRect* part;
    // For a rectangle: the tile's size, its pixel bytes and the answer's.
    TileGeometry geometry;
    uint64_t partBytes;
};

// The two-call size protocol of the tile reads; false with errno set when
// the tile cannot be served (ENOEXEC: the file does not back it; ENOPKG: a
// layout not served), assertions as the tile reads have them.
bool ReadOmeTiffTile(TIFF* tif, uint64_t fileBytes, const OmeTileRequest& request,
                     CArrayStartAndSize<unsigned char>& buf);

}  // namespace vordal::zyg
