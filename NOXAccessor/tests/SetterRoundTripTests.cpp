// Values set on a write-mode area come back through the "Get" rules once
// the area's metadata model is turned into its image-properties text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NOXAccessor/tests/SetterRoundTripRows.h"

namespace {

using namespace vordal::test;

TEST(SetterRoundTrip, ImagePropertiesReadBackThroughTheRules)
{
    EditArea area;
    NoxImageSetSpec spec;
    FillImageSetModel(spec, area.model());
    std::vector<RoundTripRow> rows = SavedSetterRows();
    rows.push_back({L"ImageSize", {}, L"size", {Point(640, 480)}, Gives({P(640, 480)})});
    for (const RoundTripRow& row : rows) {
        SCOPED_TRACE(Utf16ToUtf8(row.key) + "/" + Utf16ToUtf8(row.name));
        EXPECT_EQ(SetOnArea(area, row.key, row.request, row.name, row.values), AC_RESULT_SUCCESS);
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
