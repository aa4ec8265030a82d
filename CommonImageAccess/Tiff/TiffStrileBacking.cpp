#include "CommonImageAccess/Tiff/TiffStrileBacking.h"

#include <algorithm>

namespace vordal::cia {
namespace {

// The decoded bytes of strile: a whole tile, or the rows of its strip (the
// last strip of a directory may hold fewer). 0 when libtiff cannot tell.
uint64_t DecodedStrileBytes(TIFF* tif, uint32_t strile)
{
    if (TIFFIsTiled(tif) != 0) {
        return TIFFTileSize64(tif);
    }
    uint32_t length = 0;
    uint32_t rowsPerStrip = 0;
    TIFFGetFieldDefaulted(tif, TIFFTAG_IMAGELENGTH, &length);
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &rowsPerStrip);
    const uint64_t first = uint64_t{strile} * rowsPerStrip;
    if (first >= length) {
        return 0;
    }
    const uint64_t rows = std::min<uint64_t>(rowsPerStrip, length - first);
    return TIFFVStripSize64(tif, static_cast<uint32_t>(rows));
}

}  // namespace

uint64_t TiffFileBytes(TIFF* tif) { return TIFFGetSizeProc(tif)(TIFFClientdata(tif)); }

bool StrileStoredInFile(TIFF* tif, uint32_t strile, uint64_t fileBytes)
{
    const uint64_t offset = TIFFGetStrileOffset(tif, strile);
    const uint64_t count = TIFFGetStrileByteCount(tif, strile);
    return offset <= fileBytes && count <= fileBytes - offset;
}

bool StrileBackedByFile(TIFF* tif, uint32_t strile, uint64_t fileBytes)
{
    if (!StrileStoredInFile(tif, strile, fileBytes)) {
        return false;
    }
    uint16_t compression = COMPRESSION_NONE;
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    return compression != COMPRESSION_NONE || DecodedStrileBytes(tif, strile) <= TIFFGetStrileByteCount(tif, strile);
}

}  // namespace vordal::cia
