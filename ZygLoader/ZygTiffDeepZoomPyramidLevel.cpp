/*
 * Counts the grid of tiles or strips in the container directory of the stack's first frame. Both
 * counts first put the container's TIFF handle on that directory and ask it whether it is tiled,
 * while the image and tile sizes come from the stack. A tiled directory gives columns and rows
 * rounded up; a stripped one is a single column with one row per strip.
 */
#include "ZygLoader/ZygTiffDeepZoomPyramidLevel.h"

#include "CommonImageAccess/Tiff/tiffio_CiaDebug.h"
#include "CommonUtil/Logging.h"
#include "ZygLoader/ZygMultiDimImage.h"

namespace {

// Tiles of tileSize needed to cover size.
uint32_t TilesCovering(uint32_t size, uint32_t tileSize)
{
    VORDAL_ASSERT(tileSize != 0 && tileSize != kUnknownUint32);
    uint32_t count = size / tileSize;
    // A remainder means a partly filled last tile: 1000 pixels in tiles of 256 give 3, and 3 * 256
    // = 768 is not 1000, so the count becomes 4.
    if (static_cast<uint64_t>(count) * tileSize != size) {
        ++count;
    }
    return count;
}

}  // namespace

CZygTiffDeepZoomPyramidLevel::CZygTiffDeepZoomPyramidLevel(CMultiDimImage& parent) : CDummyDeepZoomPyramidLevel(parent)
{
}

CZygMultiDimImage& CZygTiffDeepZoomPyramidLevel::Stack()
{
    // The reference cast throws std::bad_cast when the parent is another kind of image.
    return dynamic_cast<CZygMultiDimImage&>(ParentMultiDimImg());
}

TIFF* CZygTiffDeepZoomPyramidLevel::TiffFilePtrSetToIfdOf1stFrame() { return Stack().TiffFilePtrSetToIfdOf1stFrame(); }

// The tile-size reads put the handle back on the first frame's directory.
bool CZygTiffDeepZoomPyramidLevel::NumOfCols_init(uint32_t& count)
{
    CZygMultiDimImage& stack = Stack();
    TIFF* tif = TiffFilePtrSetToIfdOf1stFrame();
    if (CIA::TIFFIsTiled(tif)) {
        const uint32_t tileWidth = stack.DeepZoomTilePixelWidth(0);
        count = TilesCovering(stack.PixelWidth(), tileWidth);
    } else {
        count = 1;
    }
    return true;
}

bool CZygTiffDeepZoomPyramidLevel::NumOfRows_init(uint32_t& count)
{
    CZygMultiDimImage& stack = Stack();
    TIFF* tif = TiffFilePtrSetToIfdOf1stFrame();
    if (CIA::TIFFIsTiled(tif)) {
        const uint32_t tileHeight = stack.DeepZoomTilePixelHeight(0);
        count = TilesCovering(stack.PixelHeight(), tileHeight);
    } else {
        count = CIA::TIFFNumberOfStrips(tif);
    }
    return true;
}
