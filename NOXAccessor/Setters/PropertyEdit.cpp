#include "NOXAccessor/Setters/PropertyEdit.h"

#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Properties/OwningFile.h"
#include "NOXAccessor/Setters/PropertySetters.h"

const wchar_t* const kEditActionUpdate = L"Update";

namespace {

constexpr wchar_t kLutInfoKey[] = L"LUTInfo";

}  // namespace

AC_Result AC_EditPropertyXml(AC_HPROPERTY handle, const wchar_t* name, const AC_VALUE* values, int count,
                             const wchar_t* action)
{
    if (handle == nullptr || name == nullptr) {
        NOXA_LOG_ERROR(L"INVALID INPUT PARAMETER");
        return AC_RESULT_INVALID_PARAM;
    }
    tagAREA_PROPERTY_HANDLE* property = NOX_AC_GetAreaPropertyHandle(handle);
    if (property == nullptr || property->parea_handle == nullptr) {
        NOXA_LOG_ERROR(L"INVALID INPUT PARAMETER");
        return AC_RESULT_INVALID_PARAM;
    }
    const tagAREA_HANDLE* area = property->parea_handle;
    if (area->pgroup_handle != nullptr && area->pgroup_handle->pfile_handle != nullptr) {
        if (IsWriteMode(area)) {
            // Nothing is stored until the area is saved: the model is the metadata.
            return AC_SetPropertyXml(property, name, values, count, action);
        }
        if (!area->pgroup_handle->pfile_handle->bread_write) {
            return AC_RESULT_UNSUPPORTED_OPERATION;
        }
    }
    return EditStoredPropertyXml(property, name, values, count, action);
}

AC_Result CopyLutInfoParam(AC_HPROPERTY handle, const wchar_t* name, const AC_VALUE* values, int count)
{
    return AC_EditPropertyXml(handle, name, values, count, kEditActionUpdate);
}

AC_Result _AC_SetPropertyValue(AC_HPROPERTY hProperty, const wchar_t* propertyKey, AC_VALUE* pValues, int numOfValues)
{
    const tagAREA_PROPERTY_HANDLE* property = NOX_AC_GetAreaPropertyHandle(hProperty);
    if (property == nullptr) {
        NOXA_LOG_ERROR(L"Property Handle is NULL.");
        return AC_RESULT_INVALID_PARAM;
    }
    if (property->strkey == kLutInfoKey) {
        return CopyLutInfoParam(hProperty, propertyKey, pValues, numOfValues);
    }
    return AC_EditPropertyXml(hProperty, propertyKey, pValues, numOfValues, kEditActionUpdate);
}
