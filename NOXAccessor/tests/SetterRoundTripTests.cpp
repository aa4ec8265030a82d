// Values set on a write-mode area come back through the "Get" rules once
// the area's metadata model is turned into its image-properties text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NOXAccessor/tests/RuleTableSupport.h"
#include "NOXAccessor/tests/SetterTestSupport.h"

namespace {

using namespace vordal::test;

struct RoundTripRow {
    const wchar_t* key;
    Request request;
    const wchar_t* name;
    AC_VALUE value;
    RuleAnswer expected;
};

TEST(SetterRoundTrip, ImagePropertiesReadBackThroughTheRules)
{
    EditArea area;
    NoxImageSetSpec spec;
    FillImageSetModel(spec, area.model());
    const RoundTripRow rows[] = {
        {L"UserComment", {}, L"comment", Text(L"5 \u00b5m"), Gives({S(L"5 \u00b5m")})},
        {L"SystemInfo", {}, L"name", Text(L"Vordal"), Gives({S(L"Vordal")})},
        {L"SystemInfo", {}, L"version", Text(L"2.1"), Gives({S(L"2.1")})},
        {L"ObjectiveLensInfo", {}, L"na", Double(0.75), Gives({D(0.75)})},
        {L"ObjectiveLensInfo", {}, L"name", Text(L"UPlan"), Gives({S(L"UPlan")})},
        {L"ImageSize", {}, L"size", Point(640, 480), Gives({P(640, 480)})},
        {L"AcquireInfo", {}, L"acquireMethod", Text(L"XY"), Gives({S(L"XY")})},
        {L"UpdateDateTime", {}, L"dateTime", Text(L"2026-01-02T03:04:05+00:00"),
         Gives({S(L"2026-01-02T03:04:05+00:00")})},
        {L"WorkInfo", {}, L"sampleName", Text(L"cells"), Gives({S(L"cells")})},
        {L"UserPixelCalibration", {}, L"x", Double(0.5), Gives({D(0.5)})},
        {L"AxisInfo", {{L"axisName", L"TIMELAPSE"}}, L"step", Double(0.5), Gives({D(0.5)})},
    };
    for (const RoundTripRow& row : rows) {
        SCOPED_TRACE(Utf16ToUtf8(row.key) + "/" + Utf16ToUtf8(row.name));
        EXPECT_EQ(SetOnArea(area, row.key, row.request, row.name, {row.value}), AC_RESULT_SUCCESS);
    }
    std::string imageProperties;
    area.model().Generate(NOXL_SECTION_IMAGE_PROPERTIES, "", "", "", imageProperties);
    for (const RoundTripRow& row : rows) {
        SCOPED_TRACE(Utf16ToUtf8(row.key) + "/" + Utf16ToUtf8(row.name));
        const RuleRoadHandle property(imageProperties, row.key, row.request);
        ASSERT_EQ(property.result(), AC_RESULT_SUCCESS);
        EXPECT_EQ(AnswerOf(property.handle(), row.name), row.expected);
    }
}

}  // namespace
