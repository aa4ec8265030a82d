// _AC_GetAreaPosition: where an area lies in its group.
#include <cmath>

#include "NOXAccessor/Areas/AreaPropertyRead.h"
#include "NOXAccessor/Areas/TileStep.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/MultiArea/WexoAreaId.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"

namespace {

// Zero, a negative size and NaN all fail the comparison and give 0, because converting a negative
// or NaN double to an unsigned integer is undefined. A fraction is dropped: 460.8 gives 460.
uint64_t TruncatedSize(double size) { return size > 0 ? static_cast<uint64_t>(size) : 0; }

// A tile steps by its width less the overlap (and one pixel); the last
// column and row keep their whole size.
AC_Result TilePosition(const tagAREA_HANDLE* area, const tagGROUP_HANDLE* group, CMN_RECT* rect)
{
    if (area->pimage_size == nullptr || area->pwexo_area_id == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    const int64_t width = area->pimage_size->value.point.x;
    const int64_t height = area->pimage_size->value.point.y;
    const double ratio = group->doverlap_ratio;
    const int64_t column = area->pwexo_area_id->getXindex();
    const int64_t row = area->pwexo_area_id->getYindex();
    int64_t columnStep = 0;
    int64_t rowStep = 0;
    // Both steps are settled before rect is written, so a size or ratio that TileStep refuses
    // leaves the caller's rectangle untouched.
    if (!TileStep(width, ratio, columnStep) || !TileStep(height, ratio, rowStep)) {
        return AC_RESULT_FILE_CORRUPT;
    }
    const int64_t x = columnStep * column;
    const int64_t y = rowStep * row;
    // A negative index lies before the first tile: no position to give.
    if (x < 0 || y < 0) {
        return AC_RESULT_FILE_CORRUPT;
    }
    // The last index is the count less one: with nx_areas 4, column 3 uses ratio 0. Column 1 at
    // width 512 and ratio 0.1 reports 460, cut from 460.8.
    const double columnRatio = column == static_cast<int64_t>(group->nx_areas) - 1 ? 0 : ratio;
    const double rowRatio = row == static_cast<int64_t>(group->ny_areas) - 1 ? 0 : ratio;
    *rect = {static_cast<uint64_t>(x), static_cast<uint64_t>(y),
             TruncatedSize(static_cast<double>(width) - width * columnRatio),
             TruncatedSize(static_cast<double>(height) - height * rowRatio)};
    return AC_RESULT_SUCCESS;
}

}  // namespace

AC_Result _AC_GetAreaPosition(AC_HAREA hArea, CMN_RECT* pRect)
{
    const tagAREA_HANDLE* area = hArea != nullptr ? NOX_AC_GetAreaInfoFromHandle(hArea) : nullptr;
    if (area == nullptr || pRect == nullptr || area->pgroup_handle == nullptr ||
        area->pgroup_handle->pfile_handle == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    const tagGROUP_HANDLE* group = area->pgroup_handle;
    const tagFILE_HANDLE* file = group->pfile_handle;
    // This test comes before the one on the file kind, so a multi-area file gets a tile position
    // whatever its nfile_kind.
    if (file->bmulti_area) {
        return TilePosition(area, group, pRect);
    }
    if (file->nfile_kind != NOX_FILE_KIND_NOX && file->nfile_kind != NOX_FILE_KIND_PNOX) {
        return AC_RESULT_INVALID_PARAM;
    }
    // Without tiles there is no offset to work out: the area starts at 0, 0 and takes its image
    // size.
    return ReadSizeRect(hArea, L"ImageSize", pRect);
}
