/*
 * Takes requests to set, add or delete property values, checks the handle against the registered
 * ones and routes real edits to the place where the area's metadata lives. Sets and deletions meet
 * in AC_EditPropertyXml, which differ there only by the action word and go either to the in-memory
 * model or to the stored sections. Additions change nothing and only report whether the key would
 * allow them. Deletions are split into one edit per value.
 */
#include "NOXAccessor/Setters/PropertyEdit.h"

#include <cwchar>

#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Properties/OwningFile.h"
#include "NOXAccessor/Setters/PropertySetters.h"

const wchar_t* const kEditActionUpdate = L"Update";
const wchar_t* const kEditActionDelete = L"Delete";

namespace {

constexpr wchar_t kLutInfoKey[] = L"LUTInfo";
// Reference properties take no added or deleted values.
constexpr wchar_t kReferencePrefix[] = L"Reference";

// The registered handle; null, logged, for any other pointer.
const tagAREA_PROPERTY_HANDLE* RegisteredProperty(AC_HPROPERTY handle)
{
    // The lookup is repeated inside AC_EditPropertyXml; the entry points need it earlier because
    // they read the property key first.
    const tagAREA_PROPERTY_HANDLE* property = NOX_AC_GetAreaPropertyHandle(handle);
    if (property == nullptr) {
        NOXA_LOG_ERROR(L"Property Handle is NULL.");
    }
    return property;
}

bool IsReferenceKey(const tagAREA_PROPERTY_HANDLE& property)
{
    // Compares only the first nine characters, so any key that starts with "Reference" matches. A
    // shorter key such as "Ref" compares unequal rather than failing.
    return property.strkey.compare(0, std::wcslen(kReferencePrefix), kReferencePrefix) == 0;
}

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
        // Write mode is tested before the bread_write flag, so such an area goes to its model
        // whatever the flag says. Swapping the two tests would refuse it whenever the flag is not
        // set.
        if (IsWriteMode(area)) {
            // Nothing is stored until the area is saved: the model is the metadata.
            return AC_SetPropertyXml(property, name, values, count, action);
        }
        if (!area->pgroup_handle->pfile_handle->bread_write) {
            return AC_RESULT_UNSUPPORTED_OPERATION;
        }
    }
    // Reached by areas opened READ_WRITE and by those without a group or file, for which there is
    // no open mode to test.
    return EditStoredPropertyXml(property, name, values, count, action);
}

AC_Result CopyLutInfoParam(AC_HPROPERTY handle, const wchar_t* name, const AC_VALUE* values, int count)
{
    return AC_EditPropertyXml(handle, name, values, count, kEditActionUpdate);
}

AC_Result _AC_SetPropertyValue(AC_HPROPERTY hProperty, const wchar_t* propertyKey, AC_VALUE* pValues, int numOfValues)
{
    const tagAREA_PROPERTY_HANDLE* property = RegisteredProperty(hProperty);
    if (property == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    if (property->strkey == kLutInfoKey) {
        return CopyLutInfoParam(hProperty, propertyKey, pValues, numOfValues);
    }
    // Same edit as the LUT branch above, which also ends in AC_EditPropertyXml with the update
    // action.
    return AC_EditPropertyXml(hProperty, propertyKey, pValues, numOfValues, kEditActionUpdate);
}

AC_Result _AC_AddPropertyValue(AC_HPROPERTY hProperty, const wchar_t* /*propertyKey*/, AC_VALUE* /*pValues*/,
                               int /*numOfValues*/)
{
    // Values are added through their own area properties: nothing to do here.
    const tagAREA_PROPERTY_HANDLE* property = RegisteredProperty(hProperty);
    if (property == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    return IsReferenceKey(*property) ? AC_RESULT_UNSUPPORTED_OPERATION : AC_RESULT_SUCCESS;
}

AC_Result _AC_DeleteProperty(AC_HPROPERTY hProperty, const wchar_t* propertyKey, AC_VALUE* pValues, int numOfValues)
{
    const tagAREA_PROPERTY_HANDLE* property = RegisteredProperty(hProperty);
    if (property == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    if (IsReferenceKey(*property)) {
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    // One deletion per value; those before a failing one stay done.
    for (int i = 0; i < numOfValues && pValues != nullptr; ++i) {
        // Passes a one-element list, so each value gets its own result. If the second of three
        // fails, the first is gone, the third is not tried and the second's result is returned. A
        // null list or a count of 0 makes no edit and gives success.
        const AC_Result deleted = AC_EditPropertyXml(hProperty, propertyKey, &pValues[i], 1, kEditActionDelete);
        if (deleted != AC_RESULT_SUCCESS) {
            return deleted;
        }
    }
    return AC_RESULT_SUCCESS;
}
