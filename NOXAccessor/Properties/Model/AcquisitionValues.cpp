// Acquisition values of the metadata model: how the main image was
// acquired, the optical zoom, the pixel calibrations, the objective lens,
// the stage position, the scanner settings and the accumulate-Kalman count.
#include <climits>
#include <cstring>
#include <string>

#include "NOXAccessor/Properties/Model/ModelAnswer.h"
#include "NOXAccessor/Properties/Model/ModelFields.h"

namespace vordal::nox::model {

// The model is reached through a lambda, so building the argument reads nothing yet. Having no
// declared return type, the lambda returns the image record by value, even if the getter gives a
// reference.
AC_Result AcquireInfoValues(const ModelAnswer& answer)
{
    // Static, so the table is built once, on the first call. A further parameter of this record is
    // answered by adding a row, with no new branch.
    static const Field<CImageInfoData> kFields[] = {
        {L"acquireMethod", &CImageInfoData::acquireMethod},
        {L"acquireDevice", &CImageInfoData::acquireDevice},
        {L"totalAcquireMethod", &CImageInfoData::totalAcquireMethod},
        {L"totalAcquireDevice", &CImageInfoData::totalAcquireDevice},
    };
    return KeyedField(answer, kFields, [&] { return answer.model().GetImageInfo(NOX_XML_IMAGE_MAIN); });
}

AC_Result OpticalZoomValues(const ModelAnswer& answer)
{
    static const Field<CImagingAreaData> kFields[] = {{L"zoom", &CImagingAreaData::zoom}};
    return KeyedField(answer, kFields, [&] { return answer.model().GetImagingAreaData(); });
}

// Answered without a presence check; the key picks the record.
AC_Result PixelCalibrationValues(const ModelAnswer& answer)
{
    static const Field<CPixelCalibrationData> kFields[] = {
        {L"x", &CPixelCalibrationData::x},
        {L"y", &CPixelCalibrationData::y},
        {L"z", &CPixelCalibrationData::z},
    };
    // The name is looked up before the model is touched: an unknown parameter ends here, and field
    // can be dereferenced below.
    const Field<CPixelCalibrationData>* field = FindField(answer, kFields);
    if (field == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    CNOXXmlGenerator& model = answer.model();
    // Exact comparison: any key other than "UserPixelCalibration" gets the general calibration.
    const bool user = answer.key() == L"UserPixelCalibration";
    return GiveField(answer, user ? model.GetUserPixelCalibration() : model.GetPixelCalibration(), *field);
}

// Absent from the text: no values, no error.
AC_Result ObjectiveLensValues(const ModelAnswer& answer)
{
    static const Field<CObjectiveLensData> kFields[] = {
        {L"name", &CObjectiveLensData::name},           {L"magnification", &CObjectiveLensData::magnification},
        {L"immersion", &CObjectiveLensData::immersion}, {L"na", &CObjectiveLensData::naValue},
        {L"wd", &CObjectiveLensData::wdValue},          {L"refraction", &CObjectiveLensData::refraction},
    };
    // The last argument replaces KeyedField's default result; the other calls in this file leave
    // that default in place.
    return KeyedField(
        answer, kFields, [&] { return answer.model().GetObjectiveLens(); }, AC_RESULT_SUCCESS);
}

AC_Result StagePositionValues(const ModelAnswer& answer)
{
    // The name is judged before presence, so a wrong parameter is an error even when the text
    // holds no position, while "position" without an entry succeeds with no values.
    if (!answer.Is(L"position")) {
        return AC_RESULT_INVALID_PARAM;
    }
    if (!answer.Present(answer.key(), answer.parameter())) {
        return AC_RESULT_SUCCESS;
    }
    const CXYStagePositionData& position = answer.model().GetXyStagePosition();
    return answer.Point(position.x, position.y);
}

AC_Result ScannerSettingsValues(const ModelAnswer& answer)
{
    static const Field<CScannerSettings> kFields[] = {
        {L"speed", &CScannerSettings::speed},
        {L"roundtrip", &CScannerSettings::roundtrip},
        {L"focus", &CScannerSettings::focus},
    };
    static const Field<CSpeedInformation> kSpeedFields[] = {
        {L"pixelSpeed", &CSpeedInformation::pixelSpeed},
        {L"lineSpeed", &CSpeedInformation::lineSpeed},
        {L"frameSpeed", &CSpeedInformation::frameSpeed},
        {L"seriesInterval", &CSpeedInformation::seriesInterval},
    };
    const CScannerSettings& settings = answer.model().GetScannerSettings();
    // The speed values sit in a nested record and need a table of their own. "lineSpeed" is found
    // here and read from speedInformation; "focus" is not, and goes on to the second table, which
    // also decides about unknown names.
    if (FindField(answer, kSpeedFields) != nullptr) {
        return KeyedField(answer, kSpeedFields, [&] { return settings.speedInformation; });
    }
    return KeyedField(answer, kFields, [&] { return settings; });
}

// Read from the area's image-properties text itself, not from the model.
AC_Result AccumulateKalmanCountValues(const ModelAnswer& answer)
{
    const char* text = answer.handle().parea_handle->pimage_properties_xml;
    // The null test has to stay ahead of strlen, which needs a terminated string. A wrong
    // parameter name reports "not found" here, not an invalid parameter as in the functions above.
    if (!answer.Is(L"number") || text == nullptr) {
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    const size_t length = std::strlen(text);
    // The reader takes an int: a longer text would wrap, so it is refused.
    if (length > static_cast<size_t>(INT_MAX)) {
        return AC_RESULT_FAILURE;
    }
    // The starting 0 is never answered as a count: when the reader returns false, the function
    // leaves before count is used.
    int32_t count = 0;
    if (!answer.model().ReadqdLsmparamAccumulateKalmanCount(text, static_cast<int32_t>(length), &count)) {
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    return answer.Integer(count);
}

}  // namespace vordal::nox::model
