#pragma once
// Values the write-mode setters store and the "Get" rules read back: one
// edit and its expected answer per row.
#include <vector>

#include "NOXAccessor/tests/RuleTableSupport.h"
#include "NOXAccessor/tests/SetterTestSupport.h"

namespace vordal::test {

struct RoundTripRow {
    const wchar_t* key;
    Request request;
    const wchar_t* name;
    std::vector<AC_VALUE> values;
    RuleAnswer expected;
    // False for a key without a "Get" rule: only the model reads it back.
    bool hasRule = true;
};

// Rows whose values are kept whatever the image's size.
inline std::vector<RoundTripRow> SavedSetterRows()
{
    return {
        {L"UserComment", {}, L"comment", {Text(L"5 \u00b5m")}, Gives({S(L"5 \u00b5m")})},
        {L"SystemInfo", {}, L"name", {Text(L"Vordal")}, Gives({S(L"Vordal")})},
        {L"SystemInfo", {}, L"version", {Text(L"2.1")}, Gives({S(L"2.1")})},
        {L"ObjectiveLensInfo", {}, L"na", {Double(0.75)}, Gives({D(0.75)})},
        {L"ObjectiveLensInfo", {}, L"name", {Text(L"UPlan")}, Gives({S(L"UPlan")})},
        {L"AcquireInfo", {}, L"acquireMethod", {Text(L"XY")}, Gives({S(L"XY")})},
        {L"UpdateDateTime", {}, L"dateTime", {Text(L"2026-01-02T03:04:05+00:00")},
         Gives({S(L"2026-01-02T03:04:05+00:00")})},
        {L"WorkInfo", {}, L"sampleName", {Text(L"cells")}, Gives({S(L"cells")})},
        {L"UserPixelCalibration", {}, L"x", {Double(0.5)}, Gives({D(0.5)})},
        {L"AxisInfo", {{L"axisName", L"TIMELAPSE"}}, L"step", {Double(0.5)}, Gives({D(0.5)})},
    };
}

}  // namespace vordal::test
