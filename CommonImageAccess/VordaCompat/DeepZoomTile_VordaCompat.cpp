// The image property sets: where a frame's tile lies on the Z, T and L
// axes, and the JPEG tables its stream needs.
#include <cerrno>
#include <climits>
#include <cmath>

#include "CommonImageAccess/CaiToCia/PropsetKeys.h"
#include "CommonImageAccess/Frame/Frame.h"
#include "CommonImageAccess/Image/MultiDimImage.h"
#include "CommonImageAccess/Pyramid/DeepZoomPyramidLevel.h"
#include "CommonImageAccess/Pyramid/DeepZoomTile.h"
#include "CommonImageAccess/VordaCompat/PropsetHandlers.h"
#include "CommonImageAccess/VordaUnits.h"
#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/Containers.h"

using namespace vordacompat;

bool CDeepZoomTile::VordaPropset_init(const wchar_t* name, AC_PARAM& params, CVordaPropset& out)
{
    static const PropsetHandler<CDeepZoomTile> kHandlers[] = {
        {VORDA_GETFRAMEPROPERTY_KEY_StimulationRoiList, &CDeepZoomTile::VordaPropset_StimulationRoiList},
        {VORDA_GETFRAMEPROPERTY_KEY_StimulationRoiInfo, &CDeepZoomTile::VordaPropset_StimulationRoiInfo},
        {VORDA_GETFRAMEPROPERTY_KEY_ZtlCoords, &CDeepZoomTile::VordaPropset_ZtlCoords},
        {VORDA_GETFRAMEPROPERTY_KEY_JpegTables, &CDeepZoomTile::VordaPropset_JpegTables},
    };
    return DispatchPropset(*this, kHandlers, name, params, out);
}

// The model knows no stimulation regions.
bool CDeepZoomTile::VordaPropset_StimulationRoiList(AC_PARAM& params, CVordaPropset& out)
{
    if (HasParams(params)) {
        VLOG("This function expects no AC_PARAMS!");
        return Failed(EINVAL);
    }
    out[L"id"] = {};
    return true;
}

// Known by name, never answered.
bool CDeepZoomTile::VordaPropset_StimulationRoiInfo(AC_PARAM& /*params*/, CVordaPropset& /*out*/)
{
    VORDAL_ASSERT_FAIL();
}

bool CDeepZoomTile::VordaPropset_ZtlCoords(AC_PARAM& params, CVordaPropset& out)
{
    const wchar_t* text = nullptr;
    if (const char* refusal = RefusalOfSingleParam(params, L"axisName", "This function expects 1 AC_PARAM!",
                                                   "Name of the first parameter must be 'axisName'!", text)) {
        VLOG("%s", refusal);
        return Failed(EINVAL);
    }
    DimensionType::E type{};
    if (!AxisOfName(text, type)) {
        VLOG("Value of the first parameter must be TIMELAPSE, ZSTACK or LAMBDA!");
        return Failed(EINVAL);
    }
    if (!Exists(ParentLevel().ParentMultiDimImg().SignificantDimensions(), type)) {
        VLOG("The specified dimension '%s' is not applicable for this image!", DimensionTypeToString(type));
        return Failed(EINVAL);
    }
    CCoords& coords = Coords();
    const auto coordinate = coords.find(type);
    VORDAL_ASSERT(coordinate != coords.end());
    // In the accessor's units already: Z in micrometres, T in seconds, L in
    // nanometres.
    double position = coordinate->second->Value();
    if (type == DimensionType::DimensionType_T) {
        VORDAL_ASSERT(ConvertToVordaUnits(position, kSecondUnits, type) == position);
        position = SecondsToMilliseconds(position);
    }
    out[L"position"] = {DoubleValue(position)};
    return true;
}

bool CDeepZoomTile::VordaPropset_JpegTables(AC_PARAM& params, CVordaPropset& out)
{
    if (HasParams(params)) {
        VLOG("This function takes no AC_PARAMS!");
        return Failed(EINVAL);
    }
    // Only a Jpeg7 frame has tables; any other leaves EBADFD.
    const CArrayStartAndSize<unsigned char> tables = JpegTables();
    if (tables.Arr == nullptr) {
        return false;
    }
    VORDAL_ASSERT(tables.Size <= INT_MAX);
    // The host reads bufSize bytes from the text-typed pointer.
    out[L"bufPtr"] = {StringValue(reinterpret_cast<const wchar_t*>(tables.Arr))};
    out[L"bufSize"] = {IntegerValue(static_cast<int>(tables.Size))};
    return true;
}
