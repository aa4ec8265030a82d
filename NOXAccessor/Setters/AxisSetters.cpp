// The axes of an area's model and the frame-index range of the file unit
// that holds all their frames.
#include "NOXAccessor/Setters/PropertySetters.h"
#include "NOXAccessor/Setters/SetterSupport.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

using namespace vordal::nox;

namespace {

// Axis names with their frame-index letters, in frame-index order.
constexpr std::pair<const char*, wchar_t> kAxisLetters[] = {{"LAMBDA", L'l'}, {"ZSTACK", L'z'}, {"TIMELAPSE", L't'}};
// This is a minimum width, not a limit: larger numbers keep all their digits.
constexpr size_t kIndexDigits = 3;
constexpr wchar_t kFrameSplit[] = L"_0_1";

// number zero-padded to at least three digits.
std::wstring Padded(int32_t number)
{
    // For example 7 becomes "007" and 1234 stays "1234". The size test must come before the
    // subtraction, which is unsigned and would wrap to a huge count for a number of four or more
    // digits.
    std::wstring digits = std::to_wstring(number);
    if (digits.size() < kIndexDigits) digits.insert(0, kIndexDigits - digits.size(), L'0');
    return digits;
}

}  // namespace

// Both outputs are written only after the request's axis name could be read. On failure they keep
// the caller's values and the result is passed on unchanged.
AC_Result GetAxisData(tagAREA_PROPERTY_HANDLE* handle, std::string& axisName, CAxisData& axis)
{
    std::string name;
    const AC_Result result = GetInputAreaProperty(handle, "axisName", name);
    if (result != AC_RESULT_SUCCESS) return result;
    axisName = name;
    axis = ModelOf(handle).GetAxis(name);
    return AC_RESULT_SUCCESS;
}

AC_Result AC_SetPropertyXmlAxisInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                    const AC_VALUE* values, int count, const wchar_t* /*action*/)
{
    if (!HasScalarValue(values, count)) {
        return AC_RESULT_INVALID_PARAM;
    }
    std::string axisName;
    CAxisData axis;
    const AC_Result result = GetAxisData(handle, axisName, axis);
    if (result != AC_RESULT_SUCCESS) return result;
    // The record carries the same name as the key it is stored under below.
    axis.axisName = axisName;
    // This result survives when no branch below matches, so an unknown name is reported and never
    // reaches SetAxis.
    AC_Result applied = AC_RESULT_UNSUPPORTED_OPERATION;
    if (paramName == L"start") {
        applied = SetScalar(values, count, axis.startPosition);
    } else if (paramName == L"end") {
        applied = SetScalar(values, count, axis.endPosition);
    } else if (paramName == L"step") {
        applied = SetScalar(values, count, axis.step);
    } else if (paramName == L"maxSize") {
        applied = SetScalar(values, count, axis.maxSize);
    } else if (paramName == L"paramName") {
        applied = SetScalar(values, count, axis.paramName);
    } else if (paramName == L"basePosition") {
        applied = SetScalar(values, count, axis.basePosition);
    }
    // The branches above changed only the local record. Storing it here, after a successful
    // conversion, keeps a value that could not be read out of the model.
    if (applied == AC_RESULT_SUCCESS) {
        ModelOf(handle).SetAxis(axisName, axis);
    }
    return applied;
}

AC_Result AC_DeletePropertyXmlAxisInfo(tagAREA_PROPERTY_HANDLE* handle, const AC_VALUE* values, int count)
{
    // The string pointer is read directly below instead of through SetScalar, so both its type and
    // its null case have to be tested here.
    if (!HasScalarValue(values, count) || values->nType != AC_VT_STRING || values->value.pszString == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    // The map's keys are UTF-8 while the request's text is UTF-16. Erasing a name that is not in
    // the map does nothing, and the call still succeeds.
    ModelOf(handle).GetAxisMap().erase(Utf16ToUtf8(values->value.pszString));
    return AC_RESULT_SUCCESS;
}

// Builds the first and last frame index side by side. With LAMBDA of size 4, no ZSTACK and
// TIMELAPSE of size 12 the range is "l001t001_0_1-l004t012_0_1"; with no axis in use it is
// "_0_1-_0_1".
void MakeFileUnitRange(std::map<std::string, CAxisData> axes, std::wstring& range)
{
    std::wstring first;
    std::wstring last;
    for (const auto& [name, letter] : kAxisLetters) {
        const auto axis = axes.find(name);
        // A missing axis is treated like one of size 0, and neither adds its letter to the range.
        const int32_t size = axis == axes.end() ? 0 : axis->second.maxSize;
        if (size > 0) {
            first += letter + Padded(1);
            last += letter + Padded(size);
        }
    }
    range = first + kFrameSplit + L"-" + last + kFrameSplit;
}
