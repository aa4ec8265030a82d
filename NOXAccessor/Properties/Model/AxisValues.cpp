// Axis values of the metadata model: the image's and the acquisition's
// axis lists and axis records, and an axis position of one frame.
#include <algorithm>
#include <string>
#include <vector>

#include "CommonUtil/LocaleFreeNumbers.h"
#include "NOXAccessor/Properties/Model/ModelAnswer.h"

namespace vordal::nox::model {
namespace {

constexpr wchar_t kAxisNameParameter[] = L"axisName";

// The index of the first equal name; -1 when the list lacks it.
int IndexOf(const std::vector<std::string>& names, const std::string& name)
{
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

AC_Result Axes(const ModelAnswer& answer)
{
    const std::vector<std::string> names = answer.model().GetAxisList();
    if (names.empty() || !answer.Is(kAxisNameParameter)) {
        return answer.None(AC_RESULT_SUCCESS);
    }
    return answer.Strings(names);
}

AC_Result AcquisitionAxes(const ModelAnswer& answer)
{
    const std::vector<std::string> names = answer.model().GetAcqAxisList();
    if (names.empty() || !answer.Is(kAxisNameParameter)) {
        return AC_RESULT_INVALID_PARAM;
    }
    if (!answer.Present(answer.key(), kAxisNameParameter)) {
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    return answer.Strings(names);
}

// One value of an axis record; "paramName" and "basePosition" only when
// the key's parameters include them.
AC_Result AxisField(const ModelAnswer& answer, const CAxisData& axis)
{
    if (answer.Is(L"start")) return answer.Double(axis.startPosition);
    if (answer.Is(L"end")) return answer.Double(axis.endPosition);
    if (answer.Is(L"step")) return answer.Double(axis.step);
    if (answer.Is(L"maxSize")) return answer.Integer(axis.maxSize);
    if (answer.Is(L"paramName")) return answer.Utf8(axis.paramName);
    return answer.Double(axis.basePosition);
}

AC_Result AxisInfo(const ModelAnswer& answer)
{
    static const wchar_t* const kParameters[] = {L"start",   L"end",       L"step",
                                                 L"maxSize", L"paramName", L"basePosition"};
    const std::vector<std::string> names = answer.model().GetAxisList();
    if (names.empty() || !answer.IsOneOf(kParameters)) {
        return AC_RESULT_INVALID_PARAM;
    }
    const int index = IndexOf(names, answer.Identifier());
    if (index < 0) {
        return AC_RESULT_INVALID_PARAM;
    }
    return AxisField(answer, answer.model().GetAxisData().at(static_cast<size_t>(index)));
}

AC_Result AcquisitionAxisInfo(const ModelAnswer& answer)
{
    static const wchar_t* const kParameters[] = {L"start", L"end", L"step", L"maxSize"};
    const std::vector<std::string> names = answer.model().GetAcqAxisList();
    if (names.empty() || !answer.IsOneOf(kParameters)) {
        return AC_RESULT_INVALID_PARAM;
    }
    if (!answer.Present(answer.key(), answer.parameter())) {
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    const int index = IndexOf(names, answer.Identifier());
    if (index < 0) {
        return answer.None(AC_RESULT_INVALID_PARAM);
    }
    return AxisField(answer, answer.model().GetAcqAxisData().at(static_cast<size_t>(index)));
}

// The position of the handle's axis in the frame-properties document of
// the handle's image; 0 when the image, its document or the axis is absent.
AC_Result AxisPosition(const ModelAnswer& answer)
{
    if (!answer.Is(L"position")) {
        return AC_RESULT_INVALID_PARAM;
    }
    std::string text;
    const tagIMAGE_HANDLE* image = answer.handle().pimage_handle;
    if (image != nullptr && image->pdom_parser != nullptr) {
        CNOXXmlGenerator::ReadAxisPosition(*image->pdom_parser,
                                           answer.Identifier(), text);
    }
    return answer.Double(ParseDecimalPointOrComma(text));
}

}  // namespace

AC_Result AxisValues(const ModelAnswer& answer)
{
    const std::wstring& key = answer.key();
    if (key == L"Axes") return Axes(answer);
    if (key == L"AxisInfo") return AxisInfo(answer);
    if (key == L"AxisPosition") return AxisPosition(answer);
    if (key == L"AcquisitionAxes") return AcquisitionAxes(answer);
    return AcquisitionAxisInfo(answer);
}

}  // namespace vordal::nox::model
