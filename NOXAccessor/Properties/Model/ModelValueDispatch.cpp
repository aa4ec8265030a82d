// GetPropertyValueUsingDOM: the handle's key picks the family that answers
// from the area's metadata model.
#include <string>

#include "NOXAccessor/Properties/Model/ModelAnswer.h"
#include "NOXAccessor/Properties/Model/ModelReaders.h"
#include "NOXAccessor/Properties/PropertySources.h"
#include "PlatformAbstractionLayer/PalLog.h"

namespace {

using vordal::nox::model::ModelAnswer;
using Family = AC_Result (*)(const ModelAnswer&);

using Reader = AC_Result (*)(tagAREA_PROPERTY_HANDLE*, const wchar_t*, AC_VALUE*, int, int*);

// A key whose reader takes the request as the entry point got it.
template <Reader reader>
AC_Result Delegated(const ModelAnswer& answer)
{
    // The reader is a template argument, not a stored value, so every instantiation is a plain
    // function with the signature of Family and can sit in the same table as the families that
    // take a ModelAnswer directly. The readers for work tags, work info and ids build a
    // ModelAnswer of their own from the arguments they are handed, so for those keys the one made
    // by the dispatcher only carries the request across.
    return answer.Forward(reader);
}

// One row of the dispatch table. It is an aggregate of two pointers, which lets the whole table be
// constexpr: the keys are string literals and the families are function addresses, so nothing has
// to be built or freed at run time.
struct KeyFamily {
    // Compared as a whole and with case, which is why WorkInfo has four rows, one for each
    // accepted spelling. A new spelling of a key needs a row of its own.
    const wchar_t* key;
    // Gets nothing but the ModelAnswer. Where several keys share a family, as ImageSize and
    // PixelLength share ChannelValues, whatever tells them apart has to come through that object.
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
    {L"AcquireInfo", vordal::nox::model::AcquireInfoValues},
    {L"WorkTagList", Delegated<GetPropertyValueUsingDOM_GetWorkTagList>},
    {L"WorkInfo", Delegated<GetPropertyValueUsingDOM_GetWorkInfo>},
    {L"Workinfo", Delegated<GetPropertyValueUsingDOM_GetWorkInfo>},
    {L"workinfo", Delegated<GetPropertyValueUsingDOM_GetWorkInfo>},
    {L"workInfo", Delegated<GetPropertyValueUsingDOM_GetWorkInfo>},
    {L"CreationDateTime", vordal::nox::model::CreationDateTimeValues},
    {L"UpdateDataTime", vordal::nox::model::UpdateDateTimeValues},
    {L"UpdateDateTime", vordal::nox::model::UpdateDateTimeValues},
    {L"UserComment", vordal::nox::model::UserCommentValues},
    {L"OpticalZoom", vordal::nox::model::OpticalZoomValues},
    {L"SystemInfo", vordal::nox::model::SystemInfoValues},
    {L"AcquisitionAxes", vordal::nox::model::AxisValues},
    {L"AcquisitionAxisInfo", vordal::nox::model::AxisValues},
    {L"UserPixelCalibration", vordal::nox::model::PixelCalibrationValues},
    {L"PixelCalibration", vordal::nox::model::PixelCalibrationValues},
    {L"PixelLength", vordal::nox::model::ChannelValues},
    {L"ReferencePixelLength", vordal::nox::model::ChannelValues},
    {L"ObjectiveLensInfo", vordal::nox::model::ObjectiveLensValues},
    {L"XYStagePosition", vordal::nox::model::StagePositionValues},
    {L"LUTInfo", vordal::nox::model::LutValues},
    {L"ReferenceChannelAdditionalInfo", vordal::nox::model::ChannelValues},
    {L"INDUSTRY_CameraBrightness", vordal::nox::model::IndustrySettingValues},
    {L"INDUSTRY_DicInfo", vordal::nox::model::IndustrySettingValues},
    {L"INDUSTRY_ConforcalRatio", vordal::nox::model::IndustrySettingValues},
    {L"INDUSTRY_BeamExpander", vordal::nox::model::IndustrySettingValues},
    {L"IntegrationParam", vordal::nox::model::IndustrySettingValues},
    {L"INDUSTRY_IntensityInfo", vordal::nox::model::IndustryIntensityValues},
    {L"PMTInfo", vordal::nox::model::PmtValues},
    {L"LaserInfo", vordal::nox::model::LaserValues},
    {L"CameraSharpnessFilterInfo", vordal::nox::model::CameraFilterValues},
    {L"CameraContrastFilterInfo", vordal::nox::model::CameraFilterValues},
    {L"CameraGammaInfo", vordal::nox::model::CameraFilterValues},
    {L"CameraWhiteBalanceInfo", vordal::nox::model::CameraWhiteBalanceValues},
    {L"CameraAeInfo", vordal::nox::model::CameraAeValues},
    {L"INDUSTRY_ShaddingCorrection", vordal::nox::model::IndustryHeightValues},
    {L"INDUSTRY_HeightSetting", vordal::nox::model::IndustryHeightValues},
    {L"INDUSTRY_HeightImageSetting", vordal::nox::model::IndustryHeightValues},
    {L"INDUSTRY_DailyCheck", vordal::nox::model::IndustryDailyCheckValues},
    {L"SampleInfo", vordal::nox::model::SampleInfoValues},
    {L"ScanInfo", vordal::nox::model::ScanInfoValues},
    {L"MacroImageInfo", vordal::nox::model::MacroImageValues},
    {L"BIO_ExperimentInfo", Delegated<GetPropertyValueUsingDOM_GetBIO_ExperimentInfo>},
    {L"QDChannel", Delegated<GetPropertyValueUsingDOM_GetBIO_ExperimentInfo>},
    {L"BIO_FluorescentProteinParam", Delegated<GetPropertyValueUsingDOM_GetBIO_FluorescentProteinParam>},
    {L"BIO_ImmunostainingParam", Delegated<GetPropertyValueUsingDOM_GetBIO_ImmunostainingParam>},
    {L"BIO_OtherParam", Delegated<GetPropertyValueUsingDOM_GetBIO_OtherParam>},
    {L"IdInfo", Delegated<GetPropertyValueUsingDOM_GetIdInfo>},
    {L"ScannerSettings", vordal::nox::model::ScannerSettingsValues},
    {L"BIO_ChannelImageType", vordal::nox::model::ChannelValues},
    {L"BIO_PHOTON_Interval", vordal::nox::model::ChannelValues},
    {L"BIO_PHOTON_BackgroundIntensity", vordal::nox::model::ChannelValues},
    {L"BIO_AccumulateKalmanCount", vordal::nox::model::AccumulateKalmanCountValues},
};

}  // namespace

// Takes a handle that must not be null, since its key is read without a check. The key alone
// selects the family; the parameter name, the buffer, its capacity and the needed count are passed
// on unexamined, so checking them is left to the family or reader.
AC_Result GetPropertyValueUsingDOM(tagAREA_PROPERTY_HANDLE* handle, const wchar_t* name, AC_VALUE* values,
                                   int capacity, int* needed)
{
    // A linear search that stops at the first match. The key Workinfo, for example, fails against
    // fifteen rows and is answered by the sixteenth. A second row with the same key would never be
    // reached.
    for (const KeyFamily& entry : kKeyFamilies) {
        if (handle->strkey == entry.key) {
            // The ModelAnswer is a temporary that lives until the family returns, so a family must
            // not keep a reference to it. The family's result goes back unchanged, errors
            // included: a key found here is not tried against later rows.
            return entry.family(ModelAnswer(*handle, name, values, capacity, needed));
        }
    }
    // Reached only when no row has the handle's key. The values and the needed count have not been
    // written at this point, so a caller must look at the result code before using either. An
    // unknown parameter name under a known key is a different case, which the work and id readers
    // report as an invalid parameter.
    PAL_LOG_ERROR(PAL_LOGERROR_ERROR, L"ILLEGAL STATE");
    return AC_RESULT_ILLEGAL_STATE;
}
