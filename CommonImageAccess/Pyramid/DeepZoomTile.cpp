#include "CommonImageAccess/Pyramid/DeepZoomTile.h"

#include <cerrno>
#include <cmath>

#include "CommonImageAccess/Coordinate/PixelRect.h"
#include "CommonImageAccess/Frame/Frame.h"
#include "CommonImageAccess/Image/MultiDimImage.h"
#include "CommonImageAccess/Pyramid/DeepZoomPyramidLevel.h"
#include "CommonUtil/Logging.h"

namespace {

// Whether a run of `length` pixels from `start` stays inside `size`; in 64
// bits, so a run near 2^32 cannot wrap into range.
bool FitsInside(uint64_t start, uint64_t length, uint64_t size) { return start <= size && length <= size - start; }

// A tile size, unless the image could not tell it.
bool KnownTileSize(uint32_t pixels, double& out)
{
    if (pixels == kUnknownUint32) {
        return false;
    }
    out = pixels;
    return true;
}

}  // namespace

CDeepZoomTile::CDeepZoomTile(CFrame& frame, CDeepZoomPyramidLevel& level, int32_t colIdx, int32_t rowIdx)
    : ObjThatHasCoords(false), TileColIdx(colIdx), TileRowIdx(rowIdx), _ParentLevel(level), _ParentFrame(frame)
{
}

CCoordinate* CDeepZoomTile::ShiftedByTiles(CCoordinate& frameCoordinate, int32_t tiles, uint32_t tileSize)
{
    CDimension& dimension = frameCoordinate.Dimension();
    VORDAL_ASSERT(frameCoordinate.Index() < dimension.NumOfPoints());
    // Modulo 2^32: a negative column lands before the frame's origin.
    const uint32_t index = frameCoordinate.Index() + static_cast<uint32_t>(tiles) * tileSize;
    return new CCoordinate(index, dimension, this);
}

bool CDeepZoomTile::Coords_init(CCoords& coords)
{
    VORDAL_ASSERT(coords.empty());
    VORDAL_ASSERT(static_cast<int64_t>(TileRowIdx) < static_cast<int64_t>(_ParentLevel.NumOfRows()));
    coords = _ParentFrame.Coords();
    VORDAL_ASSERT(coords.find(DimensionType::DimensionType_P) == coords.end());
    CCoords& levelCoords = _ParentLevel.Coords();
    const auto levelP = levelCoords.find(DimensionType::DimensionType_P);
    VORDAL_ASSERT(levelP != levelCoords.end());
    coords[DimensionType::DimensionType_P] = levelP->second;
    CMultiDimImage& image = _ParentFrame.ParentMultiDimImg();
    CCoordinate*& x = coords.at(DimensionType::DimensionType_X);
    x = ShiftedByTiles(*x, TileColIdx, image.DeepZoomTilePixelWidth(0));
    CCoordinate*& y = coords.at(DimensionType::DimensionType_Y);
    y = ShiftedByTiles(*y, TileRowIdx, image.DeepZoomTilePixelHeight(0));
    return true;
}

bool CDeepZoomTile::PixelOrRealWorldWidth_init(double& out)
{
    return KnownTileSize(_ParentFrame.ParentMultiDimImg().DeepZoomTilePixelWidth(_ParentLevel.getTiffIfd()), out);
}

bool CDeepZoomTile::PixelOrRealWorldHeight_init(double& out)
{
    return KnownTileSize(_ParentFrame.ParentMultiDimImg().DeepZoomTilePixelHeight(_ParentLevel.getTiffIfd()), out);
}

bool CDeepZoomTile::ZoomoutFactor_init(double& out)
{
    out = _ParentLevel.ZoomoutFactor();
    return !std::isnan(out);
}

CArrayStartAndSize<unsigned char> CDeepZoomTile::JpegTables() { return ParentFrame().JpegTables(); }

CChannel& CDeepZoomTile::Channel()
{
    const uint32_t channelID = Coords().at(DimensionType::DimensionType_C)->Index();
    CChannels& channels = _ParentFrame.ParentMultiDimImg().Channels();
    const auto found = channels.find(channelID);
    // Every tile's C index is a channel ID of its image.
    VORDAL_ASSERT(found != channels.end() && found->second != nullptr);
    return *found->second;
}

bool CDeepZoomTile::IsInRawFormat() { return Channel().CompressionType() == PixelFrameCompressionType::None; }

bool CDeepZoomTile::PartialTileNeedsToBeRead(CPixelRect& rect)
{
    if (rect.Height() != 0 && rect.Width() != 0) {
        const bool wholeTile =
            rect.X() == 0 && rect.Y() == 0 && rect.Width() == PixelWidth() && rect.Height() == PixelHeight();
        return !wholeTile;
    }
    // A rectangle without area stands for the whole tile only when all zero.
    VORDAL_ASSERT(rect.X() == 0 && rect.Y() == 0 && rect.Width() == 0 && rect.Height() == 0);
    return false;
}

bool CDeepZoomTile::PixelBuf(CArrayStartAndSize<unsigned char>& buf, CPixelRect& rect)
{
    if (PartialTileNeedsToBeRead(rect) && !IsInRawFormat()) {
        VLOG("Error: partial tile cannot be read for non-RAW formats!");
        errno = EINVAL;
        return false;
    }
    // The all-zero rectangle (the whole tile) fits any tile: its size is not
    // asked, which for some formats means reading the file.
    const bool wholeTile = rect.X() == 0 && rect.Y() == 0 && rect.Width() == 0 && rect.Height() == 0;
    VORDAL_ASSERT(wholeTile || FitsInside(rect.X(), rect.Width(), PixelWidth()));
    VORDAL_ASSERT(wholeTile || FitsInside(rect.Y(), rect.Height(), PixelHeight()));
    return PixelBuf_rValidated(buf, rect);
}

bool CDeepZoomTile::PixelBuf(CArrayStartAndSize<unsigned char>& buf)
{
    CPixelRect wholeTile(0, 0, 0, 0);
    return PixelBuf(buf, wholeTile);
}
