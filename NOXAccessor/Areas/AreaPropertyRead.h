#pragma once
// Reads of an area's properties through the accessor's own property
// interface, for code that prepares or walks an area.
#include <memory>
#include <string>
#include <vector>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"

// All values of one parameter of a property handle: a count, then that many
// values; the texts stay owned by the handle.
inline AC_Result ReadPropertyValues(AC_HPROPERTY handle, const wchar_t* name, std::vector<AC_VALUE>& values)
{
    int count = 0;
    AC_Result result = _AC_GetPropertyValue(handle, name, nullptr, 0, &count);
    if (result != AC_RESULT_SUCCESS) {
        return result;
    }
    values.assign(static_cast<size_t>(count > 0 ? count : 0), AC_VALUE{});
    if (values.empty()) {
        return AC_RESULT_SUCCESS;
    }
    result = _AC_GetPropertyValue(handle, name, values.data(), count, &count);
    // Values left out (negative ids) shorten the list.
    if (count >= 0 && static_cast<size_t>(count) < values.size()) {
        values.resize(static_cast<size_t>(count));
    }
    return result;
}

// A property handle the accessor got for itself (from an add, say),
// released at the end of the scope.
struct PropertyRelease {
    void operator()(void* handle) const { _AC_ReleaseProperty(handle); }
};
using OwnedProperty = std::unique_ptr<void, PropertyRelease>;

// A property handle of the area, released at the end of the scope.
class AreaProperty {
public:
    AreaProperty(AC_HAREA area, const wchar_t* key, const AC_PARAM* parameters = nullptr)
    {
        m_result = _AC_GetAreaProperty(area, key, parameters, &m_handle);
    }
    ~AreaProperty()
    {
        if (m_handle != nullptr) {
            _AC_ReleaseProperty(m_handle);
        }
    }
    AreaProperty(const AreaProperty&) = delete;
    AreaProperty& operator=(const AreaProperty&) = delete;

    AC_Result Result() const { return m_result; }

    // All values of one parameter (see ReadPropertyValues).
    AC_Result Read(const wchar_t* name, std::vector<AC_VALUE>& values) const
    {
        return ReadPropertyValues(m_handle, name, values);
    }
    // A single value of one parameter.
    AC_Result ReadOne(const wchar_t* name, AC_VALUE& value) const
    {
        int count = 0;
        return _AC_GetPropertyValue(m_handle, name, &value, 1, &count);
    }

private:
    AC_HPROPERTY m_handle = nullptr;
    AC_Result m_result = AC_RESULT_SUCCESS;
};

// One request parameter {name = value}.
class SingleParameter {
public:
    SingleParameter(const wchar_t* name, const std::wstring& value) : m_value(value)
    {
        m_element.pszKey = name;
        m_element.pValue = const_cast<wchar_t*>(m_value.c_str());
        m_parameter.nSize = 1;
        m_parameter.pElements = &m_element;
    }
    const AC_PARAM* get() const { return &m_parameter; }

private:
    std::wstring m_value;
    AC_PARAM_ELEMENT m_element;
    AC_PARAM m_parameter;
};

// The "size" point of the area's size property (key "ImageSize" or
// "ReferenceImageSize") as a rectangle at the origin; the property's
// failure, or 19 when the value is no point.
inline AC_Result ReadSizeRect(AC_HAREA area, const wchar_t* key, CMN_RECT* rect)
{
    const AreaProperty property(area, key);
    if (property.Result() != AC_RESULT_SUCCESS) {
        return property.Result();
    }
    AC_VALUE size{};
    if (const AC_Result read = property.ReadOne(L"size", size); read != AC_RESULT_SUCCESS) {
        return read;
    }
    if (size.nType != AC_VT_POINT) {
        return AC_RESULT_DATA_NOT_SUPPORTED;
    }
    *rect = {0, 0, static_cast<uint64_t>(size.value.point.x > 0 ? size.value.point.x : 0),
             static_cast<uint64_t>(size.value.point.y > 0 ? size.value.point.y : 0)};
    return AC_RESULT_SUCCESS;
}

inline bool IsText(const AC_VALUE& value)
{
    return value.nType == AC_VT_STRING && value.value.pszString != nullptr;
}


