#pragma once
// A pyramid level of a stack with a tile-data file: the run of tile records
// of one level number. Its tile grid spans from the smaller of 0 and the
// smallest index to the largest index, per axis.
#include <cstdint>
#include <functional>
#include <map>

#include "CommonImageAccess/Pyramid/DeepZoomPyramidLevel.h"
#include "ZygLoader/TileFile/KuvTile.h"

class CZygMultiDimImage;

// Every record's Z, T, L and C index must be below that dimension's point
// count (an assertion otherwise).
void CheckKuvLevelTiles(const CKuvTiles& tiles, const std::map<DimensionType::E, uint32_t>& pointsPerDimension);

enum class KuvGridAxis { Columns, Rows };

// The level-0 tile size and the image's size along an axis, asked only
// for level 0.
struct KuvLevel0Extent {
    uint32_t tileSize;
    uint32_t imageSize;
};

// The column or row count of level levelId; false for no records and for a
// count that does not fit below 0xFFFFFFFF. For level 0 it logs when the
// grid covers at least one whole tile more than the image; the count stays.
bool KuvLevelTileCount(const CKuvTiles& tiles, KuvGridAxis axis, uint16_t levelId,
                       const std::function<KuvLevel0Extent()>& level0Extent, uint32_t& count);

class CKuvDeepZoomPyramidLevel : public CDeepZoomPyramidLevel {
public:
    // Copies the list (the tile file owns the records) and checks it
    // against the stack's dimensions.
    CKuvDeepZoomPyramidLevel(uint16_t levelID, CZygMultiDimImage& parentImg, CKuvTiles& tilesForThisLevel);
    ~CKuvDeepZoomPyramidLevel() override = default;

    // The directory of the first record: an OME-TIFF level's first plane
    // step, 0 for a Kuv file.
    uint16_t getTiffIfd() override;
    bool DeepZoomTilesAreTogetherOnDisk() override { return true; }

protected:
    bool NumOfCols_init(uint32_t& cols) override;
    bool NumOfRows_init(uint32_t& rows) override;

private:
    CKuvTiles _KuvTiles;
};
