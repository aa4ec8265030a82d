/*
 * Turns an area number of a pyramid level into a grid position and finds the stored tiles there.
 * The constructor takes the grid's origin from the last frame's tiles and fixes the position for
 * good. DeepZoomTile looks up that position in one frame and remembers the tile it finds.
 * NextDeepZoomTile walks on from the remembered tile, so a successful lookup has to come first.
 * Position and size are counted in tiles of the size under key 0, whatever the level.
 */
#include "CommonImageAccess/Pyramid/MultiDimTile.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <limits>

#include "CommonImageAccess/Coordinate/TmpCoordDeletor.h"
#include "CommonImageAccess/Frame/Frame.h"
#include "CommonImageAccess/Image/MultiDimImage.h"
#include "CommonImageAccess/Pyramid/DeepZoomPyramidLevel.h"
#include "CommonImageAccess/Pyramid/DeepZoomTile.h"
#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/Containers.h"

namespace {

// The smallest column and row of a frame's tiles on one level.
struct GridOrigin {
    int32_t col = std::numeric_limits<int32_t>::max();
    int32_t row = std::numeric_limits<int32_t>::max();
    bool found = false;
};

// Goes through the whole map, because its keys sort by column and row before level and the tiles
// of one level do not lie together.
GridOrigin OriginOfLevel(CDeepZoomTiles& tiles, uint16_t levelID)
{
    GridOrigin origin;
    for (const auto& entry : tiles) {
        if (entry.first.PyramidLevelIdx() == levelID) {
            origin.col = std::min(origin.col, entry.first.TileColIdx());
            origin.row = std::min(origin.row, entry.first.TileRowIdx());
            origin.found = true;
        }
    }
    return origin;
}

// A grid position; in 64 bits, and one past the 32-bit range is an assertion.
int32_t GridIndex(uint32_t offset, int32_t origin)
{
    // The origin may be negative: offset 2 with origin -3 gives -1. The sum cannot fall below the
    // 32-bit range, since the offset is never negative, so checking the upper end is enough.
    const int64_t index = static_cast<int64_t>(offset) + origin;
    VORDAL_ASSERT(index <= std::numeric_limits<int32_t>::max());
    return static_cast<int32_t>(index);
}

// The area's X (Y) on the level's dimension: grid position times the tile
// size, modulo 2^32.
CCoordinate* GridCoordinate(CCoordinate& levelCoordinate, int32_t position, uint32_t tileSize,
                            ObjThatHasCoords* creator)
{
    // The cast makes a negative position wrap in a defined way: -1 with a tile size of 256 gives
    // 4294967040, which is 2^32 - 256.
    return new CCoordinate(static_cast<uint32_t>(position) * tileSize, levelCoordinate.Dimension(), creator);
}

}  // namespace

CMultiDimTile::CMultiDimTile(CDeepZoomPyramidLevel& level, int areaID) : ObjThatHasCoords(false), _Level(level)
{
    const uint32_t columns = _Level.NumOfCols();
    // Without columns, frames or tiles of the level on the last frame the
    // grid has no origin to count areas from.
    VORDAL_ASSERT(columns != 0 && columns != kUnknownUint32);
    CFrames& frames = _Level.ParentMultiDimImg().Frames();
    VORDAL_ASSERT(!frames.empty());
    GridOrigin origin;
    for (auto& entry : frames) {
        // The last frame's tiles decide.
        origin = OriginOfLevel(entry.second->DeepZoomTiles(), _Level.ID());
    }
    VORDAL_ASSERT(origin.found);
    // Areas count row by row: with 5 columns and an origin at column -1, row 2, area 13 is offset
    // row 2, column 3, and so grid row 4, column 2.
    const auto area = static_cast<uint32_t>(areaID);
    TileRowIdx = GridIndex(area / columns, origin.row);
    TileColIdx = GridIndex(area % columns, origin.col);
    // These copies are what getRow and getCol report and setRow and setCol change. Tile lookup and
    // coordinates keep using TileRowIdx and TileColIdx, so a setter does not move the area.
    rowIdx = TileRowIdx;
    colIdx = TileColIdx;
}

bool CMultiDimTile::Coords_init(CCoords& coords)
{
    VORDAL_ASSERT(coords.empty());
    coords = _Level.Coords();
    CMultiDimImage& image = _Level.ParentMultiDimImg();
    // The reference is to the slot in this area's own map, so the assignment swaps the pointer
    // here and leaves the level's coordinate in place. The old value is still needed to supply the
    // dimension.
    CCoordinate*& x = coords.at(DimensionType::DimensionType_X);
    x = GridCoordinate(*x, TileColIdx, image.DeepZoomTilePixelWidth(0), this);
    CCoordinate*& y = coords.at(DimensionType::DimensionType_Y);
    y = GridCoordinate(*y, TileRowIdx, image.DeepZoomTilePixelHeight(0), this);
    return true;
}

bool CMultiDimTile::PixelOrRealWorldWidth_init(double& out)
{
    out = _Level.ParentMultiDimImg().DeepZoomTilePixelWidth(0);
    return true;
}

bool CMultiDimTile::PixelOrRealWorldHeight_init(double& out)
{
    out = _Level.ParentMultiDimImg().DeepZoomTilePixelHeight(0);
    return true;
}

bool CMultiDimTile::ZoomoutFactor_init(double& out)
{
    out = _Level.ZoomoutFactor();
    // Level 0 may have no known factor, and then NaN makes the method answer false. On other
    // levels NaN already fails the assertion, as it compares false with 1.
    if (_Level.ID() != 0) {
        VORDAL_ASSERT(out >= 1);
    }
    return !std::isnan(out);
}

bool CMultiDimTile::CoordsAreValid(CCoords& coords)
{
    CDimensions& dimensions = _Level.Dimensions();
    for (const auto& [type, coordinate] : coords) {
        VORDAL_ASSERT(IsFrameDifferentiatorCoordDimension(type));
        if (!Exists(dimensions, type) && coordinate->Index() != 0) {
            VLOG("Error: Coordinate for non-existent dimension specified with non-zero index value! Only 0 index "
                 "value will be tolerated for non-existent dimension!");
            errno = EINVAL;
            return false;
        }
    }
    return true;
}

CDeepZoomTile* CMultiDimTile::DeepZoomTile(CCoords& frameDifferentiatorCoords)
{
    if (!CoordsAreValid(frameDifferentiatorCoords)) {
        return nullptr;
    }
    CMultiDimImage& image = _Level.ParentMultiDimImg();
    // The zero coordinates filled in below go into this copy, so the caller's map stays as given.
    // The temporaries list takes just the coordinates created here, not the caller's.
    CCoords coords = frameDifferentiatorCoords;
    CTmpCoordDeletor temporaries;
    for (const auto& [type, dimension] : image.Dimensions()) {
        if (!IsFrameDifferentiatorCoordDimension(type) || Exists(coords, type)) {
            continue;
        }
        // Only a dimension of one point may be left out.
        if (dimension->NumOfPoints() != 1) {
            VLOG("Missing '%s' coordinate!", DimensionTypeToString(type));
            errno = EINVAL;
            return nullptr;
        }
        CCoordinate* const first = new CCoordinate(0, *dimension, nullptr);
        temporaries.push_back(first);
        coords[type] = first;
    }
    CFrames& frames = image.Frames();
    const auto frame = frames.find(CFrameIdx(coords));
    if (frame == frames.end()) {
        VLOG("Error: Invalid frame index!");
        errno = EINVAL;
        return nullptr;
    }
    CDeepZoomTiles& tiles = frame->second->DeepZoomTiles();
    const auto tile = tiles.find(CDeepZoomTileIdx(TileColIdx, TileRowIdx, _Level.ID()));
    if (tile == tiles.end()) {
        // The frame has no tile at this position: a missing tile, no error.
        errno = 0;
        return nullptr;
    }
    // Set on success alone: after a failed lookup NextDeepZoomTile still goes on from the tile
    // found before.
    LastDeepZoomTileFetched = tile->second;
    return LastDeepZoomTileFetched;
}

CDeepZoomTile* CMultiDimTile::NextDeepZoomTile(CCoords& framePartialDifferentiatorCoords,
                                               std::vector<uint32_t>& selectedChannelIDs)
{
    // Unlike in DeepZoomTile, a dimension that is left out is neither filled in nor refused; the
    // coordinates go to the level as they are.
    if (!CoordsAreValid(framePartialDifferentiatorCoords)) {
        return nullptr;
    }
    VORDAL_ASSERT(!selectedChannelIDs.empty());
    if (LastDeepZoomTileFetched == nullptr) {
        errno = EBADFD;
        return nullptr;
    }
    // A null result is stored too, so once the walk has ended the next call answers EBADFD until
    // DeepZoomTile finds a tile again.
    LastDeepZoomTileFetched =
        _Level.NextDeepZoomTileOnDisk(*LastDeepZoomTileFetched, framePartialDifferentiatorCoords, selectedChannelIDs);
    return LastDeepZoomTileFetched;
}
