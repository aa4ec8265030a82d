// Gathering of a region's "type", "shape" and "data" on its property
// handle, and the file's names chosen when the set is complete.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NOXAccessor/Edits/EditSteps.h"
#include "tests/support/AcValues.h"

namespace {

using vordal::test::Point;
using vordal::test::Text;

// One call to the gathering function: the property name and the values passed with it. The size of
// the vector becomes the count argument, and the order of the parts in a list is the order of the
// calls.
struct Part {
    const wchar_t* name;
    std::vector<AC_VALUE> values;
};

// The answers of the calls, in order; request as the last call left it.
std::vector<bool> Gather(tagAREA_PROPERTY_HANDLE& handle, const std::vector<Part>& parts,
                         tagImagePropertyAdditionalInfo& request)
{
    // One answer is kept per call, so a test can tell which call completed the set as well as
    // whether one did.
    std::vector<bool> answers;
    for (const Part& part : parts) {
        // The host's array lives only for its call.
        auto values = std::make_unique<AC_VALUE[]>(part.values.size());
        std::copy(part.values.begin(), part.values.end(), values.get());
        // The same handle and request go to each call, so what was gathered earlier carries over
        // through the handle alone. The array is freed at the end of each pass, so points the
        // record still refers to afterwards must come from a copy.
        answers.push_back(GatherAdditionalInfoForAnalysisROI(&handle, part.name, values.get(),
                                                             static_cast<int>(part.values.size()), request));
    }
    return answers;
}

std::wstring Entry(const tagImagePropertyAdditionalInfo& request, const wchar_t* name)
{
    const auto found = request.mPropertyAdditionalInfoMap.find(name);
    return found == request.mPropertyAdditionalInfoMap.end() ? L"<none>" : found->second;
}

TEST(RoiEditGathering, CompleteSetsGetTheFilesNames)
{
    // Row order: both corners at y 0, then both at y 5. The polygon below has the same four
    // corners with the last two exchanged, walking round the outline, so order alone decides
    // between "Rectangle" and "Polygon".
    const std::vector<AC_VALUE> rectangle = {Point(0, 0), Point(10, 0), Point(0, 5), Point(10, 5)};
    const std::vector<AC_VALUE> polygon = {Point(0, 0), Point(10, 0), Point(10, 5), Point(0, 5)};
    // The number of points decides between names for the same type and shape: LINE with two points
    // is expected as "LineROI", with three as "FreeLineROI".
    const std::vector<AC_VALUE> two = {Point(1, 1), Point(4, 4)};
    const std::vector<AC_VALUE> three = {Point(1, 1), Point(4, 4), Point(9, 2)};
    const struct {
        const char* what;
        std::vector<Part> parts;
        const wchar_t* type;
        const wchar_t* shape;
    } cases[] = {
        {"rectangle", {{L"type", {Text(L"CLIP")}}, {L"shape", {Text(L"POLYGON")}}, {L"data", rectangle}},
         L"RectangleROI", L"Rectangle"},
        {"corners in polygon order", {{L"type", {Text(L"CLIP")}}, {L"shape", {Text(L"POLYGON")}}, {L"data", polygon}},
         L"PolygonROI", L"Polygon"},
        {"line", {{L"data", two}, {L"shape", {Text(L"LINE")}}, {L"type", {Text(L"LINE")}}}, L"LineROI", L"Line"},
        {"free line", {{L"data", three}, {L"shape", {Text(L"LINE")}}, {L"type", {Text(L"LINE")}}}, L"FreeLineROI",
         L"Free Line"},
        {"ellipse", {{L"shape", {Text(L"ELLIPSE")}}, {L"type", {Text(L"CLIP")}}, {L"data", two}}, L"EllipseROI",
         L"Ellipse"},
        {"mapping", {{L"type", {Text(L"MAPPING")}}, {L"data", rectangle}, {L"shape", {Text(L"POLYGON")}}},
         L"MappingROI", L"Rectangle"},
        {"multi point", {{L"type", {Text(L"MULTI_POINT")}}, {L"shape", {Text(L"POINT")}}, {L"data", three}},
         L"MultiPointROI", L"MultiPoint"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh handle for each case, because gathered parts stay on the handle and would count
        // towards the next set. The roiId put on it here is looked for in the request below, which
        // shows that the handle's own entries are carried over.
        tagAREA_PROPERTY_HANDLE handle;
        handle.request_info.mPropertyAdditionalInfoMap[L"roiId"] = L"7";
        tagImagePropertyAdditionalInfo request;
        // The cases send the three parts in different orders, yet the answer turns true at the
        // third call in each, whichever part comes last.
        EXPECT_EQ(Gather(handle, c.parts, request), (std::vector<bool>{false, false, true}));
        EXPECT_EQ(Entry(request, L"type"), c.type);
        EXPECT_EQ(Entry(request, L"shape"), c.shape);
        EXPECT_EQ(Entry(request, L"propertyName"), L"roiData");
        EXPECT_EQ(Entry(request, L"roiId"), L"7");
        // The record reads the handle's own copy of the points.
        const std::vector<AC_VALUE>& data = c.parts[0].name == std::wstring(L"data")   ? c.parts[0].values
                                            : c.parts[1].name == std::wstring(L"data") ? c.parts[1].values
                                                                                       : c.parts[2].values;
        // The counts must agree before the loop indexes pPropertyValues, so a mismatch ends the
        // test here instead of reading past the record's values.
        ASSERT_EQ(request.nNumOfPropertyValues, static_cast<int32_t>(data.size()));
        for (size_t i = 0; i < data.size(); ++i) {
            EXPECT_EQ(request.pPropertyValues[i].value.point.x, data[i].value.point.x);
            EXPECT_EQ(request.pPropertyValues[i].value.point.y, data[i].value.point.y);
        }
    }
}

// Two ways of getting no edit: a full set whose type and shape have no name in the file, and calls
// made after a set was already answered.
TEST(RoiEditGathering, PairsWithoutFileNamesAndLaterCallsAreNotEdited)
{
    tagAREA_PROPERTY_HANDLE handle;
    tagImagePropertyAdditionalInfo request;
    // POINT with ELLIPSE is such a pair, so even the third call, which brings the last part,
    // answers false.
    EXPECT_EQ(Gather(handle, {{L"type", {Text(L"POINT")}}, {L"shape", {Text(L"ELLIPSE")}}, {L"data", {Point(1, 1)}}},
                     request),
              (std::vector<bool>{false, false, false}));

    // A new handle, since the first already holds three parts. The repeated "type" does not count
    // as a new part: type, type, shape and data reach the full set at the fourth call, and the two
    // calls after it answer false.
    tagAREA_PROPERTY_HANDLE done;
    EXPECT_EQ(Gather(done,
                     {{L"type", {Text(L"POINT")}}, {L"type", {Text(L"LINE")}}, {L"shape", {Text(L"POINT")}},
                      {L"data", {Point(1, 1)}}, {L"data", {Point(2, 2)}}, {L"shape", {Text(L"POINT")}}},
                     request),
              (std::vector<bool>{false, false, false, true, false, false}));
    EXPECT_EQ(Entry(request, L"type"), L"PointROI");  // the second "type" did not replace the first
}

// A name other than "type", "shape" or "data" needs no set: a single call fills the request and
// answers true.
TEST(RoiEditGathering, OtherParametersAreEditedAtOnce)
{
    tagAREA_PROPERTY_HANDLE handle;
    handle.request_info.mPropertyAdditionalInfoMap[L"roiId"] = L"2";
    const AC_VALUE rotation = Text(L"30");
    tagImagePropertyAdditionalInfo request;
    EXPECT_TRUE(GatherAdditionalInfoForAnalysisROI(&handle, L"rotation", &rotation, 1, request));
    EXPECT_EQ(Entry(request, L"propertyName"), L"rotation");
    EXPECT_EQ(Entry(request, L"roiId"), L"2");
    // The pointers are equal, so the values are not copied on this path. The request is usable
    // only while the caller's value lives, unlike the gathered points above.
    EXPECT_EQ(request.pPropertyValues, &rotation);
    EXPECT_EQ(request.nNumOfPropertyValues, 1);
    // The count of gathered parts is untouched, so such a call can come between the parts of a
    // region without completing its set early.
    EXPECT_EQ(handle.ngather_count, 0);
    // A null handle or a null name is answered with false.
    EXPECT_FALSE(GatherAdditionalInfoForAnalysisROI(nullptr, L"rotation", &rotation, 1, request));
    EXPECT_FALSE(GatherAdditionalInfoForAnalysisROI(&handle, nullptr, &rotation, 1, request));
}

// Corners far apart in 32 bits: the offsets are compared without overflow.
TEST(RoiEditGathering, RectangleTestOfExtremeCorners)
{
    tagAREA_PROPERTY_HANDLE handle;
    tagImagePropertyAdditionalInfo request;
    // The width is 2147483647 - (-2147483648) = 4294967295, one bit more than a signed 32-bit
    // value can hold. The corners are in row order, so the rectangle names are still expected.
    const std::vector<AC_VALUE> corners = {Point(INT32_MIN, 0), Point(INT32_MAX, 0), Point(INT32_MIN, 9),
                                           Point(INT32_MAX, 9)};
    EXPECT_EQ(Gather(handle, {{L"type", {Text(L"CLIP")}}, {L"shape", {Text(L"POLYGON")}}, {L"data", corners}},
                     request),
              (std::vector<bool>{false, false, true}));
    EXPECT_EQ(Entry(request, L"type"), L"RectangleROI");
}

}  // namespace
