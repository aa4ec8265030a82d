/*
 * Plain value records without methods: numbers start at 0, flags at false and texts empty. The
 * members own their values, so a copy is independent of its source. The daily check is the one
 * record that holds others, with a set of measured results for each axis element.
 */
#pragma once
// Parameters of industrial inspection images: HDR settings, industrial
// information, intensities, height settings and the daily check.
#include <cstdint>
#include <map>
#include <string>

struct CHdrInfoData {
    int32_t imageTrimmingSizeX = 0;
    int32_t imageTrimmingSizeY = 0;
    std::string hdrCorrectionType;
    std::string hdrMode;
    double colorLedLevel = 0.0;
    double hdrBrightnessLevel = 0.0;
    double hdrTextureLevel = 0.0;
    double hdrContrastLevel = 0.0;
    double hdrSaturationLevel = 0.0;
    double hdrMeanBase = 0.0;
    // Nothing in the record keeps the upper limit at or above the lower one.
    int32_t hdrUpperLimit = 0;
    int32_t hdrLowerLimit = 0;
};

struct CINDUSTRY_Info {
    int32_t integrationCount = 0;
    double colorBrightnessValue = 0.0;
    double conforcalRatio = 0.0;
    std::string beamExpander;
    std::string dic;
    std::string integrationType;
};

struct CINDUSTRY_IntesityInfo {
    int32_t intensityMax = 0;
    int32_t intensityMin = 0;
};

struct CINDUSTRY_HeightSettings {
    // The defaults below look like real settings, so they cannot show by themselves whether
    // anything was filled in.
    bool heightSettingsRead = false;
    int32_t saturationCorrectionLevel = 0;
    int32_t darkCorrectionLevel = 0;
    int32_t opticalLimitationFilterLevel = 0;
    // Held as text, not as bool, so an empty value stays distinct from either switch state.
    std::string autoExtendEnabled;
    std::string manualExtendRangeSetMode;
    std::string autoExtendAcquisitionMode;
    std::string acquisitionMode;
    std::string fieldCurvatureCorrection;
    std::string saturationCorrection;
    std::string darkCorrection;
    std::string opticalLimitationFilter;
    std::string shadingCorrection;
};

// The daily-check result of one axis.
struct CTRMCommonImageParams {
    int32_t count = 0;
    int32_t zoom = 0;
    double sigma = 0.0;
    // Stored on its own; changing sigma does not update it.
    double sigma3 = 0.0;
    double max = 0.0;
    double min = 0.0;
    double avg = 0.0;
    double calibration = 0.0;
    double differ = 0.0;
    double judgmentValue = 0.0;
    double zRange = 0.0;
    std::string line;
    std::string dataList;
    std::string dateTime;
    std::string judge;
    std::string userId;
    std::string mode;
};

// An axis without a result has no entry in axisResults. Test with find, because the subscript
// operator would insert a zeroed result.
struct CINDUSTRY_DailyCheck {
    int32_t revolverNumber = 0;
    std::string lensTypeId;
    std::string xyComment;
    std::string zComment;
    // By axis element: "trmCommonimage:x", "trmCommonimage:y", "trmCommonimage:z".
    std::map<std::string, CTRMCommonImageParams> axisResults;
};
