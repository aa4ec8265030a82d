// Device values of the metadata model: detectors, lasers and the camera's
// filters, white balance and exposure settings.
#include <string>

#include "NOXAccessor/Properties/Model/ModelAnswer.h"
#include "NOXAccessor/Properties/Model/ModelFields.h"

namespace vordal::nox::model {
namespace {

// The texts CameraAeValues answers for the SFL flag; narrow because they go out through Utf8.
constexpr char kTrue[] = "true";
constexpr char kFalse[] = "false";

}  // namespace

AC_Result PmtValues(const ModelAnswer& answer)
{
    static const Field<CPmtParam> kFields[] = {
        {L"hv", &CPmtParam::hv},
        {L"gain", &CPmtParam::gain},
        {L"offset", &CPmtParam::offset},
    };
    // The detector collection is passed whole, and choosing the device is left to DeviceField. As
    // a plain argument it is fetched before the call, so the model is read even when the parameter
    // name turns out to be unknown.
    return DeviceField(answer, kFields, answer.model().GetPmtInfo());
}

AC_Result LaserValues(const ModelAnswer& answer)
{
    static const Field<CLaserInfo> kFields[] = {
        {L"enable", &CLaserInfo::enable},
        {L"wavelength", &CLaserInfo::wavelength},
        {L"power", &CLaserInfo::power},
        {L"transmissivity", &CLaserInfo::transmissivity},
    };
    return DeviceField(answer, kFields, answer.model().GetLaserInfoMap());
}

// "CameraSharpnessFilterInfo", "CameraContrastFilterInfo" and
// "CameraGammaInfo": one number each.
AC_Result CameraFilterValues(const ModelAnswer& answer)
{
    // The three keys share one parameter name; presence is then asked per key, so one setting can
    // be answered while another is absent.
    if (!answer.Is(L"value")) {
        return AC_RESULT_INVALID_PARAM;
    }
    if (!answer.Present(answer.key(), answer.parameter())) {
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    CNOXXmlGenerator& model = answer.model();
    if (answer.key() == L"CameraSharpnessFilterInfo") return answer.Double(model.GetSharpnessFilter());
    if (answer.key() == L"CameraContrastFilterInfo") return answer.Double(model.GetContrastFilter());
    // Reached by any key other than the two tested above, so a further key needs its own test
    // before this line.
    return answer.Double(model.GetGammaCorrection());
}

AC_Result CameraWhiteBalanceValues(const ModelAnswer& answer)
{
    static const Field<CCameraParamData> kFields[] = {
        {L"auto", &CCameraParamData::autoWhiteBalanceText},
        {L"redGain", &CCameraParamData::redGain},
        {L"greenGain", &CCameraParamData::greenGain},
        {L"blueGain", &CCameraParamData::blueGain},
    };
    // The lambda returns the camera record by value, so the field is taken from a copy.
    return KeyedField(answer, kFields, [&] { return answer.model().GetCameraParam(); });
}

// The exposure mode is the camera's, the same for every channel; the SFL
// mode flag is answered as text.
AC_Result CameraAeValues(const ModelAnswer& answer)
{
    // Two accepted names have no row: "exposureMode" is not read from the channel record, and
    // "sflMode" is a flag that has to be turned into text.
    static const Field<CCameraChannelParamData> kFields[] = {
        {L"locked", &CCameraChannelParamData::lockedText},
        {L"autoExposureType", &CCameraChannelParamData::autoExposureType},
        {L"targetValue", &CCameraChannelParamData::targetValue},
        {L"maxExposureTime", &CCameraChannelParamData::maxExposureTime},
        {L"spotSize", &CCameraChannelParamData::spotSize},
        {L"exposureAdjustment", &CCameraChannelParamData::exposureAdjustment},
        {L"manualExposureTime", &CCameraChannelParamData::exposureTime},
    };
    const Field<CCameraChannelParamData>* field = FindField(answer, kFields);
    const bool exposureMode = answer.Is(L"exposureMode");
    const bool sflMode = answer.Is(L"sflMode");
    // A null field is an error only when neither special name was asked for, so field can still be
    // null after this test.
    if (field == nullptr && !exposureMode && !sflMode) {
        return AC_RESULT_INVALID_PARAM;
    }
    if (!answer.Present(answer.key(), answer.parameter())) {
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    const auto& channels = answer.model().GetCameraChannelParamData();
    const auto channel = channels.find(answer.Identifier());
    // Applies to "exposureMode" too: although its value does not depend on the channel, an unknown
    // channel identifier is refused.
    if (channel == channels.end()) {
        return answer.None(AC_RESULT_INVALID_PARAM);
    }
    // Both special names have to return before GiveField, because for them field is null and the
    // last line would dereference it.
    if (exposureMode) return answer.Utf8(answer.model().strExposureMode());
    if (sflMode) return answer.Utf8(channel->second.sflMode ? kTrue : kFalse);
    return GiveField(answer, channel->second, *field);
}

}  // namespace vordal::nox::model
