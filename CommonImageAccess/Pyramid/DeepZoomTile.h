#pragma once
// One stored tile: a rectangle of pixels of one frame at one pyramid level,
// at a column and row of that level's tile grid. The frame owns its tiles;
// the format derives the tile classes and hands out the pixel bytes. No
// code here decodes pixels: a compressed tile goes out whole, as stored,
// and only a raw tile can be cut.
#include <cstdint>
#include <map>

#include "CommonImageAccess/Coordinate/ObjThatHasCoords.h"
#include "CommonImageAccess/Pixel/PixelFrameFormat.h"
#include "CommonImageAccess/Pyramid/DeepZoomTileIdx.h"
#include "CommonImageAccess/VordaPropsetProvider.h"
#include "CommonUtil/PluginOnly/ArrayStartAndSize.h"

class CFrame;
class CDeepZoomPyramidLevel;
class CPixelRect;

class CDeepZoomTile : public ObjThatHasCoords, public CVordaPropsetProvider {
public:
    CDeepZoomTile(CFrame& frame, CDeepZoomPyramidLevel& level, int32_t colIdx, int32_t rowIdx);
    ~CDeepZoomTile() override = default;
    CDeepZoomTile(const CDeepZoomTile&) = delete;
    CDeepZoomTile& operator=(const CDeepZoomTile&) = delete;

    CFrame& ParentFrame() { return _ParentFrame; }
    CDeepZoomPyramidLevel& ParentLevel() { return _ParentLevel; }
    int32_t ColIdx() const { return TileColIdx; }
    int32_t RowIdx() const { return TileRowIdx; }

    // The image's channel of the tile's C index.
    CChannel& Channel();
    // Whether the channel's tiles are stored uncompressed.
    bool IsInRawFormat();
    // False for the all-zero rectangle and for the whole tile at 0, 0.
    bool PartialTileNeedsToBeRead(CPixelRect& rect);
    // The whole tile, or a part of a raw tile. buf.Size carries the capacity
    // in and the bytes needed or written out; with no buffer or too small a
    // one only the size is reported.
    bool PixelBuf(CArrayStartAndSize<unsigned char>& buf, CPixelRect& rect);
    bool PixelBuf(CArrayStartAndSize<unsigned char>& buf);

    // The tile stored next in the file, whatever its frame or level; null
    // after the last one. The next tile's frame has built its tiles.
    virtual CDeepZoomTile* NextTileOnDisk() = 0;
    // The JPEG tables this tile's stream needs: its frame's, unless the
    // format keeps tables per tile. Empty with errno set when there are
    // none; the bytes live as long as the document.
    virtual CArrayStartAndSize<unsigned char> JpegTables();

protected:
    // The frame's coordinates, the level's P and the tile's own X and Y:
    // the frame's position plus the tile column (row) times the tile size
    // under key 0, modulo 2^32.
    bool Coords_init(CCoords& coords) override;
    // The level's nominal tile size, also at the right and bottom edge.
    bool PixelOrRealWorldWidth_init(double& out) override;
    bool PixelOrRealWorldHeight_init(double& out) override;
    bool ZoomoutFactor_init(double& out) override;

    // Hands out the whole tile or, for a raw tile, a part of it; the
    // rectangle has been checked against the tile. Sets buf.Size to the
    // bytes of the answer; reads nothing when buf.Arr is null or the
    // capacity given is below that; otherwise writes them (a part row after
    // row, top row first, no padding). A tile that cannot be read: false
    // with errno set, or an assertion.
    virtual bool PixelBuf_rValidated(CArrayStartAndSize<unsigned char>& buf, CPixelRect& rect) = 0;
    // The image's property sets: the name goes to its handler.
    bool VordaPropset_init(const wchar_t* name, AC_PARAM& params, CVordaPropset& out) override;

    const int32_t TileColIdx;
    const int32_t TileRowIdx;

private:
    // The image property sets: each fills out, or returns false with errno
    // set.
    bool VordaPropset_StimulationRoiList(AC_PARAM& params, CVordaPropset& out);
    bool VordaPropset_StimulationRoiInfo(AC_PARAM& params, CVordaPropset& out);
    bool VordaPropset_ZtlCoords(AC_PARAM& params, CVordaPropset& out);
    bool VordaPropset_JpegTables(AC_PARAM& params, CVordaPropset& out);

    // The frame's X (Y) position moved by whole tiles of the size under key 0.
    CCoordinate* ShiftedByTiles(CCoordinate& frameCoordinate, int32_t tiles, uint32_t tileSize);

    CDeepZoomPyramidLevel& _ParentLevel;
    CFrame& _ParentFrame;
};

// A frame's tiles by column, row and level; the frame owns them.
using CDeepZoomTiles = std::map<CDeepZoomTileIdx, CDeepZoomTile*>;
