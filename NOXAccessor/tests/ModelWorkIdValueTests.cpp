// Work and id values of the model road over generated image sets: the work
// tags, the work and sample names and the file's ids.
#include <string>

#include "NOXAccessor/tests/ModelPropertyTestSupport.h"

using namespace vordal::test;

namespace {

// Stores the values that the rows below expect back. The bytes C2 B5 are UTF-8 for U+00B5, so the
// sample name also covers the conversion to wide text. Tags and parent ids are deliberately
// unsorted: a reader that sorted them would fail the rows.
void FillWork(CNOXXmlGenerator& model)
{
    model.GetWorkInfo().name = "Scan 1";
    model.GetWorkInfo().sampleName = "Sample \xC2\xB5";
    model.GetGeneral().tags = {"t2", "t1", "t3"};
    model.GetIdInfo() = {"ID-1", "", {"P-2", "P-1"}};
}

}  // namespace

TEST(ModelWorkIdValues, Table)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    ImageSetArea area(GeneratedSpec(FillWork), AC_OM_READ);
    const AC_Result ok = AC_RESULT_SUCCESS;
    // Each row gives a record name, a property name and the expected result, count and values.
    // Case matters only in part: "name" and "Name" both read, and so does "Samplename", yet
    // "samplename" is an invalid parameter. A refused row expects a count of -1 and no values.
    CheckRows(area.handle(),
              {
                  {L"WorkInfo", {}, L"name", ok, 1, {L"Scan 1"}},
                  {L"WorkInfo", {}, L"Name", ok, 1, {L"Scan 1"}},
                  {L"workInfo", {}, L"sampleName", ok, 1, {L"Sample \u00B5"}},
                  {L"WorkInfo", {}, L"SampleName", ok, 1, {L"Sample \u00B5"}},
                  {L"Workinfo", {}, L"Samplename", ok, 1, {L"Sample \u00B5"}},
                  {L"WorkInfo", {}, L"samplename", AC_RESULT_INVALID_PARAM, -1, {}},
                  {L"WorkInfo", {}, L"sampleComment", AC_RESULT_UNSUPPORTED_OPERATION, -1, {}},
                  {L"WorkTagList", {}, L"tags", ok, 3, {L"t2", L"t1", L"t3"}},
                  {L"WorkTagList", {}, L"tag", AC_RESULT_INVALID_PARAM, -1, {}},
                  {L"IdInfo", {}, L"id", ok, 1, {L"ID-1"}},
                  // No family id: one empty text.
                  {L"IdInfo", {}, L"familyId", ok, 1, {L""}},
                  {L"IdInfo", {}, L"parentId", ok, 2, {L"P-2", L"P-1"}},
                  {L"IdInfo", {}, L"parentIds", AC_RESULT_INVALID_PARAM, -1, {}},
              });
}

// An empty list and an empty text differ: lists succeed with count 0, while a single text succeeds
// with count 1 and an empty string.
TEST(ModelWorkIdValues, NothingStored)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    ImageSetArea area(GeneratedSpec([](CNOXXmlGenerator&) {}), AC_OM_READ);
    CheckRows(area.handle(), {
                                 {L"IdInfo", {}, L"parentId", AC_RESULT_SUCCESS, 0, {}},
                                 {L"WorkTagList", {}, L"tags", AC_RESULT_SUCCESS, 0, {}},
                                 {L"WorkInfo", {}, L"sampleName", AC_RESULT_SUCCESS, 1, {L""}},
                             });
}

// Each handle reads its section again; the lists are replaced, not grown.
TEST(ModelWorkIdValues, ListsOnceEachOnLaterHandles)
{
    VORDAL_RUN_IN_PRIVATE_INSTALL();
    ImageSetArea area(GeneratedSpec(FillWork), AC_OM_READ);
    for (int handle = 0; handle < 2; ++handle) {
        SCOPED_TRACE(handle);
        CheckRows(area.handle(), {
                                     {L"WorkTagList", {}, L"tags", AC_RESULT_SUCCESS, 3, {L"t2", L"t1", L"t3"}},
                                     {L"IdInfo", {}, L"parentId", AC_RESULT_SUCCESS, 2, {L"P-2", L"P-1"}},
                                 });
    }
    // A count query, then an array of that many.
    const AreaProperty tags(area.handle(), L"WorkTagList");
    ASSERT_EQ(tags.result(), AC_RESULT_SUCCESS);
    int count = -1;
    EXPECT_EQ(_AC_GetPropertyValue(&tags.record(), L"tags", nullptr, 0, &count), AC_RESULT_SUCCESS);
    // Has to stop the test on a mismatch, since the array below is sized for three and its last
    // element is read.
    ASSERT_EQ(count, 3);
    std::vector<AC_VALUE> values(3);
    EXPECT_EQ(_AC_GetPropertyValue(&tags.record(), L"tags", values.data(), count, &count), AC_RESULT_SUCCESS);
    // Looking at the last element shows that the array was filled to its end.
    EXPECT_TRUE(Matches(values[2], std::wstring(L"t3")));
}
