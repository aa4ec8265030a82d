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
    if (partial) {
        CPixelFormat* const format = Channel().PixelFormat();
        VORDAL_ASSERT(format != nullptr);
        const uint32_t tileWidth = PixelWidth();
        const uint32_t bytesPerPixel = format->NumOfBytes();
        return vordal::cia::ReadTiffTilePart(TiffFilePtr(), place, tileWidth, bytesPerPixel,
                                             {rect.X(), rect.Y(), rect.Width(), rect.Height()}, buf);
    }
    const PixelFrameCompressionType::E compression = Channel().CompressionType();
    return vordal::cia::ReadWholeTiffTile(TiffFilePtr(), place, compression, buf);
}
