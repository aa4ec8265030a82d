#pragma once
// An area of a pyramid level: one tile position of the level's grid across
// all frames, as the accessor interface addresses it. A level of R rows and
// C columns has R x C areas, counted row by row from the grid's smallest
// row and column. The area finds the stored tile of a frame at its
// position, or walks on from the last tile it returned to the next
// matching one in file order. The level creates and owns its areas.
#include <cstdint>
#include <vector>

#include "CommonImageAccess/Coordinate/ObjThatHasCoords.h"
#include "CommonImageAccess/VordaPropsetProvider.h"

class CDeepZoomPyramidLevel;
class CDeepZoomTile;

class CMultiDimTile : public ObjThatHasCoords, public CVordaPropsetProvider {
public:
    CMultiDimTile(CDeepZoomPyramidLevel& level, int areaID);
    // Frees the area's own X and Y coordinates.
    ~CMultiDimTile() override = default;
    CMultiDimTile(const CMultiDimTile&) = delete;
    CMultiDimTile& operator=(const CMultiDimTile&) = delete;

    CDeepZoomPyramidLevel& Level() { return _Level; }
    int32_t getRow() const { return rowIdx; }
    int32_t getCol() const { return colIdx; }
    void setRow(int32_t row) { rowIdx = row; }
    void setCol(int32_t col) { colIdx = col; }

    // The stored tile of this area in the frame the Z/T/L/C coordinates
    // name; null with errno 0 when that frame has no tile here. Wrong
    // coordinates: null, EINVAL and a log line. The coordinates stay the
    // caller's.
    CDeepZoomTile* DeepZoomTile(CCoords& frameDifferentiatorCoords);
    // The next stored tile after the last one returned, of this level, the
    // given coordinates and a selected channel, wherever it lies on the
    // grid; EBADFD when there is no last tile.
    CDeepZoomTile* NextDeepZoomTile(CCoords& framePartialDifferentiatorCoords,
                                    std::vector<uint32_t>& selectedChannelIDs);

protected:
    // The level's P and the area's own X and Y: column (row) times the tile
    // size under key 0, modulo 2^32.
    bool Coords_init(CCoords& coords) override;
    // One tile under key 0.
    bool PixelOrRealWorldWidth_init(double& out) override;
    bool PixelOrRealWorldHeight_init(double& out) override;
    bool ZoomoutFactor_init(double& out) override;
    // The area's property sets: the name goes to its handler.
    bool VordaPropset_init(const wchar_t* name, AC_PARAM& params, CVordaPropset& out) override;

private:
    // The area property sets: each fills out, or returns false with errno
    // set.
    bool VordaPropset_AnalysisRoiInfo(AC_PARAM& params, CVordaPropset& out);
    bool VordaPropset_DeepZoomTileSize(AC_PARAM& params, CVordaPropset& out);
    // False (EINVAL, logged) for a non-zero index on a dimension the image
    // lacks; a type that does not tell frames apart is an assertion.
    bool CoordsAreValid(CCoords& coords);

    CDeepZoomPyramidLevel& _Level;
    int32_t TileRowIdx = 0;
    int32_t TileColIdx = 0;
    int32_t rowIdx = 0;
    int32_t colIdx = 0;
    // Not owned: the frame owns its tiles.
    CDeepZoomTile* LastDeepZoomTileFetched = nullptr;
};
