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

}  // namespace

void CheckKuvLevelTiles(const CKuvTiles& tiles, const std::map<DimensionType::E, uint32_t>& pointsPerDimension)
{
    for (const CKuvTile* tile : tiles) {
        for (const auto& [type, points] : pointsPerDimension) {
            VORDAL_ASSERT(tile->Idx.Get(CDecompressedKuvTileIdx::Idx(type)) < points);
        }
    }
}

bool KuvLevelTileCount(const CKuvTiles& tiles, KuvGridAxis axis, uint32_t& count)
{
    if (tiles.empty()) {
        return false;
    }
    int64_t largest = IndexAlong(*tiles.front(), axis);
    int64_t smallest = largest;
    for (const CKuvTile* tile : tiles) {
        largest = std::max<int64_t>(largest, IndexAlong(*tile, axis));
        smallest = std::min<int64_t>(smallest, IndexAlong(*tile, axis));
    }
    // From the smaller of 0 and the smallest index to the largest; at most
    // 2^32 positions, which is no count.
    const int64_t span = largest + 1 - std::min<int64_t>(smallest, 0);
    if (span <= 0 || span >= int64_t{kUnknownUint32}) {
        return false;
    }
    count = static_cast<uint32_t>(span);
    return true;
}

void WarnOfTransparentLevel0Tiles(KuvGridAxis axis, uint32_t count, uint32_t tileSize, uint32_t imageSize)
{
    const int64_t surplus = int64_t{count} * tileSize - int64_t{imageSize};
    if (tileSize == 0 || surplus < int64_t{tileSize}) {
        return;
    }
    if (axis == KuvGridAxis::Columns) {
        VLOG("STRANGE: Level 0's last %u column(s) are completely transparent?",
             static_cast<uint32_t>(surplus / tileSize));
        VLOG("Reporting back %u columns and ignoring the completely transparent ones.", count);
    } else {
        VLOG("STRANGE: Level 0's last rows(s) are completely transparent?");
    }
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

uint16_t CKuvDeepZoomPyramidLevel::getTiffIfd() { return _KuvTiles.empty() ? 0 : _KuvTiles.front()->TiffIFD; }

bool CKuvDeepZoomPyramidLevel::NumOfCols_init(uint32_t& cols)
{
    if (!KuvLevelTileCount(_KuvTiles, KuvGridAxis::Columns, cols)) {
        return false;
    }
    if (ID() == 0) {
        CMultiDimImage& image = ParentMultiDimImg();
        WarnOfTransparentLevel0Tiles(KuvGridAxis::Columns, cols, image.DeepZoomTilePixelWidth(0), image.PixelWidth());
    }
    return true;
}

bool CKuvDeepZoomPyramidLevel::NumOfRows_init(uint32_t& rows)
{
    if (!KuvLevelTileCount(_KuvTiles, KuvGridAxis::Rows, rows)) {
        return false;
    }
    if (ID() == 0) {
        CMultiDimImage& image = ParentMultiDimImg();
        WarnOfTransparentLevel0Tiles(KuvGridAxis::Rows, rows, image.DeepZoomTilePixelHeight(0), image.PixelHeight());
    }
    return true;
}

// The level's property sets are answered by a later stage.
bool CKuvDeepZoomPyramidLevel::VordaPropset_init(const wchar_t*, AC_PARAM&, CVordaPropset&) { VORDAL_ASSERT_FAIL(); }
