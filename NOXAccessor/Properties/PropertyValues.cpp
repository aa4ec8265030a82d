/*
 * Creates property handles, hands out their values to the host and releases them.
 * _AC_GetPropertyValue chooses the source: the HDF5 image size, the metadata DOM when the handle
 * carries no rule result, or else the element list of that result. The rule-result path works in
 * two calls, a null array asking for the count and a second call filling the array. Texts from a
 * result can point into it or at copies the handle keeps, so the host must be done with them
 * before it calls _AC_ReleaseProperty.
 */
#include "NOXAccessor/Properties/PropertyValues.h"

#include <cwchar>
#include <memory>
#include <string>

#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Properties/OwningFile.h"
#include "NOXAccessor/Properties/PropertyRequest.h"
#include "NOXAccessor/Properties/PropertySources.h"
#include "NOXAccessor/Properties/ResultValueConversion.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "PlatformAbstractionLayer/PalLog.h"

namespace {

constexpr wchar_t kImageSizeKey[] = L"ImageSize";
constexpr wchar_t kSizeParameter[] = L"size";
constexpr wchar_t kShapeParameter[] = L"shape";
constexpr wchar_t kDataParameter[] = L"data";
constexpr wchar_t kUtcSuffix[] = L"Z";
constexpr wchar_t kUtcOffset[] = L"+00:00";
// Rectangles and ellipses are stored as one x, y, width, height value and
// handed out as their four corners.
constexpr int kCornerCount = 4;

bool IsDateTimeKey(const std::wstring& key) { return key == L"CreationDateTime" || key == L"UpdateDateTime"; }

bool IsRoiOrAnnotationKey(const std::wstring& key)
{
    return key == L"AnalysisROIInfo" || key == L"ImagingROIInfo" || key == L"StimulationROIInfo" ||
           key == L"AnnotationInfo";
}

// Compared with the stored text, before any renaming for the interface, and case-sensitively:
// "Rectangle" matches but "Polygon" does not, so a polygon's own points are handed out one by one.
bool IsCornerShape(const std::wstring& shape)
{
    return shape == L"Rectangle" || shape == L"Ellipse" || shape == L"POLYGON";
}

// The cast is unchecked, so the list must hold CTnsElement objects. Entries can be null, and
// callers test for that.
CTnsElement* ElementAt(const CObjectList& elements, int index)
{
    return static_cast<CTnsElement*>(elements.GetAt(index));
}

CTnsValue* ValueAt(CTnsElement& element, int index)
{
    return static_cast<CTnsValue*>(element.getTnsValueList().GetAt(index));
}

// Whether the property's "shape" asks for the corner expansion of "data".
// Fails with 19 on an absent element met on the way.
AC_Result ShapeWantsCorners(const CObjectList& elements, bool& expand)
{
    // Stays false when the property has no "shape" element; the data then goes out as stored and
    // the call still succeeds.
    expand = false;
    for (int i = 0; i < elements.GetCount(); ++i) {
        CTnsElement* element = ElementAt(elements, i);
        if (element == nullptr) {
            PAL_LOG_ERROR(PAL_LOGERROR_ERROR, L"DESERIALIZED ELEMENT EMPTY");
            return AC_RESULT_DESERIALIZED_ELEMENT_EMPTY;
        }
        if (std::wcscmp(element->getKey(), kShapeParameter) != 0) {
            continue;
        }
        // Only the first value of "shape" decides. An empty value list or a null first value
        // counts as no corner shape.
        const CTnsValue* first = element->getTnsValueList().GetCount() > 0 ? ValueAt(*element, 0) : nullptr;
        expand = first != nullptr && IsCornerShape(first->getValue());
        return AC_RESULT_SUCCESS;
    }
    return AC_RESULT_SUCCESS;
}

// The four corners of the first point value of the element, which holds the
// rectangle as x, y, width, height.
AC_Result WriteCorners(CTnsElement& element, AC_VALUE* values)
{
    for (int i = 0; i < element.getTnsValueList().GetCount(); ++i) {
        const CTnsValue* value = ValueAt(element, i);
        if (value == nullptr || value->getXsiType() != kPointValueType) {
            continue;
        }
        const int left = value->getXvalue();
        const int top = value->getYvalue();
        // The size counts pixels including both edges, hence the - 1. With x 10, y 20, width 100
        // and height 50 the corners are (10,20), (109,20), (109,69) and (10,69), going round from
        // the top left.
        const int right = left + value->getWidthValue() - 1;
        const int bottom = top + value->getHeightValue() - 1;
        const AC_POINT corners[kCornerCount] = {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
        for (int c = 0; c < kCornerCount; ++c) {
            // Writes four slots without looking at a capacity; GetResultPropertyValue has checked
            // it before the call.
            values[c].nType = AC_VT_POINT;
            values[c].value.point = corners[c];
        }
        return AC_RESULT_SUCCESS;
    }
    return AC_RESULT_DESERIALIZED_VALUE_EMPTY;
}

// Negative ids mark entries that no longer exist.
bool IsLeftOutId(const std::wstring& name, const CTnsValue& value)
{
    // _wtoi yields 0 for text that is not a number, so such an id is kept; "-1" is left out and
    // "0" is not.
    return name == L"id" && _wtoi(value.getValue()) < 0;
}

}  // namespace

// Turns "12:30:00Z" into "12:30:00+00:00", the same moment in the other notation. Anything but a
// string value of a date-time key ending in "Z" is left untouched, so callers may pass any value.
void ConvertDateTimeFromZ(tagAREA_PROPERTY_HANDLE* handle, AC_VALUE* value)
{
    if (handle == nullptr || value == nullptr || value->nType != AC_VT_STRING || value->value.pszString == nullptr ||
        !IsDateTimeKey(handle->strkey)) {
        return;
    }
    std::wstring text = value->value.pszString;
    // The empty test must come first, because back() on an empty string is undefined.
    if (text.empty() || text.back() != kUtcSuffix[0]) {
        return;
    }
    text.pop_back();
    text += kUtcOffset;
    // A copy is needed because the original text belongs to the rule result and the new ending is
    // longer. The extra element holds the terminator, which the copy below includes.
    std::unique_ptr<wchar_t[]> copy(new wchar_t[text.size() + 1]);
    std::wmemcpy(copy.get(), text.c_str(), text.size() + 1);
    value->value.pszString = copy.get();
    // Moving the unique_ptr does not move the array, so the pointer stored above stays valid while
    // the handle keeps the copy. Each converted text adds one more entry.
    handle->vvalues.push_back(std::move(copy));
}

// Finds the element for name, settles the count, then converts its values one by one. An empty
// list and an unknown name both set *needed to 0 but return different codes; a null list returns
// before *needed is written.
AC_Result GetResultPropertyValue(tagAREA_PROPERTY_HANDLE& handle, const CObjectList* elements, const wchar_t* name,
                                 AC_VALUE* values, int capacity, int* needed)
{
    if (elements == nullptr) {
        PAL_LOG_ERROR(PAL_LOGERROR_ERROR, L"ELEMENT LIST EMPTY");
        return AC_RESULT_DESERIALIZED_ELEMENT_LIST_EMPTY;
    }
    const std::wstring parameter = name;
    if (elements->GetCount() == 0) {
        *needed = 0;
        PAL_LOG_ERROR(PAL_LOGERROR_ERROR, L"DESERIALIZED ELEMENT EMPTY - area prop key = " + handle.strkey +
                                              L", output param key = " + parameter);
        return AC_RESULT_DESERIALIZED_ELEMENT_EMPTY;
    }
    CTnsElement* chosen = nullptr;
    // Stops at the first element with the wanted key, so a later one with the same key is not
    // used, and a null entry fails this search only if it comes before the match.
    for (int i = 0; i < elements->GetCount() && chosen == nullptr; ++i) {
        CTnsElement* element = ElementAt(*elements, i);
        if (element == nullptr) {
            PAL_LOG_ERROR(PAL_LOGERROR_ERROR, L"DESERIALIZED ELEMENT EMPTY:'" + parameter + L"'");
            return AC_RESULT_DESERIALIZED_ELEMENT_EMPTY;
        }
        if (parameter == element->getKey()) {
            chosen = element;
        }
    }
    if (chosen == nullptr) {
        *needed = 0;
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    // An upper bound, since null values, negative ids and unknown types drop out only while
    // writing. For the ids "3", "-1", "5" the null-array call reports 3, and the filling call
    // writes two values and then reports 2.
    const int count = chosen->getTnsValueList().GetCount();

    bool corners = false;
    if (IsRoiOrAnnotationKey(handle.strkey) && parameter == kDataParameter) {
        if (const AC_Result shape = ShapeWantsCorners(*elements, corners); shape != AC_RESULT_SUCCESS) {
            return shape;
        }
    }
    *needed = corners ? kCornerCount : count;
    if (values == nullptr) {
        return AC_RESULT_SUCCESS;
    }
    // *needed is already set here, so a caller with too small an array learns the size to retry
    // with.
    if (capacity < *needed) {
        PAL_LOG_ERROR(PAL_LOGERROR_ERROR, L"FAILED TO GET PROPERTY VALUE - buffer size too small!");
        return AC_RESULT_INSUFFICIENT_BUFFER;
    }
    if (corners) {
        return WriteCorners(*chosen, values);
    }

    int written = 0;
    for (int i = 0; i < count; ++i) {
        const CTnsValue* value = ValueAt(*chosen, i);
        if (value == nullptr || IsLeftOutId(parameter, *value)) {
            continue;
        }
        // The slot is claimed only when written advances below, so after a failed conversion the
        // next value reuses it and the answer has no gaps.
        AC_VALUE& out = values[written];
        if (!ConvertResultValue(*value, handle.strkey, parameter, out)) {
            continue;
        }
        if (out.nType == AC_VT_STRING) {
            ConvertDateTimeFromZ(&handle, &out);
        }
        ++written;
    }
    // Left-out values shorten the answer; the caller reads what was written.
    *needed = written;
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_GetPropertyValue(AC_HPROPERTY hProperty, const wchar_t* propertyKey, AC_VALUE* pValues, int capacity,
                               int* pnNumOfValues)
{
    tagAREA_PROPERTY_HANDLE* handle = NOX_AC_GetAreaPropertyHandle(hProperty);
    if (handle == nullptr || propertyKey == nullptr || pnNumOfValues == nullptr) {
        PAL_LOG_ERROR(PAL_LOGERROR_ERROR, L"INVALID INPUT PARAMETER");
        return AC_RESULT_INVALID_PARAM;
    }
    tagAREA_HANDLE* area = handle->parea_handle;
    // Stands before the test for a rule result, so the size read from the file wins even when the
    // handle carries one. Areas in write mode go on to the other sources.
    if (IsHdf5(area) && !IsWriteMode(area) && handle->strkey == kImageSizeKey &&
        std::wcscmp(propertyKey, kSizeParameter) == 0) {
        return GetAreaImageSizeAtHdf5(handle, pValues, capacity, pnNumOfValues);
    }
    // Without a rule result the metadata DOM answers, but only for a file opened for reading or
    // for reading and writing; another mode or no owning file is an illegal state.
    if (!handle->ptns_result) {
        const tagFILE_HANDLE* file = OwningFileOf(area);
        if (file != nullptr && (file->nopen_mode == AC_OM_READ || file->nopen_mode == AC_OM_READ_WRITE)) {
            return GetPropertyValueUsingDOM(handle, propertyKey, pValues, capacity, pnNumOfValues);
        }
        PAL_LOG_ERROR(PAL_LOGERROR_ERROR, L"ILLEGAL STATE");
        return AC_RESULT_ILLEGAL_STATE;
    }
    return GetResultPropertyValue(*handle, &handle->ptns_result->getTnsElementList(), propertyKey, pValues, capacity,
                                  pnNumOfValues);
}

AC_Result _AC_ReleaseProperty(AC_HPROPERTY hProperty)
{
    // Held from the lookup until the registry entry is gone, so a second release of the same
    // handle waits and then looks it up after the removal.
    CLock lock(g_AreaPropMutex);
    if (hProperty == nullptr) {
        PAL_LOG_ERROR(PAL_LOGERROR_ERROR, L"FAILED TO RELEASE PROPERTY : NULL PROPERTY HANDLE");
        return AC_RESULT_INVALID_PARAM;
    }
    tagAREA_PROPERTY_HANDLE* handle = NOX_AC_GetAreaPropertyHandle(hProperty);
    if (handle == nullptr) {
        PAL_LOG_ERROR(PAL_LOGERROR_ERROR, L"FAILED TO RELEASE PROPERTY : INVALID PROPERTY HANDLE");
        return AC_RESULT_INVALID_PARAM;
    }
    // The result, the texts handed out and the handle go together.
    delete handle;
    g_HAreaPropertyHandleRegGCVect.Delete(hProperty);
    g_HAreaPropertyHandleRegGCVect.Swap();
    return AC_RESULT_SUCCESS;
}

tagAREA_PROPERTY_HANDLE* CreateAREA_PROPERTY_HANDLE(tagIMAGE_HANDLE* image, const wchar_t* key,
                                                    const AC_PARAM* params)
{
    if (image == nullptr || key == nullptr) {
        return nullptr;
    }
    // The unique_ptr frees the handle if the parameters are rejected below; release() passes
    // ownership to the caller only on success.
    auto handle = std::make_unique<tagAREA_PROPERTY_HANDLE>();
    handle->strkey = key;
    handle->parea_handle = image->parea_handle;
    handle->pimage_handle = image;
    handle->strframe_key = image->strframe_key;
    if (!BuildPropertyRequest(params, handle->request_info, handle->strparam_name)) {
        return nullptr;
    }
    // Must follow BuildPropertyRequest, which sets the name looked up here. With parameters a=1
    // and b=2 the handle keeps name "b" and value "2"; with none, both are empty.
    handle->strparam_value = RequestValue(handle->request_info, handle->strparam_name);
    return handle.release();
}
