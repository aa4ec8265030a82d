// The frame's stored tiles and their count check against the levels.
#include <cstdint>
#include <vector>

#include "CommonImageAccess/Frame/Frame.h"
#include "CommonImageAccess/Image/MultiDimImage.h"
#include "CommonImageAccess/Pyramid/DeepZoomPyramidLevel.h"
#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/Containers.h"

CDeepZoomTiles& CFrame::DeepZoomTiles()
{
    DbgValidateIdx();
    if (!_DeepZoomTiles.empty()) {
        return _DeepZoomTiles;
    }
    bool built = false;
    try {
        built = DbgDeepZoomTiles_init(_DeepZoomTiles);
    } catch (...) {
        // Tiles that failed the check are not kept for the next request.
        DeleteAllAndClear(_DeepZoomTiles);
        throw;
    }
    if (!built) {
        DeleteAllAndClear(_DeepZoomTiles);
    }
    return _DeepZoomTiles;
}

bool CFrame::DbgDeepZoomTiles_init(CDeepZoomTiles& tiles)
{
    if (!DeepZoomTiles_init(tiles)) {
        return false;
    }
    std::vector<CDeepZoomPyramidLevel*>& levels = _ParentMultiDimImg.DeepZoomPyramidLevels();
    uint64_t positions = 0;
    for (CDeepZoomPyramidLevel* level : levels) {
        if (level != nullptr) {
            positions += static_cast<uint64_t>(level->NumOfRows()) * level->NumOfCols();
        }
    }
    if (_ParentMultiDimImg.HasMissingTilesConcept()) {
        // A grid with holes still has a tile per level.
        VORDAL_ASSERT(positions >= levels.size() && tiles.size() >= levels.size());
    } else {
        VORDAL_ASSERT(tiles.size() == positions);
    }
    return true;
}
