// The level property set: the size of one pixel of the level.
#include <cmath>

#include "CommonImageAccess/CaiToCia/PropsetKeys.h"
#include "CommonImageAccess/Image/MultiDimImage.h"
#include "CommonImageAccess/Pyramid/DeepZoomPyramidLevel.h"
#include "CommonImageAccess/VordaCompat/PropsetHandlers.h"

using namespace vordacompat;

namespace {

// Not a number reads as 0.
double OrZero(double value) { return std::isnan(value) ? 0.0 : value; }

}  // namespace

// A property is reachable by name only through a row of this table, so a new handler needs one
// too.
bool CDeepZoomPyramidLevel::VordaPropset_init(const wchar_t* name, AC_PARAM& params, CVordaPropset& out)
{
    static const PropsetHandler<CDeepZoomPyramidLevel> kHandlers[] = {
        {VORDA_GETAREAPROPERTY_KEY_OpticalResolution, &CDeepZoomPyramidLevel::VordaPropset_OpticalResolution},
    };
    return DispatchPropset(*this, kHandlers, name, params, out);
}

bool CDeepZoomPyramidLevel::VordaPropset_OpticalResolution(AC_PARAM& params, CVordaPropset& out)
{
    // Parameters are an assertion here, not a refusal with EINVAL.
    VORDAL_ASSERT(!HasParams(params));
    CDimensions& dimensions = ParentMultiDimImg().Dimensions();
    const auto x = dimensions.find(DimensionType::DimensionType_X);
    const auto y = dimensions.find(DimensionType::DimensionType_Y);
    // Both iterators are dereferenced below, so an image without an X or Y dimension must stop
    // here.
    VORDAL_ASSERT(x != dimensions.end() && y != dimensions.end());
    // A full-resolution pixel in micrometres times this level's reduction.
    double xLength = OrZero(x->second->GapBetweenPoints() * ZoomoutFactor());
    // The check for NaN follows the multiplication, so an unknown gap or an unknown factor both
    // end as 0. A gap of 0.5 at factor 4 gives 2.
    double yLength = OrZero(y->second->GapBetweenPoints() * ZoomoutFactor());
    const bool xHasUnits = x->second->Units() != nullptr;
    VORDAL_ASSERT(xHasUnits == (y->second->Units() != nullptr));
    // A gap without a unit is no physical length, so both sizes are reported as 0. The assertion
    // above keeps X and Y from disagreeing.
    if (!xHasUnits) {
        xLength = 0;
        yLength = 0;
    }
    out[L"xLength"] = {DoubleValue(xLength)};
    out[L"yLength"] = {DoubleValue(yLength)};
    return true;
}
