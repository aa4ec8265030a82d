#pragma once
// One resolution level of an image's deep-zoom pyramid: a grid of tiles of
// one size. Level 0 is full resolution. The level knows its tile columns
// and rows, its size and zoom-out factor, creates and keeps the areas
// through which the accessor addresses tile positions, and walks the stored
// tiles in file order. The format supplies the grid; the image owns its
// levels.
#include <cstdint>
#include <map>
#include <vector>

#include "CommonImageAccess/Coordinate/ObjThatHasCoords.h"
#include "CommonImageAccess/Dimension/Dimension.h"
#include "CommonImageAccess/VordaPropsetProvider.h"

class CMultiDimImage;
class CMultiDimTile;
class CDeepZoomTile;

// A level's areas by area ID; the level owns them.
using CMultiDimTiles = std::map<uint32_t, CMultiDimTile*>;

// Level numbers run from 0 to this.
constexpr uint16_t kLargestPyramidLevelID = 99;

class CDeepZoomPyramidLevel : public ObjThatHasCoords, public CVordaPropsetProvider {
public:
    // Deletes the areas.
    ~CDeepZoomPyramidLevel() override;
    CDeepZoomPyramidLevel(const CDeepZoomPyramidLevel&) = delete;
    CDeepZoomPyramidLevel& operator=(const CDeepZoomPyramidLevel&) = delete;

    uint16_t ID() const { return _LevelID; }
    CMultiDimImage& ParentMultiDimImg() { return _ParentMultiDimImg; }
    CDimensions& Dimensions();
    // 0xFFFFFFFF when not known (asked again next time).
    uint32_t NumOfCols();
    uint32_t NumOfRows();
    // Created on first request and kept until the level goes.
    CMultiDimTile* MultiDimTile(int areaID);
    // Distance, in pixels of this level, from the origin of the level's tile
    // grid to the first displayed pixel along X (true) or Y (false).
    double getFirstPointForCrop(bool isX);

    // The next stored tile after prevDeepZoomTile, in file order, of this
    // level, matching every selection coordinate's index and with a selected
    // channel; null at the end of the walk (errno untouched).
    virtual CDeepZoomTile* NextDeepZoomTileOnDisk(CDeepZoomTile& prevDeepZoomTile, CCoords& selectionCriteria,
                                                  std::vector<uint32_t>& selectedChannelIDs);
    // The key under which the image reports this level's tile size: the
    // TIFF directory holding the level's tiles.
    virtual uint16_t getTiffIfd() = 0;

protected:
    CDeepZoomPyramidLevel(uint16_t levelID, CMultiDimImage& image);

    // X and Y at index 0, P at the level number, all created here.
    bool Coords_init(CCoords& coords) override;
    // The whole tile grid: tile size times count.
    bool PixelOrRealWorldWidth_init(double& out) override;
    bool PixelOrRealWorldHeight_init(double& out) override;
    // The image's width over its width at this level.
    bool ZoomoutFactor_init(double& out) override;

    virtual bool NumOfCols_init(uint32_t& out) = 0;
    virtual bool NumOfRows_init(uint32_t& out) = 0;

public:
    // True when all tiles of one level lie in one run in file order.
    virtual bool DeepZoomTilesAreTogetherOnDisk() = 0;

protected:
    // The level's property sets: the name goes to its handler.
    bool VordaPropset_init(const wchar_t* name, AC_PARAM& params, CVordaPropset& out) override;

private:
    // "PixelLength": the size of one pixel of this level in micrometres.
    bool VordaPropset_OpticalResolution(AC_PARAM& params, CVordaPropset& out);
    // Tile size under the level's key times the tile count; false when
    // either is not known or the product does not fit a pixel size.
    bool GridSize(uint32_t tileSize, uint32_t count, double& out);
    // Whether the tile matches every selection coordinate's index.
    static bool MatchesSelection(CDeepZoomTile& tile, CCoords& selectionCriteria);

    CMultiDimImage& _ParentMultiDimImg;
    uint32_t _NumOfCols;
    uint32_t _NumOfRows;
    const uint16_t _LevelID;
    CMultiDimTiles _MultiDimTiles;
};
