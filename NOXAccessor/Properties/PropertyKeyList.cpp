// _AC_GetPropertyKeyList: the parameter names a property handle answers.
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Properties/AreaPropertyHandle.h"
#include "NOXAccessor/Properties/OwningFile.h"
#include "NOXAccessor/Properties/PropertyKeyTable.h"
#include "PlatformAbstractionLayer/PalLog.h"

namespace {

constexpr wchar_t kIntensityInfoKey[] = L"INDUSTRY_IntensityInfo";

// The keys of the result's elements in document order; the texts live in
// the result, so they stay valid until the handle is released.
AC_Result ListResultKeys(CTnsResult& result, const wchar_t** names, int capacity, int* needed)
{
    const CObjectList& elements = result.getTnsElementList();
    *needed = elements.GetCount();
    if (names == nullptr) {
        return AC_RESULT_SUCCESS;
    }
    // The needed count is already set, so a caller with room for 3 of 5 keys gets the error
    // together with the 5 and no names.
    if (capacity < *needed) {
        PAL_LOG_ERROR(PAL_LOGERROR_ERROR, L"BUFFER SIZE INSUFFICIENT");
        return AC_RESULT_INSUFFICIENT_BUFFER;
    }
    for (int i = 0; i < elements.GetCount(); ++i) {
        const auto* element = static_cast<const CTnsElement*>(elements.GetAt(i));
        // A missing element leaves a null entry, so positions still match the count and callers
        // must expect nulls.
        names[i] = element != nullptr ? element->getKey() : nullptr;
    }
    return AC_RESULT_SUCCESS;
}

}  // namespace

// Meant to be called twice: with null ppKeys for the count, then with an array of at least that
// size. A result held by the handle is used first, then write mode is tested, and the fixed names
// come last.
AC_Result _AC_GetPropertyKeyList(AC_HPROPERTY hProperty, const wchar_t** ppKeys, int capacity, int* pnNumOfKeys)
{
    tagAREA_PROPERTY_HANDLE* handle = NOX_AC_GetAreaPropertyHandle(hProperty);
    if (handle == nullptr || pnNumOfKeys == nullptr) {
        PAL_LOG_ERROR(PAL_LOGERROR_ERROR, L"INVALID INPUT PARAMETER");
        return AC_RESULT_INVALID_PARAM;
    }
    if (handle->ptns_result) {
        return ListResultKeys(*handle->ptns_result, ppKeys, capacity, pnNumOfKeys);
    }
    // With no result yet, an area being written has no keys to list: this is success with a count
    // of 0, and ppKeys is left alone.
    if (IsWriteMode(handle->parea_handle)) {
        *pnNumOfKeys = 0;
        return AC_RESULT_SUCCESS;
    }
    const std::vector<const wchar_t*>* names = FixedParameterNames(handle->strkey);
    if (names == nullptr) {
        PAL_LOG_ERROR(PAL_LOGERROR_ERROR, L"INVALID INPUT PARAMETER : PROPERTY HANDLE");
        return AC_RESULT_INVALID_PARAM;
    }
    *pnNumOfKeys = static_cast<int>(names->size());
    if (ppKeys == nullptr) {
        if (handle->strkey == kIntensityInfoKey) {
            PAL_LOG_ERROR(PAL_LOGERROR_ERROR, L"INDUSTRY_IntensityInfo returning success with size 2");
        }
        return AC_RESULT_SUCCESS;
    }
    if (capacity < *pnNumOfKeys) {
        return AC_RESULT_INSUFFICIENT_BUFFER;
    }
    for (size_t i = 0; i < names->size(); ++i) {
        // Only the pointer is copied; the text stays with the table, so the caller must not free
        // it.
        ppKeys[i] = (*names)[i];
    }
    return AC_RESULT_SUCCESS;
}
