#include "CommonImageAccess/Tiff/TiffDeepZoomTile.h"

#include "CommonImageAccess/Coordinate/PixelRect.h"
#include "CommonImageAccess/Frame/Frame.h"
#include "CommonImageAccess/Image/MultiDimImage.h"
#include "CommonImageAccess/Pixel/PixelFormat.h"
#include "CommonImageAccess/Pyramid/DeepZoomPyramidLevel.h"
#include "CommonImageAccess/Tiff/TiffTileRead.h"
#include "CommonUtil/Logging.h"

namespace {

CDeepZoomPyramidLevel& OnlyLevel(CFrame& frame)
{
    std::vector<CDeepZoomPyramidLevel*>& levels = frame.ParentMultiDimImg().DeepZoomPyramidLevels();
    VORDAL_ASSERT(levels.size() == 1 && levels[0] != nullptr);
    return *levels[0];
}

}  // namespace

CTiffDeepZoomTile::CTiffDeepZoomTile(CFrame& frame, uint32_t tileColIdx, uint32_t tileRowIdx)
    : CDeepZoomTile(frame, OnlyLevel(frame), static_cast<int32_t>(tileColIdx), static_cast<int32_t>(tileRowIdx))
{
}

bool CTiffDeepZoomTile::PixelBuf_rValidated(CArrayStartAndSize<unsigned char>& buf, CPixelRect& rect)
{
    vordal::cia::CheckTiffPixelsInterleaved(TiffFilePtr());
    // What is worked out on first use (tile size, level grid, pixel format,
    // compression) may select other directories of the shared handle: all
    // of it before the handle is taken again with this tile's directory.
    const bool partial = PartialTileNeedsToBeRead(rect);
    const vordal::cia::TiffTilePlace place{ColIdx(), RowIdx(), ParentLevel().NumOfCols()};
    const PixelFrameCompressionType::E compression = Channel().CompressionType();
    uint32_t tileWidth = 0;
    uint32_t bytesPerPixel = 0;
    if (partial) {
        CPixelFormat* const format = Channel().PixelFormat();
        VORDAL_ASSERT(format != nullptr);
        tileWidth = PixelWidth();
        bytesPerPixel = format->NumOfBytes();
    }
    TIFF* const tif = TiffFilePtr();
    if (partial) {
        return vordal::cia::ReadTiffTilePart(tif, place, tileWidth, bytesPerPixel,
                                             {rect.X(), rect.Y(), rect.Width(), rect.Height()}, buf);
    }
    return vordal::cia::ReadWholeTiffTile(tif, place, compression, buf);
}
