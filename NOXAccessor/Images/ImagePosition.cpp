// The size of the image behind an image handle, and the names of the axis
// kinds.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "NOXAccessor/Areas/AreaPropertyRead.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Images/ImageKeys.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Properties/OwningFile.h"

namespace {

// What the image's size is read from: the level linker of the image's level
// in a file with pyramid companion, else its area.
AC_HAREA SizeTarget(const tagIMAGE_HANDLE* image)
{
    tagAREA_HANDLE* area = image->parea_handle;
    if (!IsHdf5(area)) {
        return area;
    }
    CLock lock(g_AreaMutex);
    CLock levels(g_HGroupAreaHandleLinkerMap.mutex);
    const auto found = g_HGroupAreaHandleLinkerMap.m_map.find(area->pgroup_handle);
    if (found == g_HGroupAreaHandleLinkerMap.m_map.end() || found->second == nullptr) {
        return nullptr;
    }
    for (tagAREA_HANDLE_LINKER* linker : *found->second) {
        if (linker->parea_handle == area && static_cast<int32_t>(linker->nlevel) == image->nlevel) {
            return linker;
        }
    }
    return nullptr;
}

const wchar_t* AxisName(int type)
{
    switch (type) {
    case AC_AT_TIME:
        return L"TIMELAPSE";
    case AC_AT_Z:
        return L"ZSTACK";
    case AC_AT_LAMBDA:
        return L"LAMBDA";
    }
    return L"";
}

}  // namespace

AC_Result _AC_GetImagePosition(AC_HIMAGE hImage, CMN_RECT* pRect)
{
    const tagIMAGE_HANDLE* image = NOX_AC_GetImageInfoFromHandle(hImage);
    if (image == nullptr || pRect == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    const wchar_t* key = IsReferenceChannel(image->strchannel_id) ? L"ReferenceImageSize" : L"ImageSize";
    return ReadSizeRect(SizeTarget(image), key, pRect);
}

AC_Result _AC_GetAxisName(AC_AxisType axis, wchar_t* pszName, int capacity, int* pnLength)
{
    if (pnLength == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    // A host may pass any number here; it is read as an integer, not as an
    // enumeration value it might not be.
    int kind = 0;
    std::memcpy(&kind, &axis, sizeof kind);
    const std::wstring name = AxisName(kind);
    const auto length = static_cast<int>(name.size());
    if (pszName == nullptr) {
        *pnLength = length;
        return AC_RESULT_SUCCESS;
    }
    if (capacity < length) {
        return AC_RESULT_INSUFFICIENT_BUFFER;
    }
    std::copy(name.begin(), name.end(), pszName);
    return AC_RESULT_SUCCESS;
}
