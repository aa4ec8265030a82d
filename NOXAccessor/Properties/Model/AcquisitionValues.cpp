// "AcquireInfo" of the metadata model: how the main image was acquired.
// The area set-up reads its device on every plain read open, so it is
// answered ahead of the rest of the acquisition and device values.
#include <string>

#include "NOXAccessor/Properties/Model/ModelAnswer.h"

namespace vordal::nox::model {

AC_Result AcquireInfoValues(const ModelAnswer& answer)
{
    static const wchar_t* const kParameters[] = {L"acquireMethod", L"acquireDevice", L"totalAcquireMethod",
                                                 L"totalAcquireDevice"};
    if (!answer.IsOneOf(kParameters)) {
        return AC_RESULT_INVALID_PARAM;
    }
    if (!answer.Present(answer.key(), answer.parameter())) {
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    const CImageInfoData info = answer.model().GetImageInfo(NOX_XML_IMAGE_MAIN);
    if (answer.Is(L"acquireMethod")) return answer.Utf8(info.acquireMethod);
    if (answer.Is(L"acquireDevice")) return answer.Utf8(info.acquireDevice);
    if (answer.Is(L"totalAcquireMethod")) return answer.Utf8(info.totalAcquireMethod);
    return answer.Utf8(info.totalAcquireDevice);
}

}  // namespace vordal::nox::model
