/*
 * Supplies the parameter table for tests that send requests expected to leave a section's content
 * as it was. A test takes the selecting request with an unknown parameter name, or the
 * non-selecting request with the real name and values. The reopen list is checked against this
 * table's size, so a new rule needs a probe here and a reopened row there.
 */
#pragma once
// One probe per "Update" rule of the image-properties section, for the
// cases that must change nothing: a request that selects an entry, one that
// selects none (none for the rules without request parameters) and a
// parameter name with a value the rule takes.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "NOXAccessor/tests/UpdateRuleRows.h"

namespace vordal::test {

// An absent selectingNothing means the rule has no request parameter, and the test for it is
// skipped; an empty RuleParams would instead be sent as a request. The record carries extra text
// for region and rectangle values: for "roiData", HostCallsOf looks up its "type", so PointROI
// becomes calls setting type POINT, shape POINT and then the data.
struct RuleProbe {
    std::wstring key;
    RuleParams selecting;
    std::optional<RuleParams> selectingNothing;
    std::wstring parameter;
    std::vector<RuleValue> values;
    RuleParams record;
};

inline const std::vector<RuleProbe>& RuleProbes()
{
    // These ids and names occur in neither the laser-scanning nor the camera section; adding one
    // to a fixture would make its probes select something.
    const RuleParams noChannel = {{L"channelId", L"nope"}};
    const RuleParams noRoi = {{L"roiId", L"99"}};
    const RuleParams noAxis = {{L"axisName", L"TIMELAPSE"}};
    // Selecting requests match entries of LsmSection. The brightness probe's failing request
    // changes just zId and keeps channelId A, so it shows that both must match. UpdateDataTime
    // goes with "dateTime" and UpdateDateTime with "dataTime"; the crossed spellings belong to the
    // keys.
    static const std::vector<RuleProbe> probes = {
        {L"ChannelInfo", {{L"channelId", L"A"}}, noChannel, L"name", {S(L"n")}, {}},
        {L"AcquisitionChannelInfo", {{L"channelId", L"A"}}, noChannel, L"name", {S(L"n")}, {}},
        {L"AxisInfo", {{L"axisName", L"ZSTACK"}}, noAxis, L"maxSize", {I(2)}, {}},
        {L"AcquisitionAxisInfo", {{L"axisName", L"ZSTACK"}}, noAxis, L"maxSize", {I(2)}, {}},
        {L"ImageSize", {}, std::nullopt, L"size", {P(1, 2)}, {}},
        {L"AcquisitionImageInfo", {{L"type", L"Galvano"}}, RuleParams{{L"type", L"Camera"}}, L"bitCount", {I(8)}, {}},
        {L"AcquireInfo", {}, std::nullopt, L"acquireMethod", {S(L"XZ")}, {}},
        {L"PixelLength", {}, std::nullopt, L"xLength", {D(1.0)}, {}},
        {L"AcquisitionPixelLength", {}, std::nullopt, L"xLength", {D(1.0)}, {}},
        {L"PixelCalibration", {}, std::nullopt, L"x", {D(1.0)}, {}},
        {L"UserPixelCalibration", {}, std::nullopt, L"x", {D(1.0)}, {}},
        {L"ObjectiveLensInfo", {}, std::nullopt, L"name", {S(L"lens")}, {}},
        {L"OpticalZoom", {}, std::nullopt, L"zoom", {D(1.0)}, {}},
        {L"XYStagePosition", {}, std::nullopt, L"position", {P(1, 2)}, {}},
        {L"SystemInfo", {}, std::nullopt, L"name", {S(L"s")}, {}},
        {L"UserComment", {}, std::nullopt, L"comment", {S(L"c")}, {}},
        {L"UpdateDataTime", {}, std::nullopt, L"dateTime", {S(L"t")}, {}},
        {L"UpdateDateTime", {}, std::nullopt, L"dataTime", {S(L"t")}, {}},
        {L"WorkInfo", {}, std::nullopt, L"name", {S(L"w")}, {}},
        {L"CameraContrastFilterInfo", {}, std::nullopt, L"value", {D(1.0)}, {}},
        {L"CameraGammaInfo", {}, std::nullopt, L"value", {D(1.0)}, {}},
        {L"CameraSharpnessFilterInfo", {}, std::nullopt, L"value", {D(1.0)}, {}},
        {L"CameraWhiteBalanceInfo", {}, std::nullopt, L"redGain", {D(1.0)}, {}},
        {L"INDUSTRY_HdrInfo", {}, std::nullopt, L"HDRMode", {S(L"Off")}, {}},
        {L"BrightnessAdjustmentDetectorInfo", {{L"zId", L"Z1"}, {L"channelId", L"A"}},
         RuleParams{{L"zId", L"Z2"}, {L"channelId", L"A"}}, L"gain", {D(1.0)}, {}},
        {L"BIO_DetectorLightPath", {{L"channelId", L"B"}}, noChannel, L"endWavelength", {D(600.0)}, {}},
        {L"SampleInfo", {}, std::nullopt, L"sex", {S(L"f")}, {}},
        {L"ScanInfo", {}, std::nullopt, L"userName", {S(L"u")}, {}},
        {L"MacroImageInfo", {}, std::nullopt, L"scanArea", {R(1, 2, 3, 4)}, RectRecord(L"1", L"2", L"3", L"4")},
        {L"AnalysisROIInfo", {{L"roiId", L"3"}}, noRoi, L"roiData", {P(1, 1)}, RoiNamesRecord(L"PointROI", L"Point")},
        {L"ImagingROIInfo", {{L"roiId", L"1"}}, noRoi, L"roiData", {P(1, 1)}, RoiNamesRecord(L"PointROI", L"Point")},
        {L"AcquisitionImagingROIInfo", {{L"roiId", L"1"}}, noRoi, L"roiData", {P(1, 1)},
         RoiNamesRecord(L"PointROI", L"Point")},
        {L"INDUSTRY_ImageProcessingInfo", {{L"id", L"a"}}, RuleParams{{L"id", L"zz"}}, L"name", {S(L"n")}, {}},
    };
    return probes;
}

// Lets the test framework print a failing probe by its key; it must stay in RuleProbe's namespace
// to be found by argument-dependent lookup.
inline std::ostream& operator<<(std::ostream& out, const RuleProbe& probe) { return out << Utf16ToUtf8(probe.key); }

// The key becomes part of the test name, so keys must be unique in the table and hold only ASCII
// letters, digits and underscores.
inline std::string RuleProbeName(const ::testing::TestParamInfo<RuleProbe>& info)
{
    return Utf16ToUtf8(info.param.key);
}

}  // namespace vordal::test
