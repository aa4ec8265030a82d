/*
 * Works out the column and row count of one pyramid level from the indexes of its tiles. The
 * constructor first checks the tiles against the point counts of the stack's frame dimensions. The
 * two init methods share KuvLevelTileCount and differ only in the axis and in the level 0 sizes
 * they supply. Those sizes serve a logged warning and do not change the count.
 */
#include "ZygLoader/TileFile/KuvDeepZoomPyramidLevel.h"

#include <algorithm>

#include "CommonImageAccess/Frame/FrameIdx.h"
#include "CommonUtil/Logging.h"
#include "ZygLoader/ZygMultiDimImage.h"

namespace {

int32_t IndexAlong(const CKuvTile& tile, KuvGridAxis axis)
{
    return axis == KuvGridAxis::Columns ? tile.Idx.ColIdx : tile.Idx.RowIdx;
}

// Only a warning: the count stays as computed.
void WarnOfTransparentLevel0Tiles(KuvGridAxis axis, uint32_t count, const KuvLevel0Extent& extent)
{
    const uint32_t tileSize = extent.tileSize;
    // Unsigned 64 bits: two 32-bit factors never overflow, and a file may
    // declare both near their largest value.
    const uint64_t covered = uint64_t{count} * tileSize;
    // Warns once at least one whole tile lies past the image. With an image of 1000 and tiles of
    // 256, 4 columns cover 1024, less than 1256; 5 cover 1280, a surplus of 280 and so 1 empty
    // column. A tile size of 0 leaves here, before the division below.
    if (tileSize == 0 || covered < uint64_t{extent.imageSize} + tileSize) {
        return;
    }
    const uint64_t surplus = covered - extent.imageSize;
    if (axis == KuvGridAxis::Columns) {
        VLOG("STRANGE: Level 0's last %u column(s) are completely transparent?",
             static_cast<uint32_t>(surplus / tileSize));
        VLOG("Reporting back %u columns and ignoring the completely transparent ones.", count);
    } else {
        VLOG("STRANGE: Level 0's last rows(s) are completely transparent?");
    }
}

}  // namespace

// Checks only the dimensions in the map, each of which must be one that Idx knows. An index equal
// to the point count fails, as indexes start at 0.
void CheckKuvLevelTiles(const CKuvTiles& tiles, const std::map<DimensionType::E, uint32_t>& pointsPerDimension)
{
    for (const CKuvTile* tile : tiles) {
        for (const auto& [type, points] : pointsPerDimension) {
            VORDAL_ASSERT(tile->Idx.Get(CDecompressedKuvTileIdx::Idx(type)) < points);
        }
    }
}

bool KuvLevelTileCount(const CKuvTiles& tiles, KuvGridAxis axis, uint16_t levelId,
                       const std::function<KuvLevel0Extent()>& level0Extent, uint32_t& count)
{
    if (tiles.empty()) {
        return false;
    }
    // The 64 bits keep largest + 1 from overflowing when an index is 2147483647.
    int64_t largest = IndexAlong(*tiles.front(), axis);
    int64_t smallest = largest;
    for (const CKuvTile* tile : tiles) {
        largest = std::max<int64_t>(largest, IndexAlong(*tile, axis));
        smallest = std::min<int64_t>(smallest, IndexAlong(*tile, axis));
    }
    // From the smaller of 0 and the smallest index to the largest, in 64
    // bits; 0xFFFFFFFF and more is no count.
    const int64_t span = largest + 1 - std::min<int64_t>(smallest, 0);
    // Indexes -2 to 5 give 8, and 3 to 5 give 6, because missing tiles between 0 and the smallest
    // index count too.
    if (span <= 0 || span >= int64_t{kUnknownUint32}) {
        return false;
    }
    count = static_cast<uint32_t>(span);
    // The extent comes as a function, so it is fetched for level 0 alone.
    if (levelId == 0) {
        WarnOfTransparentLevel0Tiles(axis, count, level0Extent());
    }
    return true;
}

CKuvDeepZoomPyramidLevel::CKuvDeepZoomPyramidLevel(uint16_t levelID, CZygMultiDimImage& parentImg,
                                                   CKuvTiles& tilesForThisLevel)
    : CDeepZoomPyramidLevel(levelID, parentImg), _KuvTiles(tilesForThisLevel)
{
    std::map<DimensionType::E, uint32_t> points;
    for (auto& [type, dimension] : parentImg.Dimensions()) {
        if (IsFrameDifferentiatorCoordDimension(type)) {
            points[type] = dimension->NumOfPoints();
        }
    }
    CheckKuvLevelTiles(_KuvTiles, points);
}

// The first tile answers for the whole level, which takes its tiles to share one TIFF directory.
uint16_t CKuvDeepZoomPyramidLevel::getTiffIfd() { return _KuvTiles.empty() ? 0 : _KuvTiles.front()->TiffIFD; }

bool CKuvDeepZoomPyramidLevel::NumOfCols_init(uint32_t& cols)
{
    return KuvLevelTileCount(
        _KuvTiles, KuvGridAxis::Columns, ID(),
        [this] {
            CMultiDimImage& image = ParentMultiDimImg();
            return KuvLevel0Extent{image.DeepZoomTilePixelWidth(0), image.PixelWidth()};
        },
        cols);
}

// Works as for the columns, with heights; a level without tiles gives false and leaves rows
// untouched.
bool CKuvDeepZoomPyramidLevel::NumOfRows_init(uint32_t& rows)
{
    return KuvLevelTileCount(
        _KuvTiles, KuvGridAxis::Rows, ID(),
        [this] {
            CMultiDimImage& image = ParentMultiDimImg();
            return KuvLevel0Extent{image.DeepZoomTilePixelHeight(0), image.PixelHeight()};
        },
        rows);
}
