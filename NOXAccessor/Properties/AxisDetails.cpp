// The sizes of the lambda, Z and time axes of an area, read once through
// the accessor's own "Axes" and "AxisInfo" properties.
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "NOXAccessor/FrameIndex/FrameKeys.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"

namespace {

constexpr wchar_t kAxesKey[] = L"Axes";
constexpr wchar_t kAxisInfoKey[] = L"AxisInfo";
constexpr wchar_t kAxisNameParameter[] = L"axisName";
constexpr wchar_t kMaxSizeParameter[] = L"maxSize";

// A property handle of the area, released at the end of the scope; empty
// when the property could not be had.
class AreaProperty {
public:
    AreaProperty(void* area, const wchar_t* key, const AC_PARAM* params)
    {
        if (_AC_GetAreaProperty(area, key, params, &m_handle) != AC_RESULT_SUCCESS) {
            m_handle = nullptr;
        }
    }
    ~AreaProperty()
    {
        if (m_handle != nullptr) {
            _AC_ReleaseProperty(m_handle);
        }
    }
    AreaProperty(const AreaProperty&) = delete;
    AreaProperty& operator=(const AreaProperty&) = delete;

    // The values of a parameter (size query, then the values); empty when
    // they cannot be read.
    std::vector<AC_VALUE> Values(const wchar_t* name) const
    {
        int count = 0;
        if (m_handle == nullptr || _AC_GetPropertyValue(m_handle, name, nullptr, 0, &count) != AC_RESULT_SUCCESS ||
            count <= 0) {
            return {};
        }
        std::vector<AC_VALUE> values(static_cast<size_t>(count));
        if (_AC_GetPropertyValue(m_handle, name, values.data(), count, &count) != AC_RESULT_SUCCESS || count <= 0) {
            return {};
        }
        values.resize(static_cast<size_t>(std::min(count, static_cast<int>(values.size()))));
        return values;
    }

private:
    AC_HPROPERTY m_handle = nullptr;
};

std::vector<std::wstring> AxisNames(void* area)
{
    const AreaProperty axes(area, kAxesKey, nullptr);
    std::vector<std::wstring> names;
    for (const AC_VALUE& value : axes.Values(kAxisNameParameter)) {
        if (value.nType == AC_VT_STRING && value.value.pszString != nullptr) {
            names.emplace_back(value.value.pszString);
        }
    }
    return names;
}

std::optional<int> MaxSize(void* area, const std::wstring& axis)
{
    AC_PARAM_ELEMENT element;
    element.pszKey = kAxisNameParameter;
    element.pValue = const_cast<wchar_t*>(axis.c_str());
    AC_PARAM params;
    params.nSize = 1;
    params.pElements = &element;
    const AreaProperty info(area, kAxisInfoKey, &params);
    const std::vector<AC_VALUE> values = info.Values(kMaxSizeParameter);
    if (values.empty() || values.front().nType != AC_VT_INTEGER) {
        return std::nullopt;
    }
    return values.front().value.nInteger;
}

}  // namespace

int GetAxisDetails(void* handle)
{
    tagAREA_HANDLE* area = NOX_AC_GetAreaInfoFromHandle(handle);
    if (area == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    tagAXIS_DEF& details = area->axis_details;
    if (details.bdefined) {
        return AC_RESULT_SUCCESS;
    }
    for (const std::wstring& axis : AxisNames(handle)) {
        uint32_t* size = axis == L"TIMELAPSE" ? &details.nt
                         : axis == L"ZSTACK"  ? &details.nz
                         : axis == L"LAMBDA"  ? &details.nlambda
                                              : nullptr;
        if (size == nullptr) {
            continue;
        }
        // An axis whose size cannot be read is left out, not counted.
        if (const std::optional<int> maxSize = MaxSize(handle, axis)) {
            *size = static_cast<uint32_t>(*maxSize);
            ++details.naxis_count;
        }
    }
    details.bdefined = true;
    return AC_RESULT_SUCCESS;
}
