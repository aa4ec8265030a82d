// "LUTInfo" values of the metadata model: one display parameter of one
// plane of a channel's table, or a parameter of the table as a whole.
#include <string>

#include "NOXAccessor/Properties/Model/ModelAnswer.h"

namespace vordal::nox::model {

// Runs its checks in a fixed order: a model without tables or an unknown parameter returns before
// the count is touched, while an absent pair and a missing or unknown plane set it to 0.
AC_Result LutValues(const ModelAnswer& answer)
{
    static const wchar_t* const kParameters[] = {
        L"intensity", L"contrast",      L"gamma",
        L"highlight", L"highlightPercent", L"highlightHighResolutionPercent",
        L"shadow",    L"shadowPercent", L"shadowHighResolutionPercent",
        L"name",      L"resolution",    L"linear"};
    // Tested without a channel id: GetLut(id) would add an empty table.
    if (answer.model().GetLut().empty()) {
        return AC_RESULT_INVALID_PARAM;
    }
    if (!answer.IsOneOf(kParameters)) {
        return AC_RESULT_INVALID_PARAM;
    }
    // One fixed pair stands for the whole table, whichever parameter was asked.
    if (!answer.Present(L"LUTInfo", L"lut")) {
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    std::string planeName;
    if (!answer.RequestParameter(L"planeName", planeName)) {
        return answer.None(AC_RESULT_INVALID_PARAM);
    }
    std::string channelId;
    // A request without a channel id leaves the text empty, and the lookup goes on with that.
    answer.RequestParameter(L"channelId", channelId);
    const CLutData& table = answer.model().GetLut(channelId);
    // A table just added for an unknown channel has no planes, so such a request ends here as
    // well. The table-wide name, resolution and linear also need a plane that exists.
    const auto plane = table.params.find(kLutElementPrefix + planeName);
    if (plane == table.params.end()) {
        return answer.None(AC_RESULT_INVALID_PARAM);
    }
    const CLutParamData& values = plane->second;
    if (answer.Is(L"intensity")) return answer.Double(values.intensity);
    if (answer.Is(L"contrast")) return answer.Double(values.contrast);
    if (answer.Is(L"gamma")) return answer.Double(values.gamma);
    if (answer.Is(L"highlight")) return answer.Integer(values.highlight);
    if (answer.Is(L"highlightPercent")) return answer.Integer(values.highlightPercent);
    // Absent high-resolution percentages read 0.
    if (answer.Is(L"highlightHighResolutionPercent")) {
        return answer.Double(values.highlightHighResolutionPercent.value_or(0.0));
    }
    if (answer.Is(L"shadow")) return answer.Integer(values.shadow);
    if (answer.Is(L"shadowPercent")) return answer.Integer(values.shadowPercent);
    if (answer.Is(L"shadowHighResolutionPercent")) {
        return answer.Double(values.shadowHighResolutionPercent.value_or(0.0));
    }
    if (answer.Is(L"name")) return answer.Utf8(table.name);
    if (answer.Is(L"resolution")) return answer.Integer(table.resolution);
    // Only "linear" can get here, since IsOneOf let no other name through. A name added to
    // kParameters needs its own line above, or it would be answered as linear.
    return answer.Integer(table.linear ? 1 : 0);
}

}  // namespace vordal::nox::model
