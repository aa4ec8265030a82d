// The area property sets: the size of the area's tiles, and a region of
// interest in the area's own pixels.
#include <cerrno>
#include <climits>
#include <cmath>
#include <vector>

#include "CommonImageAccess/CaiToCia/PropsetKeys.h"
#include "CommonImageAccess/Image/MultiDimImage.h"
#include "CommonImageAccess/Pyramid/DeepZoomPyramidLevel.h"
#include "CommonImageAccess/Pyramid/MultiDimTile.h"
#include "CommonImageAccess/VectorGraphicsImage.h"
#include "CommonImageAccess/VordaCompat/PropsetHandlers.h"
#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/PluginHelpers.h"

using namespace vordacompat;

namespace {

// Region IDs are 32-bit; the all-ones value is never one.
constexpr size_t kMostRegions = 0xFFFFFFFEu;

// A full-resolution position in pixels of the area's level, from the
// area's corner, rounded half up; beyond a point's range is an internal
// error.
int32_t AreaPixel(double fullResolution, double zoomoutFactor, double areaCorner)
{
    // Dividing brings the position to the level's scale; the corner, already in level pixels, is
    // subtracted afterwards: 1000 at factor 4 with a corner at 200 gives 50. A point left of or
    // above the area gives a negative pixel, which is kept.
    const double pixel = fullResolution / zoomoutFactor - areaCorner;
    // Comes before the cast, because converting a double outside the range of int32_t is
    // undefined; a NaN fails the comparison too.
    VORDAL_ASSERT(std::fabs(pixel) <= INT_MAX);
    return static_cast<int32_t>(myRound(pixel));
}

}  // namespace

bool CMultiDimTile::VordaPropset_init(const wchar_t* name, AC_PARAM& params, CVordaPropset& out)
{
    // A new set needs an entry here and a member function with the same signature.
    static const PropsetHandler<CMultiDimTile> kHandlers[] = {
        {VORDA_GETAREAPROPERTY_KEY_AnalysisRoiInfo, &CMultiDimTile::VordaPropset_AnalysisRoiInfo},
        {VORDA_GETAREAPROPERTY_KEY_DeepZoomTileSize, &CMultiDimTile::VordaPropset_DeepZoomTileSize},
    };
    return DispatchPropset(*this, kHandlers, name, params, out);
}

bool CMultiDimTile::VordaPropset_DeepZoomTileSize(AC_PARAM& params, CVordaPropset& out)
{
    VORDAL_ASSERT(!HasParams(params));
    CMultiDimImage& image = _Level.ParentMultiDimImg();
    const uint16_t key = _Level.getTiffIfd();
    // One point carries both sizes: tiles 512 wide and 256 high are reported as x 512, y 256.
    out[L"size"] = {PointValue(static_cast<int32_t>(image.DeepZoomTilePixelWidth(key)),
                               static_cast<int32_t>(image.DeepZoomTilePixelHeight(key)))};
    return true;
}

// Takes the first region whose ID matches and reports its points relative to this area, without
// clipping them to its bounds. The name, type and shape are stored as pointers, so the region's
// texts must outlive the set.
bool CMultiDimTile::VordaPropset_AnalysisRoiInfo(AC_PARAM& params, CVordaPropset& out)
{
    const wchar_t* text = nullptr;
    if (const char* refusal = RefusalOfSingleParam(params, L"roiId", "This propset function expects 1 param!",
                                                   "Name of the first parameter must be 'roiId'!", text)) {
        VLOG("%s", refusal);
        return Failed(EINVAL);
    }
    // Text without a number reads as 0 and so looks for region 0; "-1" becomes 0xFFFFFFFF, which
    // no region has.
    const uint32_t roiId = Low32BitsOfNumberIn(text);
    std::vector<CVectorGraphicsImage*>& regions = _Level.ParentMultiDimImg().VectorGraphicsImages();
    VORDAL_ASSERT(regions.size() <= kMostRegions);
    for (CVectorGraphicsImage* region : regions) {
        if (region->ID() != roiId) {
            continue;
        }
        out[L"name"] = {StringValue(region->Name())};
        out[L"type"] = {StringValue(region->ShapeType())};
        out[L"shape"] = {StringValue(region->Shape())};
        out[L"rotation"] = {DoubleValue(region->Rotation())};
        const double zoomout = ZoomoutFactor();
        const double left = PixelX();
        const double top = PixelY();
        // Creates the entry before the loop, so a region without points still reports an empty
        // list.
        std::vector<AC_VALUE>& data = out[L"data"];
        for (const CVectorGraphicsPoint* point : region->Points()) {
            data.push_back(PointValue(AreaPixel(point->X(), zoomout, left), AreaPixel(point->Y(), zoomout, top)));
        }
        return true;
    }
    VLOG("Invalid roi ID!");
    return Failed(EINVAL);
}
