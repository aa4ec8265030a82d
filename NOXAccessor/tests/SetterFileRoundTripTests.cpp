// Values set on the area of a new file in write mode are saved with the
// written unit and read back from the file, opened plainly and with force.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NOXAccessor/tests/RuleTableSupport.h"
#include "NOXAccessor/tests/SetterTestSupport.h"
#include "NOXAccessor/tests/WriteTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using namespace vordal::test;

struct FileRoundTripRow {
    const wchar_t* key;
    Request request;
    const wchar_t* name;
    AC_VALUE value;
    RuleAnswer expected;
};

TEST(SetterFileRoundTrip, ValuesSavedInWriteModeReadBackFromTheFile)
{
    TempDir dir;
    const NoxImageSetSpec spec;
    const FileRoundTripRow rows[] = {
        {L"UserComment", {}, L"comment", Text(L"5 \u00b5m"), Gives({S(L"5 \u00b5m")})},
        {L"SystemInfo", {}, L"name", Text(L"Vordal"), Gives({S(L"Vordal")})},
        {L"SystemInfo", {}, L"version", Text(L"2.1"), Gives({S(L"2.1")})},
        {L"ObjectiveLensInfo", {}, L"na", Double(0.75), Gives({D(0.75)})},
        {L"ObjectiveLensInfo", {}, L"name", Text(L"UPlan"), Gives({S(L"UPlan")})},
        {L"AcquireInfo", {}, L"acquireMethod", Text(L"XY"), Gives({S(L"XY")})},
        {L"UpdateDateTime", {}, L"dateTime", Text(L"2026-01-02T03:04:05+00:00"),
         Gives({S(L"2026-01-02T03:04:05+00:00")})},
        {L"WorkInfo", {}, L"sampleName", Text(L"cells"), Gives({S(L"cells")})},
        {L"UserPixelCalibration", {}, L"x", Double(0.5), Gives({D(0.5)})},
        {L"AxisInfo", {{L"axisName", L"TIMELAPSE"}}, L"step", Double(0.5), Gives({D(0.5)})},
    };
    {
        NewNoxFile file(dir / "set.nox", spec);
        for (const FileRoundTripRow& row : rows) {
            SCOPED_TRACE(Utf16ToUtf8(row.key) + "/" + Utf16ToUtf8(row.name));
            AreaProperty property(&file.area(), row.key, row.request);
            ASSERT_EQ(property.result(), AC_RESULT_SUCCESS);
            EXPECT_EQ(Set(&property.record(), row.name, {row.value}), AC_RESULT_SUCCESS);
        }
        const size_t frameSize = size_t{spec.width} * spec.height;
        for (int t = 0; t < 3; ++t) {
            ASSERT_EQ(NewNoxFile::Write(file.Image(L"CH1", t), FrameBytes(frameSize, 1, t, 0)), AC_RESULT_SUCCESS);
            ASSERT_EQ(NewNoxFile::Write(file.Image(L"CH2", t), FrameBytes(frameSize, 2, t, 0)), AC_RESULT_SUCCESS);
        }
        ASSERT_EQ(file.ReleaseArea(), AC_RESULT_SUCCESS);
        ASSERT_EQ(file.Close(), AC_RESULT_SUCCESS);
    }
    for (const int mode : {AC_OM_READ, AC_OM_FORCE}) {
        SCOPED_TRACE(mode);
        ReadBack read(dir / "set.nox", mode);
        ASSERT_EQ(read.opened(), AC_RESULT_SUCCESS);
        EXPECT_EQ(read.Frame(L"CH2", 2), FrameBytes(size_t{spec.width} * spec.height, 2, 2, 0));
        for (const FileRoundTripRow& row : rows) {
            SCOPED_TRACE(Utf16ToUtf8(row.key) + "/" + Utf16ToUtf8(row.name));
            const AreaProperty property(read.area(), row.key, row.request);
            ASSERT_EQ(property.result(), AC_RESULT_SUCCESS);
            EXPECT_EQ(AnswerOf(&property.record(), row.name), row.expected);
        }
    }
}

}  // namespace
