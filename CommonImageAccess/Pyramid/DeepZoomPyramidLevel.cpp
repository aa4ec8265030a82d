/*
 * Works out a level's geometry and walks its stored tiles. The column and row counts come from the
 * deriving class, are cached on first use and are multiplied by the image's tile size to give the
 * level's size. The _init overrides supply the values behind inherited getters such as Coords()
 * and ZoomoutFactor(). Crop distances build on that factor, the X and Y coordinates and area 0,
 * while the tile walk uses the row count to know where to stop.
 */
#include "CommonImageAccess/Pyramid/DeepZoomPyramidLevel.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "CommonImageAccess/Dimension/PixelDimension.h"
#include "CommonImageAccess/Image/MultiDimImage.h"
#include "CommonImageAccess/Pixel/LazyValue.h"
#include "CommonImageAccess/Pyramid/DeepZoomTile.h"
#include "CommonImageAccess/Pyramid/MultiDimTile.h"
#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/Containers.h"

namespace {

// Signed 32-bit arithmetic that wraps instead of overflowing.
int32_t Wrapped(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

// Truncated toward zero; a value past 32 bits (or NaN) is an assertion.
int32_t Truncated(double value)
{
    // Both bounds lie one past the int32_t range because the fraction is dropped: 2147483647.9 is
    // accepted and becomes 2147483647. NaN fails both comparisons.
    VORDAL_ASSERT(value > -2147483649.0 && value < 2147483648.0);
    return static_cast<int32_t>(value);
}

}  // namespace

CDeepZoomPyramidLevel::CDeepZoomPyramidLevel(uint16_t levelID, CMultiDimImage& image)
    : ObjThatHasCoords(false),
      _ParentMultiDimImg(image),
      _NumOfCols(kUnknownUint32),
      _NumOfRows(kUnknownUint32),
      _LevelID(levelID)
{
    VORDAL_ASSERT(levelID <= kLargestPyramidLevelID);
}

CDeepZoomPyramidLevel::~CDeepZoomPyramidLevel() { CallDeleteOnAllPointersIn(_MultiDimTiles); }

CDimensions& CDeepZoomPyramidLevel::Dimensions() { return _ParentMultiDimImg.Dimensions(); }

uint32_t CDeepZoomPyramidLevel::NumOfCols()
{
    return LazyValue(_NumOfCols, [this](uint32_t& out) { return NumOfCols_init(out); });
}

uint32_t CDeepZoomPyramidLevel::NumOfRows()
{
    return LazyValue(_NumOfRows, [this](uint32_t& out) { return NumOfRows_init(out); });
}

bool CDeepZoomPyramidLevel::Coords_init(CCoords& coords)
{
    VORDAL_ASSERT(coords.empty());
    CDimensions& dimensions = Dimensions();
    coords[DimensionType::DimensionType_X] = new CCoordinate(0, *dimensions.at(DimensionType::DimensionType_X), this);
    coords[DimensionType::DimensionType_Y] = new CCoordinate(0, *dimensions.at(DimensionType::DimensionType_Y), this);
    coords[DimensionType::DimensionType_P] =
        new CCoordinate(_LevelID, *dimensions.at(DimensionType::DimensionType_P), this);
    return true;
}

bool CDeepZoomPyramidLevel::GridSize(uint32_t tileSize, uint32_t count, double& out)
{
    if (tileSize == kUnknownUint32 || count == kUnknownUint32) {
        return false;
    }
    // In 64 bits: a grid of 2^32 - 1 pixels or more has no pixel size.
    const uint64_t size = static_cast<uint64_t>(tileSize) * count;
    if (size >= kUnknownUint32) {
        // This case sets errno, while the unknown size or count above just returns false. 65536
        // tiles of 65536 pixels make 2^32 and end here.
        errno = ENODATA;
        return false;
    }
    VORDAL_ASSERT(size != 0);
    out = static_cast<double>(size);
    return true;
}

bool CDeepZoomPyramidLevel::PixelOrRealWorldWidth_init(double& out)
{
    // Counts whole tiles, so 4 columns of 256 pixels give 1024 even where the image itself ends
    // earlier.
    return GridSize(_ParentMultiDimImg.DeepZoomTilePixelWidth(getTiffIfd()), NumOfCols(), out);
}

bool CDeepZoomPyramidLevel::PixelOrRealWorldHeight_init(double& out)
{
    return GridSize(_ParentMultiDimImg.DeepZoomTilePixelHeight(getTiffIfd()), NumOfRows(), out);
}

bool CDeepZoomPyramidLevel::ZoomoutFactor_init(double& out)
{
    const uint32_t imageWidth = _ParentMultiDimImg.PixelWidth();
    const uint32_t levelWidth = _ParentMultiDimImg.PixelWidthForLevel(_LevelID);
    // An unknown or empty width has no factor, rather than a meaningless one.
    if (imageWidth == kUnknownUint32 || levelWidth == kUnknownUint32 || levelWidth == 0) {
        return false;
    }
    // An image 40000 pixels wide that is 10000 wide at this level has factor 4.
    out = static_cast<double>(imageWidth) / static_cast<double>(levelWidth);
    return true;
}

CMultiDimTile* CDeepZoomPyramidLevel::MultiDimTile(int areaID)
{
    // A negative area ID becomes a large key, -1 becoming 4294967295, while the area itself is
    // given the signed number.
    const auto key = static_cast<uint32_t>(areaID);
    const auto found = _MultiDimTiles.find(key);
    if (found != _MultiDimTiles.end()) {
        return found->second;
    }
    // Held by the unique_ptr until the map has its entry, so the area is freed if the insertion
    // throws.
    auto area = std::make_unique<CMultiDimTile>(*this, areaID);
    _MultiDimTiles[key] = area.get();
    return area.release();
}

double CDeepZoomPyramidLevel::getFirstPointForCrop(bool isX)
{
    const DimensionType::E axis = isX ? DimensionType::DimensionType_X : DimensionType::DimensionType_Y;
    const int32_t shift = isX ? _ParentMultiDimImg.LeftCroppingOfLevel0TileMatrixInPixels()
                              : _ParentMultiDimImg.TopCroppingOfLevel0TileMatrixInPixels();
    VORDAL_ASSERT(shift != kUnknownCrop);
    CMultiDimTile& area = *MultiDimTile(0);
    const double z = ZoomoutFactor();
    CCoordinate& coordinate = *Coords().at(axis);
    CDimension& dimension = coordinate.Dimension();
    double r = 0;
    if (dimension.Units() == nullptr) {
        // A crop of 100 with z at 4 gives 25 pixels.
        r = Truncated(shift / z);
    } else if (shift != 0) {
        const int64_t k = isX ? area.getCol() : area.getRow();
        // The area's width along Y as well: tiles are taken as square here.
        const int64_t w = area.PixelWidth();
        // For an area in column 1 with width 256, a crop of 100 with z at 4 gives 256 - 25 = 231.
        r = Wrapped(static_cast<int64_t>(Wrapped(std::llabs(k) * w)) - Truncated(shift / z));
    } else {
        const double displayWindow = coordinate.PixDim().RealWorldCoordOfDisplayWindow();
        // z times the gap is the spacing of this level's pixels: value 10, window 2, z 4 and gap
        // 0.5 give 8 / 2 = 4.
        r = (coordinate.Value() - displayWindow) / (z * dimension.GapBetweenPoints());
    }
    return std::fabs(r);
}

bool CDeepZoomPyramidLevel::MatchesSelection(CDeepZoomTile& tile, CCoords& selectionCriteria)
{
    CCoords& tileCoords = tile.Coords();
    // Only dimensions named in the selection are compared, so an empty selection accepts any tile.
    for (const auto& [type, wanted] : selectionCriteria) {
        const auto own = tileCoords.find(type);
        // A dimension the tile has no coordinate for stands at index 0.
        const uint32_t index = own == tileCoords.end() ? 0 : own->second->Index();
        if (wanted->Index() != index) {
            return false;
        }
    }
    return true;
}

CDeepZoomTile* CDeepZoomPyramidLevel::NextDeepZoomTileOnDisk(CDeepZoomTile& prevDeepZoomTile,
                                                             CCoords& selectionCriteria,
                                                             std::vector<uint32_t>& selectedChannelIDs)
{
    CDeepZoomTile* tile = &prevDeepZoomTile;
    for (;;) {
        tile = tile->NextTileOnDisk();
        if (tile == nullptr) {
            return nullptr;
        }
        // Has to precede MatchesSelection, because building a tile's coordinates asserts that its
        // row is below its level's row count. Both sides are widened to 64 bits so that a negative
        // row is not compared as a huge unsigned one.
        if (static_cast<int64_t>(tile->RowIdx()) >= static_cast<int64_t>(tile->ParentLevel().NumOfRows())) {
            return nullptr;
        }
        if (tile->ParentLevel().ID() != _LevelID) {
            // When each level's tiles form one run, a tile of another level means this run is
            // over, so the walk has to start from a tile of this level or the one right before its
            // run. Otherwise levels are mixed and the search goes on.
            if (DeepZoomTilesAreTogetherOnDisk()) {
                return nullptr;
            }
            continue;
        }
        if (!MatchesSelection(*tile, selectionCriteria)) {
            continue;
        }
        const uint32_t channelID = tile->Coords().at(DimensionType::DimensionType_C)->Index();
        // With no channel selected nothing matches, and the walk runs on to its end and returns
        // null.
        if (Exists(selectedChannelIDs, channelID)) {
            return tile;
        }
    }
}
