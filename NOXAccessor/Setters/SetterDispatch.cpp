// The setter of each property key of a write-mode area.
#include "NOXAccessor/Setters/PropertySetters.h"
#include "NOXAccessor/Setters/SetterSupport.h"

using namespace vordal::nox;

namespace {

using Setter = AC_Result (*)(tagAREA_PROPERTY_HANDLE*, const std::wstring&, const AC_VALUE*, int, const wchar_t*);

// Ties one property key to its setter. The setter is a plain function pointer, so anything it
// needs beyond the five shared arguments has to be fixed at compile time, which the wrappers and
// templates below do.
struct SetterRow {
    const wchar_t* key;
    const wchar_t* otherKey;  // a second spelling of the key, or null
    Setter set;
};

// Any other name than "zoomMagnification" is a bad request here, not an
// unknown parameter.
AC_Result SetZoomMagnification(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName, const AC_VALUE* values,
                               int count, const wchar_t* /*action*/)
{
    // The name is compared whole and case-sensitive, before the model is touched:
    // "ZoomMagnification" is refused and nothing changes.
    if (paramName != L"zoomMagnification") return AC_RESULT_INVALID_PARAM;
    CCameraParamData& camera = ModelOf(handle).GetCameraParam();
    const AC_Result result = SetScalar(values, count, camera.zoomMagnification);
    // The flag is raised only once a value was read. With null values or a count of 0, SetScalar
    // refuses and both the magnification and its flag stay as they were.
    if (result == AC_RESULT_SUCCESS) camera.hasZoomMagnification = true;
    return result;
}

// The axis edit, after which unit 0's frame range follows the axes, also
// when the edit was refused.
AC_Result SetAxisInfoAndUnitRange(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName,
                                  const AC_VALUE* values, int count, const wchar_t* action)
{
    // The result is kept and returned after the range is rebuilt, so the caller still learns that
    // the edit was refused.
    const AC_Result result = AC_SetPropertyXmlAxisInfo(handle, paramName, values, count, action);
    MakeFileUnitRange(ModelOf(handle).GetAxisMap(), handle->parea_handle->map_unit_frame_range[0]);
    return result;
}

// Serves a key that has a row but cannot be set. It ignores its arguments and gives the same
// result as a key without a row.
AC_Result Unsupported(tagAREA_PROPERTY_HANDLE*, const std::wstring&, const AC_VALUE*, int, const wchar_t*)
{
    return AC_RESULT_UNSUPPORTED_OPERATION;
}

// The image is a template argument because a table row has no place for an extra value. Each
// instantiation has the Setter signature: "ImageSize" passes the main image to the shared setter,
// "ReferenceImageSize" the reference image.
template <tagNOX_XML_IMAGE image>
AC_Result SetImageSize(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName, const AC_VALUE* values,
                       int count, const wchar_t* action)
{
    return AC_SetPropertyXmlImageSize(handle, paramName, values, count, action, image);
}

// Works like SetImageSize: "ChannelInfo" and "ReferenceChannelInfo" reach the same setter and
// differ only in the image passed on.
template <tagNOX_XML_IMAGE image>
AC_Result SetChannelInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName, const AC_VALUE* values,
                         int count, const wchar_t* action)
{
    return AC_SetPropertyXmlChannelInfo(handle, paramName, values, count, action, image);
}

// The table has one key for this setter, so the main image is fixed here and no template is
// needed.
AC_Result SetCameraAeInfo(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName, const AC_VALUE* values,
                          int count, const wchar_t* action)
{
    return AC_SetPropertyXmlCameraAeInfo(handle, paramName, values, count, action, NOX_XML_IMAGE_MAIN);
}

// The calibration kind is bound at compile time, so the system and the user calibration share one
// setter and differ only in the text handed to it.
template <const char* kind>
AC_Result SetPixelCalibration(tagAREA_PROPERTY_HANDLE* handle, const std::wstring& paramName, const AC_VALUE* values,
                              int count, const wchar_t* action)
{
    return AC_SetPropertyXmlPixelCalibration(handle, paramName, values, count, action, kind);
}

// Named arrays with static storage, because a string literal cannot itself be a template argument.
// Writing the text directly in the table rows would not compile.
constexpr char kSystemCalibration[] = "SYSTEM";
constexpr char kUserCalibration[] = "USER";

// Compared in this order, whole and case-sensitive. "PixelUnit" has no row:
// pixel units cannot be set before the file is written.
const SetterRow kSetterRows[] = {
    {L"AnalysisROIInfo", nullptr, AC_SetPropertyXmlAnalysisROIInfo},
    {L"AnnotationInfo", nullptr, AC_SetPropertyXmlAnnotationInfo},
    {L"ImagingROIInfo", nullptr, AC_SetPropertyXmlImagingROIInfo},
    {L"OverlayItemInfo", nullptr, AC_SetPropertyXmlAnnotationOverlayItemInfo},
    {L"INDUSTRY_ImageProcessingInfo", nullptr, AC_SetPropertyXmlAnnotationImageProcessingInfo},
    {L"INDUSTRY_ZoomMagnification", nullptr, SetZoomMagnification},
    {L"LUTInfo", L"ReferenceLUTInfo", AC_SetPropertyXmlLutInfo},
    {L"ImageSize", nullptr, SetImageSize<NOX_XML_IMAGE_MAIN>},
    {L"ReferenceImageSize", nullptr, SetImageSize<NOX_XML_IMAGE_REFERENCE>},
    {L"ReferenceChannelInfo", nullptr, SetChannelInfo<NOX_XML_IMAGE_REFERENCE>},
    {L"Axes", nullptr, Unsupported},
    {L"AxisInfo", nullptr, SetAxisInfoAndUnitRange},
    {L"ChannelInfo", nullptr, SetChannelInfo<NOX_XML_IMAGE_MAIN>},
    {L"CameraAeInfo", nullptr, SetCameraAeInfo},
    {L"SystemInfo", nullptr, AC_SetPropertyXmlSystemInfo},
    {L"AcquireInfo", nullptr, AC_SetPropertyXmlAcquireInfo},
    {L"StimulationROIInfo", nullptr, AC_SetPropertyXmlStimulationROIInfo},
    {L"UserComment", nullptr, AC_SetPropertyXmlUserComment},
    {L"PixelCalibration", nullptr, SetPixelCalibration<kSystemCalibration>},
    {L"UserPixelCalibration", nullptr, SetPixelCalibration<kUserCalibration>},
    {L"XYStagePosition", nullptr, AC_SetPropertyXmlXyStagePosition},
    {L"OpticalZoom", nullptr, AC_SetPropertyXmlOpticalZoom},
    {L"ObjectiveLensInfo", nullptr, AC_SetPropertyXmlObjectiveLensInfo},
    {L"INDUSTRY_HdrInfo", nullptr, AC_SetPropertyXmlIndustry_HdrInfo},
    {L"CameraWhiteBalanceInfo", nullptr, AC_SetPropertyXmlCameraWhiteBalanceInfo},
    {L"CameraContrastFilterInfo", nullptr, AC_SetPropertyXmlCameraContrastFilterInfo},
    {L"CameraGammaInfo", nullptr, AC_SetPropertyXmlCameraGammaInfo},
    {L"UpdateDataTime", L"UpdateDateTime", AC_SetPropertyXmlUpdateDataTime},
    {L"CameraSharpnessFilterInfo", nullptr, AC_SetPropertyXmlCameraSharpnessFilterInfo},
    {L"BrightnessAdjustmentDetectorInfo", nullptr, AC_SetPropertyXmlBrightnessAdjustmentDetectorInfo},
    {L"BrightnessAdjustmentLaserInfo", nullptr, AC_SetPropertyXmlBrightnessAdjustmentLaserInfo},
    {L"LaserInfo", nullptr, AC_SetPropertyXmlLaserInfo},
    {L"PixelLength", nullptr, AC_SetPropertyXmlPixelLength},
    {L"AxisPosition", nullptr, AC_SetPropertyXmlAxisPosition},
    {L"SampleInfo", nullptr, AC_SetPropertyXmlSampleInfo},
    {L"ScanInfo", nullptr, AC_SetPropertyXmlScanInfo},
    {L"MacroImageInfo", nullptr, AC_SetPropertyXmlMacroImageInfo},
    {L"WorkInfo", nullptr, AC_SetPropertyXmlWorkInfo},
    {L"WorkTagList", nullptr, AC_SetPropertyXmlWorkTagList},
    {L"IdInfo", nullptr, AC_SetPropertyXmlIdInfo},
};

}  // namespace

// Two names steer an edit: the handle's key picks the row, and paramName, passed through unread,
// picks the parameter inside that setter. For a handle with the key "UpdateDateTime", the row's
// first spelling "UpdateDataTime" fails, otherKey matches, and AC_SetPropertyXmlUpdateDataTime
// runs.
AC_Result AC_SetPropertyXml(tagAREA_PROPERTY_HANDLE* handle, std::wstring paramName, const AC_VALUE* values, int count,
                            const wchar_t* action)
{
    // The setters above rely on this test: ModelOf and the unit range update use the area without
    // checking it again.
    if (handle == nullptr || handle->parea_handle == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    for (const SetterRow& row : kSetterRows) {
        // The null test has to come before the second comparison, since comparing a std::wstring
        // with a null pointer is undefined and nearly all rows have no second spelling.
        if (handle->strkey == row.key || (row.otherKey != nullptr && handle->strkey == row.otherKey)) {
            // The first matching row ends the search, and its result goes back unchanged, errors
            // included.
            return row.set(handle, paramName, values, count, action);
        }
    }
    // Reached when no row matches, for instance with "PixelUnit" or with "imagesize" in the wrong
    // case.
    return AC_RESULT_UNSUPPORTED_OPERATION;
}
