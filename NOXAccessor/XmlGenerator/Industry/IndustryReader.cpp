// Industrial inspection parameters read from the product data of an
// image-properties text. The key texts keep the spellings the property
// rules ask for.
#include "NOXAccessor/XmlGenerator/Core/DomWalk.h"
#include "NOXAccessor/XmlGenerator/DomAccess.h"
#include "NOXAccessor/XmlGenerator/NOXXmlGenerator.h"
#include "PlatformAbstractionLayer/PalLog.h"


using vordal::xmlgen::AttributeText;
using vordal::xmlgen::ForEachAtPath;
using vordal::xmlgen::FirstElementNamed;
using vordal::xmlgen::ForEachChild;
using vordal::xmlgen::IsNamed;
using vordal::xmlgen::TextContent;
using xercesc::DOMElement;
using xercesc::DOMNode;

namespace {

// Reads industrial inspection parameters from the first acquisition element of an image-properties
// text into the generator's industry records, and records the property keys of the groups it
// finds. Most simple values are driven by tables of FieldRow, which pairs an element name with the
// member that receives its text; the value type of the row decides the conversion.
// ReadIndustryInfo reads anew on every call, while the height settings and the daily check are
// skipped once earlier data is in place. industryInfo is shared: the height settings reader fills
// part of it too.
template <typename Record, typename Field>
struct FieldRow {
    const char* element;
    Field Record::*field;
};

using HeightText = FieldRow<CINDUSTRY_HeightSettings, std::string>;
using HeightNumber = FieldRow<CINDUSTRY_HeightSettings, int32_t>;

// Values are stored as the text stands, switches such as autoExtendEnabled included. A new row is
// enough to have an element read, but its property key has to be added to kHeightImageKeys by
// hand.
const HeightText kHeightTextRows[] = {
    {"trmLsmparam:shadingCorrection", &CINDUSTRY_HeightSettings::shadingCorrection},
    {"trmLsmparam:fieldCurvatureCorrection", &CINDUSTRY_HeightSettings::fieldCurvatureCorrection},
    {"trmLsmparam:saturationCorrection", &CINDUSTRY_HeightSettings::saturationCorrection},
    {"trmLsmparam:darkCorrection", &CINDUSTRY_HeightSettings::darkCorrection},
    {"trmLsmparam:opticalLimitationFilter", &CINDUSTRY_HeightSettings::opticalLimitationFilter},
    {"trmCommonparam:autoExtendEnabled", &CINDUSTRY_HeightSettings::autoExtendEnabled},
    {"trmCommonparam:manualExtendRangeSetMode", &CINDUSTRY_HeightSettings::manualExtendRangeSetMode},
    {"trmCommonparam:autoExtendAcquisitionMode", &CINDUSTRY_HeightSettings::autoExtendAcquisitionMode},
};

// Kept apart from the text rows because the member pointer type differs; these values go through
// ToNum.
const HeightNumber kHeightNumberRows[] = {
    {"trmLsmparam:saturationCorrectionLevel", &CINDUSTRY_HeightSettings::saturationCorrectionLevel},
    {"trmLsmparam:darkCorrectionLevel", &CINDUSTRY_HeightSettings::darkCorrectionLevel},
    {"trmLsmparam:opticalLimitationFilterLevel", &CINDUSTRY_HeightSettings::opticalLimitationFilterLevel},
};

// One key for each of the eleven fields in the two tables above. The order differs from the tables
// and nothing links them by index, as the keys are recorded as a group.
const char* const kHeightImageKeys[] = {
    "INDUSTRY_ShaddingCorrection_ShaddingEnabled",
    "INDUSTRY_HeightImageSetting_FieldCurvatureCorrection",
    "INDUSTRY_HeightImageSetting_SaturationCorrection",
    "INDUSTRY_HeightImageSetting_SaturationCorrectionLevel",
    "INDUSTRY_HeightImageSetting_DarkCorrection",
    "INDUSTRY_HeightImageSetting_DarkCorrectionLevel",
    "INDUSTRY_HeightImageSetting_OpticalLimitationFilter",
    "INDUSTRY_HeightImageSetting_OpticalLimitationCutoffValue",
    "INDUSTRY_HeightSetting_autoExtendEnabled",
    "INDUSTRY_HeightSetting_manualExtendRangeSetMode",
    "INDUSTRY_HeightSetting_autoExtendAcquisitionMode",
};

// Recorded together when an imageCommon element is found; two of the three values behind them live
// in industryInfo.
const char* const kImageCommonKeys[] = {"INDUSTRY_ConforcalRatio_ConforcalRatio", "INDUSTRY_DicInfo_dic",
                                        "INDUSTRY_HeightSetting_acquisitionMode"};

const FieldRow<CTRMCommonImageParams, int32_t> kAxisNumberRows[] = {
    {"trmCommonimage:count", &CTRMCommonImageParams::count},
    {"trmCommonimage:zoom", &CTRMCommonImageParams::zoom},
};

const FieldRow<CTRMCommonImageParams, double> kAxisDoubleRows[] = {
    {"trmCommonimage:sigma", &CTRMCommonImageParams::sigma},
    {"trmCommonimage:sigma3", &CTRMCommonImageParams::sigma3},
    {"trmCommonimage:max", &CTRMCommonImageParams::max},
    {"trmCommonimage:min", &CTRMCommonImageParams::min},
    {"trmCommonimage:avg", &CTRMCommonImageParams::avg},
    {"trmCommonimage:calibration", &CTRMCommonImageParams::calibration},
    {"trmCommonimage:differ", &CTRMCommonImageParams::differ},
    {"trmCommonimage:judgmentValue", &CTRMCommonImageParams::judgmentValue},
    {"trmCommonimage:zRange", &CTRMCommonImageParams::zRange},
};

const FieldRow<CTRMCommonImageParams, std::string> kAxisTextRows[] = {
    {"trmCommonimage:line", &CTRMCommonImageParams::line},
    {"trmCommonimage:dataList", &CTRMCommonImageParams::dataList},
    {"trmCommonimage:dateTime", &CTRMCommonImageParams::dateTime},
    {"trmCommonimage:judge", &CTRMCommonImageParams::judge},
    {"trmCommonimage:userId", &CTRMCommonImageParams::userId},
    {"trmCommonimage:mode", &CTRMCommonImageParams::mode},
};

// Direct children of the daily check itself, not of an axis. The revolver number is read
// separately because it is numeric.
const FieldRow<CINDUSTRY_DailyCheck, std::string> kDailyCheckTextRows[] = {
    {"trmCommonimage:lensTypeId", &CINDUSTRY_DailyCheck::lensTypeId},
    {"trmCommonimage:xyComment", &CINDUSTRY_DailyCheck::xyComment},
    {"trmCommonimage:zComment", &CINDUSTRY_DailyCheck::zComment},
};

// These names serve twice, as the elements to match and as the keys of axisResults. The result for
// x is therefore stored under "trmCommonimage:x", prefix included, and changing a text here
// changes the key as well.
const char* const kAxisElements[] = {"trmCommonimage:x", "trmCommonimage:y", "trmCommonimage:z"};

}  // namespace

void CNOXXmlGenerator::ReadIndustryInfo(const char* xml, int32_t length)
{
    const XmlGeneratorParser parser = GenerateXmlParser(xml, length);
    const DOMElement* acquisition = FirstElementNamed(parser->getDocument(), "commonimage:acquisition");
    // Without an acquisition element nothing is changed and no key is recorded.
    if (acquisition == nullptr) return;
    ForEachChild(acquisition, [&](const DOMNode* section) {
        if (IsNamed(section, "commonimage:imagingParam")) {
            ForEachChild(section, [&](const DOMNode* group) {
                if (IsNamed(group, "root:productData")) {
                    ForEachChild(group, [&](const DOMNode* item) { ReadIndustryProductItem(item); });
                } else if (IsNamed(group, "lsmparam:method")) {
                    ForEachChild(group, [&](const DOMNode* integration) {
                        // Both prefixes fill the same two fields, so when several integration
                        // elements are present, the last value read of each field wins.
                        if (!IsNamed(integration, "lsmparam:integration") &&
                            !IsNamed(integration, "cameraparam:integration")) {
                            return;
                        }
                        ForEachChild(integration, [&](const DOMNode* child) {
                            if (IsNamed(child, "commonparam:type")) industryInfo.integrationType = TextContent(child);
                            if (IsNamed(child, "commonparam:count")) {
                                industryInfo.integrationCount = ToNum(TextContent(child));
                            }
                        });
                        // Recorded for each integration element found, even one that lacks a count
                        // or a type.
                        RecordPropertyKey("IntegrationParam_count");
                        RecordPropertyKey("IntegrationParam_type");
                    });
                }
            });
        } else if (IsNamed(section, "commonimage:microscopeConfiguration")) {
            // Each beam setting reached along this path is visited, so a later beam expander
            // replaces an earlier one.
            ForEachAtPath(section, {"root:productData", "trmCommonimage:beamSetting"}, [&](const DOMNode* beam) {
                ForEachChild(beam, [&](const DOMNode* child) {
                    if (IsNamed(child, "trmCommonimage:beamExpander")) industryInfo.beamExpander = TextContent(child);
                });
                RecordPropertyKey("INDUSTRY_BeamExpander_BeamExpander");
            });
        }
    });
}

// Called by ReadIndustryInfo for each child of the imaging product data. It handles light
// parameters and per-channel intensity; any other child, blank text included, falls through
// without effect.
void CNOXXmlGenerator::ReadIndustryProductItem(const DOMNode* item)
{
    if (IsNamed(item, "trmCameraparam:lightParam")) {
        ForEachChild(item, [&](const DOMNode* child) {
            if (IsNamed(child, "trmCameraparam:colorBrightnessValue")) {
                industryInfo.colorBrightnessValue = ToDouble(TextContent(child));
            }
        });
        RecordPropertyKey("INDUSTRY_CameraBrightness_ColorBrightnessValue");
    } else if (IsNamed(item, "trmCommonparam:intensity")) {
        // The attribute is the key into intensityInfoMap, so an intensity without it has nowhere
        // to be stored.
        const auto channelId = AttributeText(item->getAttributes(), "ChannelId");
        if (!channelId) {
            // Only this element is skipped; its siblings are still read.
            PAL_LOG_ERROR(PAL_LOGERROR_ERROR, L"INDUSTRY_IntensityInfo:: pAttr is NULL for channelID");
            return;
        }
        ForEachChild(item, [&](const DOMNode* child) {
            // Indexing creates the channel's entry at the first max or min. Elements with the same
            // channel merge: one giving max 4095 and another giving min 10 leave one entry with
            // both. An element with neither creates no entry, though its keys are still recorded
            // below.
            if (IsNamed(child, "trmCommonparam:max")) intensityInfoMap[*channelId].intensityMax = ToNum(TextContent(child));
            if (IsNamed(child, "trmCommonparam:min")) intensityInfoMap[*channelId].intensityMin = ToNum(TextContent(child));
        });
        RecordPropertyKey("INDUSTRY_IntensityInfo_IntensityMax");
        RecordPropertyKey("INDUSTRY_IntensityInfo_IntensityMin");
    }
}

void CNOXXmlGenerator::ReadIndustryHeightSettings(const char* xml, int32_t length)
{
    // Once set, this flag makes later calls return before parsing, even if they pass a different
    // text.
    if (industryHeightSettings.heightSettingsRead) return;
    const XmlGeneratorParser parser = GenerateXmlParser(xml, length);
    const DOMElement* acquisition = FirstElementNamed(parser->getDocument(), "commonimage:acquisition");
    if (acquisition == nullptr) return;
    CINDUSTRY_HeightSettings& settings = industryHeightSettings;
    ForEachAtPath(acquisition, {"commonimage:imagingParam", "root:productData"}, [&](const DOMNode* productData) {
        ForEachChild(productData, [&](const DOMNode* item) {
            // Blank text between elements is not data.
            if (item->getNodeType() != DOMNode::ELEMENT_NODE) return;
            // Any element in the product data sets the flag, also one that neither branch below
            // handles. If there are no elements at all it stays false, and the next call parses
            // again. The flag is tested only on entry, so setting it here does not cut this pass
            // short.
            settings.heightSettingsRead = true;
            if (IsNamed(item, "trmCommonparam:extendSetting")) {
                ForEachChild(item, [&](const DOMNode* heightImage) {
                    if (!IsNamed(heightImage, "trmCommonparam:heightImageSetting")) return;
                    ForEachChild(heightImage, [&](const DOMNode* child) {
                        // Every child is compared with all rows of both tables. An element that is
                        // absent leaves its member as it was.
                        for (const HeightText& row : kHeightTextRows) {
                            if (IsNamed(child, row.element)) settings.*row.field = TextContent(child);
                        }
                        for (const HeightNumber& row : kHeightNumberRows) {
                            if (IsNamed(child, row.element)) settings.*row.field = ToNum(TextContent(child));
                        }
                    });
                    // Depends on the height image setting being there, not on its children: all
                    // eleven keys are recorded even if only one value was found.
                    for (const char* key : kHeightImageKeys) RecordPropertyKey(key);
                });
            } else if (IsNamed(item, "trmCommonparam:imageCommon")) {
                ForEachChild(item, [&](const DOMNode* child) {
                    if (IsNamed(child, "trmLsmparam:conforcalLevel")) {
                        // Goes to industryInfo, as does the DIC flag below, while the acquisition
                        // mode belongs to the height settings.
                        industryInfo.conforcalRatio = ToDouble(TextContent(child));
                    } else if (IsNamed(child, "trmCommonparam:dicEnabled")) {
                        industryInfo.dic = TextContent(child);
                    } else if (IsNamed(child, "trmCommonparam:acquisitionMode")) {
                        settings.acquisitionMode = TextContent(child);
                    }
                });
                for (const char* key : kImageCommonKeys) RecordPropertyKey(key);
            }
        });
    });
}

void CNOXXmlGenerator::ReadIndustryDailyCheckInfo(const char* xml, int32_t length)
{
    CINDUSTRY_DailyCheck& check = industryDailyCheck;
    // Stored axis results mark the check as already read. A check with only comments or a lens
    // type leaves the map empty, so the next call parses again.
    if (!check.axisResults.empty()) return;
    const XmlGeneratorParser parser = GenerateXmlParser(xml, length);
    const DOMElement* acquisition = FirstElementNamed(parser->getDocument(), "commonimage:acquisition");
    if (acquisition == nullptr) return;
    // auto deduces a std::initializer_list of const char*, whose array lives as long as this
    // variable, so the path can be passed on by name.
    const auto dailyChecks = {"commonimage:microscopeConfiguration", "root:productData", "trmCommonimage:dailyCheck"};
    ForEachAtPath(acquisition, dailyChecks, [&](const DOMNode* dailyCheck) {
        // Recorded as soon as a daily check element exists, whether or not it has a lens type.
        RecordPropertyKey("INDUSTRY_DailyCheck_lensTypeId");
        ForEachChild(dailyCheck, [&](const DOMNode* child) {
            for (const auto& row : kDailyCheckTextRows) {
                if (IsNamed(child, row.element)) check.*row.field = TextContent(child);
            }
            if (IsNamed(child, "trmCommonimage:revolverNumber")) check.revolverNumber = ToNum(TextContent(child));
            for (const char* axis : kAxisElements) {
                // An axis element without children adds no entry, so it cannot make the check at
                // the top of this method take the data as read.
                if (!IsNamed(child, axis) || !child->hasChildNodes()) continue;
                // A fresh record for each axis element, so a value missing from y keeps its
                // default instead of taking over what x had.
                CTRMCommonImageParams result;
                ForEachChild(child, [&](const DOMNode* field) {
                    for (const auto& row : kAxisNumberRows) {
                        if (IsNamed(field, row.element)) result.*row.field = ToNum(TextContent(field));
                    }
                    for (const auto& row : kAxisDoubleRows) {
                        if (IsNamed(field, row.element)) result.*row.field = ToDouble(TextContent(field));
                    }
                    for (const auto& row : kAxisTextRows) {
                        if (IsNamed(field, row.element)) result.*row.field = TextContent(field);
                    }
                });
                // A repeated axis replaces the whole earlier record: if the first x has only a max
                // and the second only a min, the stored x has the min and a default max. The lens
                // type, comments and revolver number are instead overwritten one by one.
                check.axisResults[axis] = result;
            }
        });
    });
}
