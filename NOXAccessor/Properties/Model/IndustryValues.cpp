// Industrial values of the metadata model: the image settings, the
// intensity range of a channel, the height and correction settings and the
// daily-check results. In the two settings families every parameter is
// accepted with every key; the recorded "<key>_<parameter>" pairs decide
// what is there.
#include <cwchar>
#include <string>

#include "NOXAccessor/Properties/Model/ModelAnswer.h"
#include "NOXAccessor/Properties/Model/ModelFields.h"

namespace vordal::nox::model {
namespace {

constexpr wchar_t kDailyCheckKey[] = L"INDUSTRY_DailyCheck";
constexpr wchar_t kLensTypeId[] = L"lensTypeId";
constexpr char kAxisElementPrefix[] = "trmCommonimage:";

// Which axes have a daily-check field.
enum AxisSet : unsigned { kX = 1, kY = 2, kZ = 4, kXY = kX | kY, kXYZ = kX | kY | kZ };

struct AxisField {
    const wchar_t* name;  // after the axis letter
    unsigned axes;
    Field<CTRMCommonImageParams>::Member member;
};

const AxisField kAxisFields[] = {
    {L"Count", kXYZ, &CTRMCommonImageParams::count},
    {L"Zoom", kXYZ, &CTRMCommonImageParams::zoom},
    {L"Line", kXY, &CTRMCommonImageParams::line},
    {L"Mode", kZ, &CTRMCommonImageParams::mode},
    {L"Range", kZ, &CTRMCommonImageParams::zRange},
    {L"Sigma", kXYZ, &CTRMCommonImageParams::sigma},
    {L"Sigma3", kXYZ, &CTRMCommonImageParams::sigma3},
    {L"Max", kXYZ, &CTRMCommonImageParams::max},
    {L"Min", kXYZ, &CTRMCommonImageParams::min},
    {L"Avg", kXYZ, &CTRMCommonImageParams::avg},
    {L"DataList", kXYZ, &CTRMCommonImageParams::dataList},
    {L"DateTime", kXYZ, &CTRMCommonImageParams::dateTime},
    {L"Judge", kXYZ, &CTRMCommonImageParams::judge},
    {L"Calibration", kXYZ, &CTRMCommonImageParams::calibration},
    {L"Differ", kXYZ, &CTRMCommonImageParams::differ},
    {L"JudgmentValue", kXYZ, &CTRMCommonImageParams::judgmentValue},
    {L"UserId", kXYZ, &CTRMCommonImageParams::userId},
};

unsigned AxisOf(wchar_t letter)
{
    switch (letter) {
    case L'x':
        return kX;
    case L'y':
        return kY;
    case L'z':
        return kZ;
    default:
        return 0;
    }
}

// The per-axis field a parameter such as "zRange" names, as a one-row
// field table; false when it names none.
bool FindAxisField(const wchar_t* parameter, Field<CTRMCommonImageParams>& field)
{
    const unsigned axis = AxisOf(parameter[0]);
    if (axis == 0) {
        return false;
    }
    for (const AxisField& row : kAxisFields) {
        if ((row.axes & axis) != 0 && std::wcscmp(parameter + 1, row.name) == 0) {
            field = {parameter, row.member};
            return true;
        }
    }
    return false;
}

}  // namespace

AC_Result IndustrySettingValues(const ModelAnswer& answer)
{
    static const Field<CINDUSTRY_Info> kFields[] = {
        {L"ColorBrightnessValue", &CINDUSTRY_Info::colorBrightnessValue},
        {L"ConforcalRatio", &CINDUSTRY_Info::conforcalRatio},
        {L"BeamExpander", &CINDUSTRY_Info::beamExpander},
        {L"dic", &CINDUSTRY_Info::dic},
        {L"type", &CINDUSTRY_Info::integrationType},
        {L"count", &CINDUSTRY_Info::integrationCount},
    };
    return KeyedField(answer, kFields, [&] { return answer.model().GetIndustryInfo(); });
}

AC_Result IndustryIntensityValues(const ModelAnswer& answer)
{
    static const Field<CINDUSTRY_IntesityInfo> kFields[] = {
        {L"IntensityMax", &CINDUSTRY_IntesityInfo::intensityMax},
        {L"IntensityMin", &CINDUSTRY_IntesityInfo::intensityMin},
    };
    return DeviceField(answer, kFields, answer.model().GetIntesityInfo());
}

AC_Result IndustryHeightValues(const ModelAnswer& answer)
{
    using Settings = CINDUSTRY_HeightSettings;
    static const Field<Settings> kFields[] = {
        {L"ShaddingEnabled", &Settings::shadingCorrection},
        {L"autoExtendEnabled", &Settings::autoExtendEnabled},
        {L"manualExtendRangeSetMode", &Settings::manualExtendRangeSetMode},
        {L"autoExtendAcquisitionMode", &Settings::autoExtendAcquisitionMode},
        {L"acquisitionMode", &Settings::acquisitionMode},
        {L"FieldCurvatureCorrection", &Settings::fieldCurvatureCorrection},
        {L"SaturationCorrection", &Settings::saturationCorrection},
        {L"SaturationCorrectionLevel", &Settings::saturationCorrectionLevel},
        {L"DarkCorrection", &Settings::darkCorrection},
        {L"DarkCorrectionLevel", &Settings::darkCorrectionLevel},
        {L"OpticalLimitationFilter", &Settings::opticalLimitationFilter},
        {L"OpticalLimitationCutoffValue", &Settings::opticalLimitationFilterLevel},
    };
    return KeyedField(answer, kFields, [&] { return answer.model().GetIndustryHeightSettings(); });
}

// Present by the lens type id whatever is asked. A missing axis reads as a
// default record, from a copy of the map, so the model stays as it was.
AC_Result IndustryDailyCheckValues(const ModelAnswer& answer)
{
    static const Field<CINDUSTRY_DailyCheck> kFields[] = {
        {kLensTypeId, &CINDUSTRY_DailyCheck::lensTypeId},
        {L"revolverNumber", &CINDUSTRY_DailyCheck::revolverNumber},
        {L"xyComment", &CINDUSTRY_DailyCheck::xyComment},
        {L"zComment", &CINDUSTRY_DailyCheck::zComment},
    };
    const Field<CINDUSTRY_DailyCheck>* field = FindField(answer, kFields);
    Field<CTRMCommonImageParams> axisField{};
    if (field == nullptr && !FindAxisField(answer.parameter(), axisField)) {
        return AC_RESULT_INVALID_PARAM;
    }
    if (!answer.Present(kDailyCheckKey, kLensTypeId)) {
        return AC_RESULT_PROPERTY_NOT_FOUND;
    }
    const CINDUSTRY_DailyCheck& check = answer.model().GetIndustryDailyCheckInfo();
    if (field != nullptr) {
        return GiveField(answer, check, *field);
    }
    auto results = check.axisResults;
    const char letter = static_cast<char>(answer.parameter()[0]);
    return GiveField(answer, results[kAxisElementPrefix + std::string(1, letter)], axisField);
}

}  // namespace vordal::nox::model
