/*
 * Turns caller values and request parameters into the strings, flags and frame keys that setters
 * work with. Values come from the AC_VALUE array of the call, request parameters from the map kept
 * on the handle. Text is converted to UTF-8 on the way, and failures come back as results, leaving
 * the reaction to the setter.
 */
#include "NOXAccessor/Setters/SetterSupport.h"

#include "CommonUtil/CommonUtil.h"
#include "NOXAccessor/Handles/ModePredicates.h"
#include "NOXAccessor/Setters/PropertySetters.h"
#include "NOXAccessor/Writing/FrameWriter.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace vordal::nox {

namespace {

constexpr char kTrueText[] = "true";

}  // namespace

std::string FrameDataKeyOf(const tagAREA_PROPERTY_HANDLE* handle)
{
    const std::wstring key = IsAxisUpdate(handle->parea_handle) ? GetUpdateFrameIndex(handle->pimage_handle)
                                                                 : handle->strframe_key;
    return Utf16ToUtf8(key);
}

AC_Result SetTrueText(const AC_VALUE* values, int count, bool& field)
{
    std::string text;
    const AC_Result result = SetScalar(values, count, text);
    if (result == AC_RESULT_SUCCESS) {
        // Any other text, such as "True" or "1", stores false and still counts as success.
        field = text == kTrueText;
    }
    return result;
}

bool ReadStringList(const AC_VALUE* values, int count, std::vector<std::string>& out)
{
    // Has to precede the reserve: a negative count cast to size_t would ask for an enormous
    // allocation.
    if (!IsReadableList(values, count)) {
        return false;
    }
    std::vector<std::string> texts;
    texts.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        if (values[i].nType != AC_VT_STRING) {
            return false;
        }
        const wchar_t* text = values[i].value.pszString;
        texts.push_back(text != nullptr ? Utf16ToUtf8(text) : std::string());
    }
    out = std::move(texts);
    return true;
}

// The caller must have checked the list, as with IsReadableList; neither pointer nor count is
// tested here.
std::vector<std::string> ReadTypedStrings(const AC_VALUE* values, int count)
{
    std::vector<std::string> texts(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        GetValue(&values[i], texts[static_cast<size_t>(i)]);
    }
    return texts;
}

AC_Result GetInputAreaProperties(const tagAREA_PROPERTY_HANDLE* handle,
                                 std::initializer_list<std::pair<const char*, std::string*>> parameters)
{
    for (const auto& [name, value] : parameters) {
        const AC_Result result = GetInputAreaProperty(handle, name, *value);
        // Strings read before the missing parameter keep their new values.
        if (result != AC_RESULT_SUCCESS) return result;
    }
    return AC_RESULT_SUCCESS;
}


}  // namespace vordal::nox

AC_Result GetInputAreaProperty(const tagAREA_PROPERTY_HANDLE* handle, const std::string& name, std::string& value)
{
    const auto& request = handle->request_info.mPropertyAdditionalInfoMap;
    // The map is keyed by wide strings, so the name is converted first.
    const auto found = request.find(Utf8ToUtf16(name));
    if (found == request.end()) {
        return AC_RESULT_INVALID_PARAM;
    }
    value = Utf16ToUtf8(found->second);
    return AC_RESULT_SUCCESS;
}
