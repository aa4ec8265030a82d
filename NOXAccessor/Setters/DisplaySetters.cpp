// Overlay items, look-up tables and image-processing entries, written in
// place in their keyed records.
#include <algorithm>
#include <optional>

#include "NOXAccessor/Images/ReferenceChannelId.h"
#include "NOXAccessor/Setters/PropertySetters.h"
#include "NOXAccessor/Setters/SetterSupport.h"

using namespace vordal::nox;

const char* const STYLE_BOLD = "Bold";
const char* const STYLE_ITALIC = "Italic";

// This and IsItalic are plain functions so that SetFontStyle can take either one as its predicate.
bool IsBold(const std::string& style) { return style == STYLE_BOLD; }
bool IsItalic(const std::string& style) { return style == STYLE_ITALIC; }

namespace {

constexpr AC_Result kUnknownName = AC_RESULT_UNSUPPORTED_OPERATION;
constexpr char kTopLayer[] = "TOP";

// A true flag appends the style (again, when it is there already); a false
// one removes every entry of it and keeps the others in order.
AC_Result SetFontStyle(std::vector<std::string>& styles, const char* style, bool (*isStyle)(const std::string&),
                       const AC_VALUE* values, int count)
{
    // With the list Bold, Italic, Bold, a false bold flag leaves only Italic, while a true one
    // makes it Bold, Italic, Bold, Bold. A flag that cannot be read leaves the list alone.
    bool on = false;
    const AC_Result result = SetScalar(values, count, on);
    if (result != AC_RESULT_SUCCESS) return result;
    if (on) {
        styles.emplace_back(style);
    } else {
        // remove_if only moves the kept entries to the front, and erase then cuts off the tail.
        // Without the erase the list would keep its old length.
        styles.erase(std::remove_if(styles.begin(), styles.end(), isStyle), styles.end());
    }
    return AC_RESULT_SUCCESS;
}

// Each name maps to one field, and a failed conversion or an unknown name is reported to the
// caller through the result.
AC_Result SetOverlayField(COverlayItemData& item, const std::wstring& paramName, const AC_VALUE* values, int count)
{
    if (paramName == L"fontName") return SetScalar(values, count, item.fontName);
    if (paramName == L"size") return SetScalar(values, count, item.size);
    if (paramName == L"textColorR") return SetScalar(values, count, item.textColorR);
    if (paramName == L"textColorG") return SetScalar(values, count, item.textColorG);
    if (paramName == L"textColorB") return SetScalar(values, count, item.textColorB);
    // Bold and italic are entries of one shared list and not separate fields. Each passes its own
    // text and predicate, so switching one off keeps the entries of the other.
    if (paramName == L"isBoldStyle") return SetFontStyle(item.fontStyles, STYLE_BOLD, IsBold, values, count);
    if (paramName == L"isItalicStyle") return SetFontStyle(item.fontStyles, STYLE_ITALIC, IsItalic, values, count);
    if (paramName == L"fillBackGround") return SetScalar(values, count, item.fillBackground);
    if (paramName == L"lineColorR") return SetScalar(values, count, item.lineColorR);
    if (paramName == L"lineColorG") return SetScalar(values, count, item.lineColorG);
    if (paramName == L"lineColorB") return SetScalar(values, count, item.lineColorB);
    if (paramName == L"lineWidth") return SetScalar(values, count, item.lineWidth);
    if (paramName == L"lineStyle") return SetScalar(values, count, item.lineStyle);
    if (paramName == L"overlayType") return SetScalar(values, count, item.overlayType);
    if (paramName == L"id") return SetScalar(values, count, item.id);
    return kUnknownName;
}

// The plane fields of a LUT; null for a name that is not one.
template <typename Field>
Field CLutParamData::*PlaneField(const std::wstring& paramName);

// The specialisations sort the plane names by the type of their field. The null result doubles as
// the test for whether a name belongs to that type, so a name must appear in one specialisation
// only.
template <>
double CLutParamData::*PlaneField<double>(const std::wstring& paramName)
{
    if (paramName == L"intensity") return &CLutParamData::intensity;
    if (paramName == L"contrast") return &CLutParamData::contrast;
    if (paramName == L"gamma") return &CLutParamData::gamma;
    return nullptr;
}

// These fields are read as integers, so the plain percentages are whole numbers while their
// high-resolution counterparts are doubles.
template <>
int32_t CLutParamData::*PlaneField<int32_t>(const std::wstring& paramName)
{
    if (paramName == L"highlight") return &CLutParamData::highlight;
    if (paramName == L"highlightPercent") return &CLutParamData::highlightPercent;
    if (paramName == L"shadow") return &CLutParamData::shadow;
    if (paramName == L"shadowPercent") return &CLutParamData::shadowPercent;
    return nullptr;
}

// The high-resolution percentages, written only once set.
template <>
std::optional<double> CLutParamData::*PlaneField<std::optional<double>>(const std::wstring& paramName)
{
    if (paramName == L"highlightHighResolutionPercent") return &CLutParamData::highlightHighResolutionPercent;
    if (paramName == L"shadowHighResolutionPercent") return &CLutParamData::shadowHighResolutionPercent;
    return nullptr;
}

// Reads a Value into a new plane field; the plane is created only when the
// value could be read.
template <typename Value, typename Field>
AC_Result SetPlaneField(CLutData& lut, const std::string& planeName, Field CLutParamData::*field,
                        const AC_VALUE* values, int count)
{
    // Value is the type that is read and Field the type that is stored. They differ for the
    // high-resolution percentages: a plain double is read, and assigning it gives the optional
    // field a value.
    Value value{};
    const AC_Result result = SetScalar(values, count, value);
    // Indexing adds the plane when it is new, so it must stay behind the success test.
    if (result == AC_RESULT_SUCCESS) lut.params[planeName].*field = value;
    return result;
}

// "key" and "value" replace their list; every element is read before the
// list changes.
AC_Result ReplaceStrings(std::vector<std::string>& list, const AC_VALUE* values, int count)
{
    // The only caller has made the same check before it looks up its entry; repeating it keeps the
    // function's own guarantee that an unreadable list leaves the old one in place.
    if (!IsReadableList(values, count)) return AC_RESULT_INVALID_PARAM;
    list = ReadTypedStrings(values, count);
    return AC_RESULT_SUCCESS;
}

}  // namespace

// Both the layer and the object id must be in the request, and the value must be present, before
// an overlay item is looked up. The item is then changed in place, with no step to store it back.
AC_Result AC_SetPropertyXmlAnnotationOverlayItemInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                                     const AC_VALUE* values, int count, const wchar_t* /*action*/)
{
    std::string layer;
    std::string objectId;
    const AC_Result found = GetInputAreaProperties(handle, {{"layer", &layer}, {"objectId", &objectId}});
    if (found != AC_RESULT_SUCCESS) return found;
    if (!HasScalarValue(values, count)) return AC_RESULT_INVALID_PARAM;
    CNOXXmlGenerator& model = ModelOf(handle);
    // Exactly "TOP"; every other layer text means the middle layer.
    COverlayItemData& item =
        layer == kTopLayer ? model.GetOverlayItemTopLayer(objectId) : model.GetOverlayItemMiddleLayer(objectId);
    return SetOverlayField(item, paramName, values, count);
}

bool IsLutPlaneParameter(const std::wstring& paramName)
{
    // Asks the same tables the LUT setter uses, so a name added to a PlaneField specialisation is
    // recognised by both without a second list.
    return PlaneField<double>(paramName) != nullptr || PlaneField<int32_t>(paramName) != nullptr ||
           PlaneField<std::optional<double>>(paramName) != nullptr;
}

AC_Result AC_SetPropertyXmlLutInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                   const AC_VALUE* values, int count, const wchar_t* /*action*/)
{
    std::string channelId;
    std::string planeName;
    // The plane name is required even for parameters of the whole table such as "name" or
    // "linear", although only the plane fields use it.
    const AC_Result found = GetInputAreaProperties(handle, {{"channelId", &channelId}, {"planeName", &planeName}});
    if (found != AC_RESULT_SUCCESS) return found;
    if (!HasScalarValue(values, count)) return AC_RESULT_INVALID_PARAM;
    // The name is looked up under all three field types. The name sets do not overlap, so at most
    // one pointer is non-null, and all three being null means the name is not a plane field.
    const auto doubleField = PlaneField<double>(paramName);
    const auto integerField = PlaneField<int32_t>(paramName);
    const auto highResolutionField = PlaneField<std::optional<double>>(paramName);
    // Refused before the lookup, which would add the channel's table: a
    // plane the LUT text does not hold would be set and never written, and
    // the reference LUT text (an id ending in "_ref") keeps no
    // high-resolution percentage.
    const bool planeValue = doubleField || integerField || highResolutionField;
    // Only plane fields are held to this rule. "gamma" with a plane name that IsLutPlane rejects
    // is refused, while "linear" with the same plane name goes on.
    if (planeValue && !IsLutPlane(planeName)) return AC_RESULT_INVALID_PARAM;
    // For the channel id "CH1_ref", "highlightHighResolutionPercent" is refused here but
    // "highlightPercent" is accepted.
    if (highResolutionField && HasReferenceSuffix(channelId)) return kUnknownName;
    // An id ending in "_ref" selects the reference image's LUTs.
    CLutData& lut = ModelOf(handle).GetLut(channelId);
    // The value type is named explicitly and the field type is deduced from the pointer; the order
    // of these three tests does not matter, because only one can hold.
    if (doubleField) return SetPlaneField<double>(lut, planeName, doubleField, values, count);
    if (integerField) return SetPlaneField<int32_t>(lut, planeName, integerField, values, count);
    if (highResolutionField) return SetPlaneField<double>(lut, planeName, highResolutionField, values, count);
    // From here on the names belong to the table itself, and the plane name has no influence.
    if (paramName == L"name") return SetScalar(values, count, lut.name);
    if (paramName == L"resolution") return SetScalar(values, count, lut.resolution);
    if (paramName == L"linear") return SetScalar(values, count, lut.linear);
    if (paramName == L"id") return SetScalar(values, count, lut.id);
    return kUnknownName;
}

AC_Result AC_SetPropertyXmlAnnotationImageProcessingInfo(tagAREA_PROPERTY_HANDLE* handle,
                                                         const std::wstring& paramName, const AC_VALUE* values,
                                                         int count, const wchar_t* /*action*/)
{
    std::string id;
    const AC_Result found = GetInputAreaProperty(handle, "id", id);
    if (found != AC_RESULT_SUCCESS) return found;
    // Lists and single values need different checks, so the kind is settled first. An unknown name
    // counts as a single value, and without one it is reported as an invalid parameter.
    const bool isList = paramName == L"key" || paramName == L"value";
    if (!isList && !HasScalarValue(values, count)) return AC_RESULT_INVALID_PARAM;
    if (isList && !IsReadableList(values, count)) return AC_RESULT_INVALID_PARAM;
    // Indexing adds an entry for a new id. It comes after the checks so that a request they refuse
    // leaves the collection as it was.
    CImageProcessingInfo& entry = ModelOf(handle).GetImageProcessingInfo()[id];
    if (paramName == L"order") return SetScalar(values, count, entry.order);
    if (paramName == L"name") return SetScalar(values, count, entry.name);
    // Keys and values are replaced by separate requests, and neither touches the other list, so
    // their lengths can differ between the two calls.
    if (paramName == L"key") return ReplaceStrings(entry.keys, values, count);
    if (paramName == L"value") return ReplaceStrings(entry.values, values, count);
    return kUnknownName;
}
