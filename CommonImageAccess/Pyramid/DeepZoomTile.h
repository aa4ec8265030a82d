#pragma once
// One stored tile: a rectangle of pixels of one frame at one pyramid level,
// at a column and row of that level's tile grid. The frame owns its tiles;
// the format derives the tile classes and hands out the pixel bytes.
#include <cstdint>
#include <map>

#include "CommonImageAccess/Coordinate/ObjThatHasCoords.h"
#include "CommonImageAccess/Pyramid/DeepZoomTileIdx.h"
#include "CommonImageAccess/VordaPropsetProvider.h"
#include "CommonUtil/PluginOnly/ArrayStartAndSize.h"

class CFrame;
class CDeepZoomPyramidLevel;

// Its width and height initialisers give pixel sizes.
class CDeepZoomTile : public ObjThatHasCoords, public CVordaPropsetProvider {
public:
    CDeepZoomTile(CFrame& frame, CDeepZoomPyramidLevel& level, int32_t colIdx, int32_t rowIdx)
        : ObjThatHasCoords(false), TileColIdx(colIdx), TileRowIdx(rowIdx), _ParentLevel(level), _ParentFrame(frame)
    {
    }
    ~CDeepZoomTile() override = default;

    CFrame& ParentFrame() { return _ParentFrame; }
    CDeepZoomPyramidLevel& ParentLevel() { return _ParentLevel; }
    int32_t ColIdx() const { return TileColIdx; }
    int32_t RowIdx() const { return TileRowIdx; }

    // The tile stored next in the file, whatever its frame or level; null
    // after the last one.
    virtual CDeepZoomTile* NextTileOnDisk() = 0;

protected:
    // Hands out the whole tile or, for a raw tile, a part of it; the
    // rectangle has been checked against the tile.
    virtual bool PixelBuf_rValidated(CArrayStartAndSize<unsigned char>& buf, CPixelRect& rect) = 0;

    const int32_t TileColIdx;
    const int32_t TileRowIdx;

private:
    CDeepZoomPyramidLevel& _ParentLevel;
    CFrame& _ParentFrame;
};

// A frame's tiles by column, row and level; the frame owns them.
using CDeepZoomTiles = std::map<CDeepZoomTileIdx, CDeepZoomTile*>;
