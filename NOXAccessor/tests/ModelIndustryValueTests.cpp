// Industrial values of the model road over the image-properties text of an
// industrial laser microscope: image settings, intensities, height and
// correction settings and the daily check.
#include <string>

#include "NOXAccessor/tests/ModelPropertyTestSupport.h"

using namespace vordal::test;

namespace {

// Wraps a text in one element without escaping it. DailyCheck relies on this to nest elements by
// passing them as the text.
std::string Element(const std::string& name, const std::string& text)
{
    return "<" + name + ">" + text + "</" + name + ">";
}

// Expects the complete lens type element, not the bare id, so that an empty string can leave it
// out. The y axis has no record at all, and the x and z records fill different fields.
std::string DailyCheck(const std::string& lensTypeId)
{
    return "<trmCommonimage:dailyCheck>" + lensTypeId + Element("trmCommonimage:revolverNumber", "3") +
           Element("trmCommonimage:zComment", "z ok") +
           Element("trmCommonimage:x", Element("trmCommonimage:count", "12") +
                                           Element("trmCommonimage:sigma", "0.5") +
                                           Element("trmCommonimage:line", "L2")) +
           Element("trmCommonimage:z", Element("trmCommonimage:mode", "Fine") + Element("trmCommonimage:zRange", "2.5") +
                                           Element("trmCommonimage:judge", "OK")) +
           "</trmCommonimage:dailyCheck>";
}

// Puts the daily check, as it stands, beside the beam setting in the microscope configuration. An
// empty string gives a text without a daily check.
std::string IndustryText(const std::string& dailyCheck)
{
    // One element of the text can feed several property keys. In the height image setting, the
    // dark correction is asked through INDUSTRY_HeightImageSetting, autoExtendEnabled through
    // INDUSTRY_HeightSetting and the shading correction through INDUSTRY_ShaddingCorrection. The
    // acquisition mode lies in another element but also belongs to INDUSTRY_HeightSetting.
    return ImagePropertiesText(
        "<commonimage:acquisition>"
        "<commonimage:microscopeConfiguration><root:productData>"
        "<trmCommonimage:beamSetting><trmCommonimage:beamExpander>x2</trmCommonimage:beamExpander>"
        "</trmCommonimage:beamSetting>" +
        dailyCheck +
        "</root:productData></commonimage:microscopeConfiguration>"
        "<commonimage:imagingParam><root:productData>"
        "<trmCameraparam:lightParam><trmCameraparam:colorBrightnessValue>0.75</trmCameraparam:colorBrightnessValue>"
        "</trmCameraparam:lightParam>"
        "<trmCommonparam:intensity ChannelId=\"CH1\"><trmCommonparam:max>4000</trmCommonparam:max>"
        "<trmCommonparam:min>12</trmCommonparam:min></trmCommonparam:intensity>"
        "<trmCommonparam:extendSetting><trmCommonparam:heightImageSetting>"
        "<trmLsmparam:shadingCorrection>true</trmLsmparam:shadingCorrection>"
        "<trmLsmparam:darkCorrection>false</trmLsmparam:darkCorrection>"
        "<trmLsmparam:darkCorrectionLevel>5</trmLsmparam:darkCorrectionLevel>"
        "<trmLsmparam:opticalLimitationFilterLevel>7</trmLsmparam:opticalLimitationFilterLevel>"
        "<trmCommonparam:autoExtendEnabled>true</trmCommonparam:autoExtendEnabled>"
        "</trmCommonparam:heightImageSetting></trmCommonparam:extendSetting>"
        "<trmCommonparam:imageCommon><trmLsmparam:conforcalLevel>1.5</trmLsmparam:conforcalLevel>"
        "<trmCommonparam:dicEnabled>ON</trmCommonparam:dicEnabled>"
        "<trmCommonparam:acquisitionMode>Fast</trmCommonparam:acquisitionMode></trmCommonparam:imageCommon>"
        "</root:productData>"
        "<lsmparam:method><lsmparam:integration><commonparam:type>Average</commonparam:type>"
        "<commonparam:count>8</commonparam:count></lsmparam:integration></lsmparam:method>"
        "</commonimage:imagingParam></commonimage:acquisition>");
}

// The whole element, ready to be passed to DailyCheck.
const std::string kLensTypeId = Element("trmCommonimage:lensTypeId", "MPLAPON50X");

// An open area on an untouched generated image set, with the given text put in as its image
// properties.
class IndustryArea {
public:
    explicit IndustryArea(const std::string& text) : m_area(GeneratedSpec([](CNOXXmlGenerator&) {}), AC_OM_READ)
    {
        SetImageProperties(m_area.area(), text);
    }
    AC_HAREA handle() const { return m_area.handle(); }
    // The reference is not const although the method is: one test inserts an axis record through
    // it, and another looks at the stored axes.
    CNOXXmlGenerator& model() const { return m_area.area().xml_generator; }

private:
    ImageSetArea m_area;
};

}  // namespace

TEST(ModelIndustryValues, SettingsFamilies)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    IndustryArea area(IndustryText(DailyCheck(kLensTypeId)));
    const Params ch1 = {{L"channelId", L"CH1"}};
    // Names in the text and names asked often differ: dicEnabled is "dic", conforcalLevel is
    // "ConforcalRatio", and opticalLimitationFilterLevel with its 7 is
    // "OpticalLimitationCutoffValue". Spelling counts, so "ShaddingEnabled" is answered and
    // "ShadingEnabled" refused. The dark correction level is in the text but belongs to another
    // key, so INDUSTRY_HeightSetting reports it as absent, not as refused.
    CheckRows(area.handle(),
              {
                  {L"INDUSTRY_DicInfo", {}, L"dic", kOk, 1, {L"ON"}},
                  // Any parameter of the family passes; no reader records this pair.
                  {L"INDUSTRY_DicInfo", {}, L"count", kAbsent, 0, {}},
                  {L"INDUSTRY_DicInfo", {}, L"Dic", kRefused, -1, {}},
                  {L"INDUSTRY_CameraBrightness", {}, L"ColorBrightnessValue", kOk, 1, {0.75}},
                  {L"INDUSTRY_ConforcalRatio", {}, L"ConforcalRatio", kOk, 1, {1.5}},
                  {L"INDUSTRY_BeamExpander", {}, L"BeamExpander", kOk, 1, {L"x2"}},
                  {L"IntegrationParam", {}, L"count", kOk, 1, {8}},
                  {L"IntegrationParam", {}, L"type", kOk, 1, {L"Average"}},
                  {L"IntegrationParam", {}, L"dic", kAbsent, 0, {}},
                  {L"INDUSTRY_IntensityInfo", ch1, L"IntensityMax", kOk, 1, {4000}},
                  {L"INDUSTRY_IntensityInfo", ch1, L"IntensityMin", kOk, 1, {12}},
                  {L"INDUSTRY_IntensityInfo", ch1, L"max", kRefused, -1, {}},
                  {L"INDUSTRY_HeightImageSetting", {}, L"DarkCorrectionLevel", kOk, 1, {5}},
                  {L"INDUSTRY_HeightImageSetting", {}, L"DarkCorrection", kOk, 1, {L"false"}},
                  {L"INDUSTRY_HeightImageSetting", {}, L"OpticalLimitationCutoffValue", kOk, 1, {7}},
                  {L"INDUSTRY_HeightSetting", {}, L"DarkCorrectionLevel", kAbsent, 0, {}},
                  {L"INDUSTRY_HeightSetting", {}, L"autoExtendEnabled", kOk, 1, {L"true"}},
                  {L"INDUSTRY_HeightSetting", {}, L"acquisitionMode", kOk, 1, {L"Fast"}},
                  {L"INDUSTRY_ShaddingCorrection", {}, L"ShaddingEnabled", kOk, 1, {L"true"}},
                  {L"INDUSTRY_ShaddingCorrection", {}, L"ShadingEnabled", kRefused, -1, {}},
              });
    // An intensity channel the model lacks, asked on a known one's handle.
    const Answer unknown = AskAsOtherId(area.handle(), L"INDUSTRY_IntensityInfo", ch1, L"CH9", L"IntensityMax");
    // Refused with a count of 0, while the wrong name "max" in the table goes with -1.
    EXPECT_EQ(unknown.result, kRefused);
    EXPECT_EQ(unknown.count, 0);
}

TEST(ModelIndustryValues, DailyCheck)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    IndustryArea area(IndustryText(DailyCheck(kLensTypeId)));
    // An axis parameter is the axis letter followed by a field name: "xCount" gives the count of
    // 12 from the x record, and "zMode" gives "Fine" from the z record. A letter without a field,
    // an unknown axis such as "wCount" and an empty name are refused. "zComment" also starts with
    // an axis letter but is a field of the daily check itself.
    CheckRows(area.handle(),
              {
                  {L"INDUSTRY_DailyCheck", {}, L"lensTypeId", kOk, 1, {L"MPLAPON50X"}},
                  {L"INDUSTRY_DailyCheck", {}, L"revolverNumber", kOk, 1, {3}},
                  {L"INDUSTRY_DailyCheck", {}, L"zComment", kOk, 1, {L"z ok"}},
                  {L"INDUSTRY_DailyCheck", {}, L"xyComment", kOk, 1, {L""}},
                  {L"INDUSTRY_DailyCheck", {}, L"xCount", kOk, 1, {12}},
                  {L"INDUSTRY_DailyCheck", {}, L"xSigma", kOk, 1, {0.5}},
                  {L"INDUSTRY_DailyCheck", {}, L"xLine", kOk, 1, {L"L2"}},
                  {L"INDUSTRY_DailyCheck", {}, L"zMode", kOk, 1, {L"Fine"}},
                  {L"INDUSTRY_DailyCheck", {}, L"zRange", kOk, 1, {2.5}},
                  {L"INDUSTRY_DailyCheck", {}, L"zJudge", kOk, 1, {L"OK"}},
                  // No y record: the default one.
                  {L"INDUSTRY_DailyCheck", {}, L"yMax", kOk, 1, {0.0}},
                  {L"INDUSTRY_DailyCheck", {}, L"yUserId", kOk, 1, {L""}},
                  // The axes' own field names only.
                  {L"INDUSTRY_DailyCheck", {}, L"zLine", kRefused, -1, {}},
                  {L"INDUSTRY_DailyCheck", {}, L"xMode", kRefused, -1, {}},
                  {L"INDUSTRY_DailyCheck", {}, L"yRange", kRefused, -1, {}},
                  {L"INDUSTRY_DailyCheck", {}, L"wCount", kRefused, -1, {}},
                  {L"INDUSTRY_DailyCheck", {}, L"x", kRefused, -1, {}},
                  {L"INDUSTRY_DailyCheck", {}, L"", kRefused, -1, {}},
              });
    // Reading a missing axis added nothing to the model.
    const auto& results = area.model().GetIndustryDailyCheckInfo().axisResults;
    // The text holds x and z only. Asking for yMax and yUserId must not have created a y record on
    // the way, and count() itself inserts nothing.
    EXPECT_EQ(results.size(), 2U);
    EXPECT_EQ(results.count("trmCommonimage:y"), 0U);
}

// Every parameter name of each axis: 15 for x and y, 16 for z.
TEST(ModelIndustryValues, DailyCheckAxisNames)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    IndustryArea area(IndustryText(DailyCheck(kLensTypeId)));
    const AreaProperty check(area.handle(), L"INDUSTRY_DailyCheck");
    ASSERT_EQ(check.result(), AC_RESULT_SUCCESS);
    // The 17 names are those of all axes together. Mode and Range do not exist for x and y, which
    // leaves 15; Line does not exist for z, which leaves 16.
    const std::wstring fields[] = {L"Count", L"Zoom",  L"Line",     L"Mode",     L"Range", L"Sigma",
                                   L"Sigma3", L"Max",  L"Min",      L"Avg",      L"DataList", L"DateTime",
                                   L"Judge", L"Calibration", L"Differ", L"JudgmentValue", L"UserId"};
    for (const auto& [axis, expected] : {std::pair<wchar_t, int>{L'x', 15}, {L'y', 15}, {L'z', 16}}) {
        int accepted = 0;
        for (const std::wstring& field : fields) {
            // The joined name is a temporary that lives until the end of this statement, so its
            // pointer is valid during the call but must not be kept.
            const Answer answer = Ask(&check.record(), (axis + field).c_str());
            // The y axis reaches its 15 without a record in the text, because a missing axis is
            // answered with default values.
            accepted += answer.result == kOk ? 1 : 0;
        }
        EXPECT_EQ(accepted, expected) << static_cast<char>(axis);
    }
}

// Present by the lens type id alone: a stored x record is not enough.
TEST(ModelIndustryValues, DailyCheckWithoutLensTypeId)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    // No daily check in the text, so the record inserted next is the only thing stored for it.
    IndustryArea area(IndustryText(""));
    CTRMCommonImageParams x;
    x.sigma = 0.5;
    // The index operator creates the x record in the model directly, which the text could not do
    // without a daily check element.
    area.model().GetIndustryDailyCheckInfo().axisResults["trmCommonimage:x"] = x;
    // The stored sigma of 0.5 is not returned: without a lens type id the daily check counts as
    // absent. "zLine" is still refused, so the name is judged before the presence.
    CheckRows(area.handle(), {
                                 {L"INDUSTRY_DailyCheck", {}, L"xSigma", kAbsent, 0, {}},
                                 {L"INDUSTRY_DailyCheck", {}, L"lensTypeId", kAbsent, 0, {}},
                                 {L"INDUSTRY_DailyCheck", {}, L"zLine", kRefused, -1, {}},
                             });
}
