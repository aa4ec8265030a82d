/*
 * Answers two questions about property keys: which parameter names a key has fixed, and whether an
 * edit may use a given name. One constant table pairs groups of keys with a shared name list, and
 * the first lookup turns it into a map from key text to that list. KeyAcceptsName asks
 * FixedParameterNames, so both answers come from the same rows. Both tables are built once and not
 * changed afterwards, so the pointers handed out stay valid for the rest of the program's normal
 * run.
 */
#include "NOXAccessor/Properties/PropertyKeyTable.h"

#include <algorithm>
#include <map>

namespace {

using Names = std::vector<const wchar_t*>;

// One line of the table: each text in keys leads to the same names. The pointers refer to string
// literals, so a row owns no text and copying one copies only addresses.
struct KeyRow {
    // Alternatives, not a combination: a lookup with any one of them finds the row. A key should
    // stand in one row only, because the index keeps the first row it meets for a key.
    std::vector<const wchar_t*> keys;
    // The order here is the order in which callers of FixedParameterNames see the names, so moving
    // an entry changes what they receive.
    Names names;
};

// Several keys may share one row. The spellings ("dataTime", "Conforcal",
// "Shadding") are those of the metadata reader and the hosts.
const std::vector<KeyRow>& Rows()
{
    // Built on the first call and shared by later ones; the language makes that first construction
    // thread-safe. The index in FixedParameterNames keeps addresses of the name lists inside this
    // vector, so it must stay const: adding a row at run time could move the rows and leave those
    // addresses dangling.
    static const std::vector<KeyRow> rows = {
        {{L"ImageSize", L"ReferenceImageSize"}, {L"size"}},
        {{L"EnabledChannelIdList", L"ReferenceEnabledChannelIdList"}, {L"id"}},
        {{L"ImageChannelIdList", L"ReferenceImageChannelIdList"}, {L"id"}},
        {{L"ChannelInfo", L"ReferenceChannelInfo"},
         {L"name", L"depth", L"bitCount", L"format", L"colorSpace", L"imageType", L"parent", L"order",
          L"compression", L"deviceName"}},
        {{L"Axes"}, {L"axisName"}},
        {{L"AxisInfo"}, {L"start", L"end", L"step", L"maxSize", L"paramName", L"basePosition"}},
        {{L"AxisPosition"}, {L"position"}},
        {{L"AcquisitionChannelIdList"}, {L"id"}},
        {{L"AcquireInfo"}, {L"acquireMethod", L"acquireDevice", L"totalAcquireMethod", L"totalAcquireDevice"}},
        {{L"CreationDateTime"}, {L"dateTime"}},
        {{L"UpdateDataTime", L"UpdateDateTime"}, {L"dateTime", L"dataTime"}},
        {{L"UserComment"}, {L"comment"}},
        {{L"OpticalZoom"}, {L"zoom"}},
        {{L"SystemInfo"}, {L"name", L"version", L"deviceName", L"userName"}},
        {{L"AcquisitionAxes"}, {L"axisName"}},
        {{L"AcquisitionAxisInfo"}, {L"start", L"end", L"step", L"maxSize"}},
        {{L"UserPixelCalibration", L"PixelCalibration"}, {L"x", L"y", L"z"}},
        {{L"PixelLength", L"ReferencePixelLength"}, {L"xLength", L"yLength", L"zLength"}},
        {{L"ObjectiveLensInfo"}, {L"name", L"magnification", L"immersion", L"na", L"wd", L"refraction"}},
        {{L"XYStagePosition"}, {L"position"}},
        {{L"LUTInfo"},
         {L"intensity", L"contrast", L"gamma", L"highlight", L"highlightPercent", L"highlightHighResolutionPercent",
          L"shadow", L"shadowPercent", L"shadowHighResolutionPercent", L"name", L"resolution", L"linear"}},
        {{L"ReferenceChannelAdditionalInfo"}, {L"offsetX", L"offsetY"}},
        {{L"INDUSTRY_CameraBrightness"}, {L"ColorBrightnessValue"}},
        {{L"INDUSTRY_ConforcalRatio"}, {L"ConforcalRatio"}},
        {{L"INDUSTRY_DicInfo"}, {L"dic"}},
        {{L"INDUSTRY_BeamExpander"}, {L"BeamExpander"}},
        {{L"INDUSTRY_IntensityInfo"}, {L"IntensityMax", L"IntensityMin"}},
        {{L"INDUSTRY_ShaddingCorrection"}, {L"ShaddingEnabled"}},
        {{L"INDUSTRY_HeightSetting"},
         {L"autoExtendEnabled", L"manualExtendRangeSetMode", L"autoExtendAcquisitionMode", L"acquisitionMode"}},
        {{L"INDUSTRY_HeightImageSetting"},
         {L"FieldCurvatureCorrection", L"SaturationCorrection", L"SaturationCorrectionLevel", L"DarkCorrection",
          L"DarkCorrectionLevel", L"OpticalLimitationFilter", L"OpticalLimitationCutoffValue"}},
        {{L"INDUSTRY_DailyCheck"},
         {L"lensTypeId",     L"revolverNumber", L"xCount",       L"xZoom",       L"xLine",          L"xSigma",
          L"xSigma3",        L"xMax",           L"xMin",         L"xAvg",        L"xDataList",      L"xDateTime",
          L"xJudge",         L"xCalibration",   L"xDiffer",      L"xJudgmentValue", L"xUserId",     L"yCount",
          L"yZoom",          L"yLine",          L"ySigma",       L"ySigma3",     L"yMax",           L"yMin",
          L"yAvg",           L"yDataList",      L"yDateTime",    L"yJudge",      L"yCalibration",   L"yDiffer",
          L"yJudgmentValue", L"yUserId",        L"zCount",       L"zZoom",       L"zMode",          L"zRange",
          L"zSigma",         L"zSigma3",        L"zMax",         L"zMin",        L"zAvg",           L"zDataList",
          L"zDateTime",      L"zJudge",         L"zCalibration", L"zDiffer",     L"zJudgmentValue", L"zUserId",
          L"xyComment",      L"zComment"}},
        {{L"CameraSharpnessFilterInfo", L"CameraContrastFilterInfo", L"CameraGammaInfo"}, {L"value"}},
        {{L"CameraWhiteBalanceInfo"}, {L"auto", L"redGain", L"blueGain", L"greenGain"}},
        {{L"IntegrationParam"}, {L"type", L"count"}},
        {{L"PMTInfo"}, {L"hv", L"gain", L"offset"}},
        {{L"LaserInfo"}, {L"enable", L"wavelength", L"power", L"transmissivity"}},
        {{L"CameraAeInfo"},
         {L"exposureMode", L"locked", L"autoExposureType", L"targetValue", L"maxExposureTime", L"spotSize",
          L"exposureAdjustment", L"sflMode", L"manualExposureTime"}},
        {{L"SampleInfo"},
         {L"age", L"name", L"sex", L"barcodeId", L"caseId", L"manualBarcodeIdInput", L"hospitalName", L"tissue",
          L"staining"}},
        {{L"ScanInfo"}, {L"fileName", L"userName", L"deviceId", L"shotCount"}},
        {{L"MacroImageInfo"}, {L"scanArea", L"slideArea", L"labelArea"}},
        {{L"BIO_ExperimentInfo"}, {L"dyeingMethod"}},
        {{L"BIO_ImmunostainingParam"},
         {L"dyeingMethodName", L"remark", L"primaryAntibody", L"primaryAntibodyConcentration", L"secondaryAntibody",
          L"secondaryAntibodyConcentration"}},
        {{L"BIO_FluorescentProteinParam"}, {L"dyeingMethodName", L"remark", L"target", L"reporter", L"vector"}},
        {{L"BIO_OtherParam"}, {L"dyeingMethodName", L"remark", L"concentration"}},
        {{L"WorkTagList"}, {L"tags"}},
        {{L"WorkInfo"}, {L"sampleName", L"name"}},
        {{L"IdInfo"}, {L"id", L"familyId", L"parentId"}},
        {{L"ScannerSettings"},
         {L"speed", L"roundtrip", L"pixelSpeed", L"lineSpeed", L"frameSpeed", L"seriesInterval", L"focus"}},
        {{L"INDUSTRY_ZoomMagnification"}, {L"magnification"}},
    };
    // Returned by reference on purpose, since callers keep addresses into the rows; a returned
    // copy would take the name lists with it when it is destroyed.
    return rows;
}

}  // namespace

// Null means that the key has no fixed names, which is not the same as an empty list. For example,
// "UpdateDataTime" and "UpdateDateTime" return the same pointer, to {"dateTime", "dataTime"},
// while "imagesize" returns null because the case differs from "ImageSize".
const std::vector<const wchar_t*>* FixedParameterNames(const std::wstring& key)
{
    // Rows() finishes its own construction while this map is being filled, so at exit the map is
    // destroyed first and its pointers do not outlive the rows.
    static const std::map<std::wstring, const Names*> byKey = [] {
        std::map<std::wstring, const Names*> index;
        // The reference matters: with a copied row, the address stored below would point into a
        // loop variable that is gone after each pass.
        for (const KeyRow& row : Rows()) {
            for (const wchar_t* k : row.keys) {
                // The literal becomes a std::wstring here, so later lookups compare text and not
                // addresses. emplace leaves an existing entry alone, which is why the first row
                // wins for a repeated key.
                index.emplace(k, &row.names);
            }
        }
        return index;
    }();
    // find leaves an unknown key out of the map, so asking for one has no side effect.
    const auto found = byKey.find(key);
    return found == byKey.end() ? nullptr : found->second;
}

// For "IntegrationParam" the names "type" and "count" pass, while "Type" fails. For a key outside
// the table even an empty name passes.
bool KeyAcceptsName(const std::wstring& key, const std::wstring& name)
{
    const std::vector<const wchar_t*>* names = FixedParameterNames(key);
    // The null test must stay first, as it keeps the search from dereferencing a missing list. In
    // the search a std::wstring is compared with a literal, so the texts are compared, not the
    // pointers.
    return names == nullptr ||
           std::any_of(names->begin(), names->end(), [&](const wchar_t* known) { return name == known; });
}
