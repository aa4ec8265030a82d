// Stand-ins for the metadata-model and HDF5 sources (both answer
// "unsupported operation" and write nothing) and a rule lookup that knows
// only the embedded rules. Replaced when the area-property side lands.
#include <memory>
#include <new>

#include "NOXAccessor/Properties/PropertySources.h"
#include "PlatformAbstractionLayer/PAL_Library.h"
#include "PlatformAbstractionLayer/PAL_Resource.h"

AC_Result GetPropertyValueUsingDOM(tagAREA_PROPERTY_HANDLE* /*handle*/, const wchar_t* /*name*/,
                                   AC_VALUE* /*values*/, int /*capacity*/, int* /*needed*/)
{
    return AC_RESULT_UNSUPPORTED_OPERATION;
}

AC_Result GetAreaImageSizeAtHdf5(tagAREA_PROPERTY_HANDLE* /*handle*/, AC_VALUE* /*values*/, int /*capacity*/,
                                 int* /*needed*/)
{
    return AC_RESULT_UNSUPPORTED_OPERATION;
}

char* AC_GetResource(const wchar_t* ruleName)
{
    PAL_HMODULE module = PAL_GetCurrentModule();
    unsigned int size = 0;
    if (ruleName == nullptr || PAL_GetResource(module, ruleName, nullptr, 0, &size) != PAL_RESULT_SUCCESS) {
        return nullptr;
    }
    std::unique_ptr<char[]> text(new (std::nothrow) char[size + 1]);
    if (!text) {
        return nullptr;
    }
    if (PAL_GetResource(module, ruleName, reinterpret_cast<BYTE*>(text.get()), size, &size) != PAL_RESULT_SUCCESS) {
        return nullptr;
    }
    text[size] = '\0';
    return text.release();
}
