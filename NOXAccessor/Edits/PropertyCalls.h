#pragma once
// The accessor's own use of property handles inside an edit: a handle
// released at the end of its scope, and the values of one parameter read by
// the two-call protocol.
#include <memory>
#include <vector>

#include "NOXAccessor/NoxAccessorEntryPoints.h"

struct PropertyRelease {
    void operator()(void* handle) const { _AC_ReleaseProperty(handle); }
};
using OwnedProperty = std::unique_ptr<void, PropertyRelease>;

// Every value of the parameter (size query first); the texts stay owned by
// the handle.
inline AC_Result ReadPropertyValues(AC_HPROPERTY handle, const wchar_t* name, std::vector<AC_VALUE>& values)
{
    int count = 0;
    if (const AC_Result sized = _AC_GetPropertyValue(handle, name, nullptr, 0, &count); sized != AC_RESULT_SUCCESS) {
        return sized;
    }
    values.assign(static_cast<size_t>(count > 0 ? count : 0), AC_VALUE{});
    if (count <= 0) {
        return AC_RESULT_SUCCESS;
    }
    return _AC_GetPropertyValue(handle, name, values.data(), count, &count);
}
