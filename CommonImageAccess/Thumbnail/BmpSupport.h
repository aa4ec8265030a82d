#pragma once
// 24-bit bottom-up BMP files from RGBA rasters, for thumbnails.
#include <tiffio.h>

#include <cstdint>

#include "CommonUtil/PluginOnly/ArrayStartAndSize.h"

// Writes the BMP file of a raster of height rows of width words, top row
// first, red in the low byte (as libtiff's RGBA reading delivers them; alpha
// is dropped). resx, resy: pixels per metre. 0 on success, also when buf.Arr
// is null and only the size is reported in buf.Size; EINVAL (also in errno)
// when the buffer is too small, with the size needed in buf.Size, or when
// the file would be larger than 4 GiB.
int Make24BitBMPBufferImgRGBA(uint16_t width, uint16_t height, uint8_t* img, CArrayStartAndSize<unsigned char>& buf,
                              uint32_t resx, uint32_t resy);

// The BMP file of the handle's current directory, read as RGBA. 0 on
// success (also when only the size is asked); ENODATA without width or
// height; EINVAL for too small a buffer, for a width or height above 65535
// and for a file larger than 4 GiB; otherwise buf.Size becomes 0 and the
// errno value of the failure is answered (ENOEXEC when libtiff left none).
extern "C" int Make24BitBMPBufferTiff(TIFF* tiff, CArrayStartAndSize<unsigned char>& buf);
