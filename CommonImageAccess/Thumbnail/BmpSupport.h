#pragma once
// 24-bit bottom-up BMP files from RGBA rasters, for thumbnails.
#include <tiffio.h>

#include <cstdint>

#include "CommonUtil/PluginOnly/ArrayStartAndSize.h"

// The BMP file header, and the bitmap information header after it.
constexpr uint32_t kBmpFileHeaderBytes = 14;
constexpr uint32_t kBmpInfoHeaderBytes = 40;

// Bytes of the 24-bit BMP file of width x height pixels: both headers and
// the rows, each padded to a multiple of four bytes.
uint64_t Bmp24BitFileBytes(uint64_t width, uint64_t height);

// Writes the file header at out: "BM", the file size, two reserved zeros
// and the offset of the pixels.
void WriteBmpFileHeader(unsigned char* out, uint32_t fileBytes, uint32_t pixelDataOffset);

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
