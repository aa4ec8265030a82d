#pragma once
// The plug-in's checked way into libtiff. Every wrapper needs an open
// handle (a null one is an assertion). Only TIFFSetDirectory and
// TIFFNumberOfDirectories keep the caller's errno; the others leave errno as
// libtiff sets it.
#include <tiffio.h>

#include "CommonImageAccess/Pixel/PixelTypes.h"

namespace CIA {

// Null when libtiff cannot open the file; the name goes to libtiff as UTF-8.
TIFF* TIFFOpenW(const wchar_t* name, const char* mode);
void TIFFClose(TIFF* tif);
// The out-arguments are those libtiff defines for the tag. A tag that is
// absent or unreadable is an assertion.
int TIFFGetField(TIFF* tif, ttag_t tag, ...);
// 1 when read, 0 when the tag is absent.
int TIFFGetField_mayFail(TIFF* tif, ttag_t tag, ...);
// Makes directory index current; a failed change is an assertion.
int TIFFSetDirectory(TIFF* tif, tdir_t index);
// A file without directories is an assertion.
int TIFFNumberOfDirectories(TIFF* tif);
int TIFFIsTiled(TIFF* tif);
tstrip_t TIFFNumberOfStrips(TIFF* tif);
// Decoded size of one tile.
tsize_t TIFFTileSize(TIFF* tif);
tsize_t TIFFReadRawTile(TIFF* tif, ttile_t tile, tdata_t buf, tsize_t size);
tsize_t TIFFReadRawStrip(TIFF* tif, tstrip_t strip, tdata_t buf, tsize_t size);
// Stored size of one strip, -1 when it has none.
tsize_t TIFFRawStripSize(TIFF* tif, tstrip_t strip);

}  // namespace CIA

// Compression of the handle's current directory. Only uncompressed data and
// the JPEG flavours are served; any other code is an assertion.
PixelFrameCompressionType::E GetPixelFrameCompressionTypeOfCurrentTiffIfd(TIFF* tif);
