// GetPropertyValueUsingDOM: the handle's key picks the family that answers
// from the area's metadata model.
#include <string>

#include "NOXAccessor/Properties/Model/ModelAnswer.h"
#include "NOXAccessor/Properties/PropertySources.h"
#include "PlatformAbstractionLayer/PalLog.h"

namespace {

using vordal::nox::model::ModelAnswer;
using Family = AC_Result (*)(const ModelAnswer&);

// The families whose values have not landed yet (experiment, work and id,
// acquisition and device, industrial, virtual-slide and general values).
AC_Result NotYetAnswered(const ModelAnswer&) { return AC_RESULT_UNSUPPORTED_OPERATION; }

struct KeyFamily {
    const wchar_t* key;
    Family family;
};

// In the order the keys are tested.
constexpr KeyFamily kKeyFamilies[] = {
    {L"ImageSize", vordal::nox::model::ChannelValues},
    {L"ReferenceImageSize", vordal::nox::model::ChannelValues},
    {L"EnabledChannelIdList", vordal::nox::model::ChannelValues},
    {L"ReferenceEnabledChannelIdList", vordal::nox::model::ChannelValues},
    {L"ImageChannelIdList", vordal::nox::model::ChannelValues},
    {L"ReferenceImageChannelIdList", vordal::nox::model::ChannelValues},
    {L"ChannelInfo", vordal::nox::model::ChannelValues},
    {L"ReferenceChannelInfo", vordal::nox::model::ChannelValues},
    {L"Axes", vordal::nox::model::AxisValues},
    {L"AxisInfo", vordal::nox::model::AxisValues},
    {L"AxisPosition", vordal::nox::model::AxisValues},
    {L"AcquisitionChannelIdList", vordal::nox::model::ChannelValues},
    {L"AcquireInfo", NotYetAnswered},
    {L"WorkTagList", NotYetAnswered},
    {L"WorkInfo", NotYetAnswered},
    {L"Workinfo", NotYetAnswered},
    {L"workinfo", NotYetAnswered},
    {L"workInfo", NotYetAnswered},
    {L"CreationDateTime", NotYetAnswered},
    {L"UpdateDataTime", NotYetAnswered},
    {L"UpdateDateTime", NotYetAnswered},
    {L"UserComment", NotYetAnswered},
    {L"OpticalZoom", NotYetAnswered},
    {L"SystemInfo", NotYetAnswered},
    {L"AcquisitionAxes", vordal::nox::model::AxisValues},
    {L"AcquisitionAxisInfo", vordal::nox::model::AxisValues},
    {L"UserPixelCalibration", NotYetAnswered},
    {L"PixelCalibration", NotYetAnswered},
    {L"PixelLength", vordal::nox::model::ChannelValues},
    {L"ReferencePixelLength", vordal::nox::model::ChannelValues},
    {L"ObjectiveLensInfo", NotYetAnswered},
    {L"XYStagePosition", NotYetAnswered},
    {L"LUTInfo", vordal::nox::model::LutValues},
    {L"ReferenceChannelAdditionalInfo", vordal::nox::model::ChannelValues},
    {L"INDUSTRY_CameraBrightness", NotYetAnswered},
    {L"INDUSTRY_DicInfo", NotYetAnswered},
    {L"INDUSTRY_ConforcalRatio", NotYetAnswered},
    {L"INDUSTRY_BeamExpander", NotYetAnswered},
    {L"IntegrationParam", NotYetAnswered},
    {L"INDUSTRY_IntensityInfo", NotYetAnswered},
    {L"PMTInfo", NotYetAnswered},
    {L"LaserInfo", NotYetAnswered},
    {L"CameraSharpnessFilterInfo", NotYetAnswered},
    {L"CameraContrastFilterInfo", NotYetAnswered},
    {L"CameraGammaInfo", NotYetAnswered},
    {L"CameraWhiteBalanceInfo", NotYetAnswered},
    {L"CameraAeInfo", NotYetAnswered},
    {L"INDUSTRY_ShaddingCorrection", NotYetAnswered},
    {L"INDUSTRY_HeightSetting", NotYetAnswered},
    {L"INDUSTRY_HeightImageSetting", NotYetAnswered},
    {L"INDUSTRY_DailyCheck", NotYetAnswered},
    {L"SampleInfo", NotYetAnswered},
    {L"ScanInfo", NotYetAnswered},
    {L"MacroImageInfo", NotYetAnswered},
    {L"BIO_ExperimentInfo", NotYetAnswered},
    {L"QDChannel", NotYetAnswered},
    {L"BIO_FluorescentProteinParam", NotYetAnswered},
    {L"BIO_ImmunostainingParam", NotYetAnswered},
    {L"BIO_OtherParam", NotYetAnswered},
    {L"IdInfo", NotYetAnswered},
    {L"ScannerSettings", NotYetAnswered},
    {L"BIO_ChannelImageType", vordal::nox::model::ChannelValues},
    {L"BIO_PHOTON_Interval", vordal::nox::model::ChannelValues},
    {L"BIO_PHOTON_BackgroundIntensity", vordal::nox::model::ChannelValues},
    {L"BIO_AccumulateKalmanCount", NotYetAnswered},
};

}  // namespace

AC_Result GetPropertyValueUsingDOM(tagAREA_PROPERTY_HANDLE* handle, const wchar_t* name, AC_VALUE* values,
                                   int capacity, int* needed)
{
    for (const KeyFamily& entry : kKeyFamilies) {
        if (handle->strkey == entry.key) {
            return entry.family(ModelAnswer(*handle, name, values, capacity, needed));
        }
    }
    PAL_LOG_ERROR(PAL_LOGERROR_ERROR, L"ILLEGAL STATE");
    return AC_RESULT_ILLEGAL_STATE;
}
