// Values set on the area of a new file in write mode are saved with the
// written unit and read back from the file, opened plainly and with force.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NOXAccessor/tests/SetterRoundTripRows.h"
#include "NOXAccessor/tests/WriteTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

using namespace vordal::test;


TEST(SetterFileRoundTrip, ValuesSavedInWriteModeReadBackFromTheFile)
{
    TempDir dir;
    const NoxImageSetSpec spec;
    const std::vector<RoundTripRow> rows = SavedSetterRows();
    {
        NewNoxFile file(dir / "set.nox", spec);
        for (const RoundTripRow& row : rows) {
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
        for (const RoundTripRow& row : rows) {
            SCOPED_TRACE(Utf16ToUtf8(row.key) + "/" + Utf16ToUtf8(row.name));
            const AreaProperty property(read.area(), row.key, row.request);
            ASSERT_EQ(property.result(), AC_RESULT_SUCCESS);
            EXPECT_EQ(AnswerOf(&property.record(), row.name), row.expected);
        }
    }
}

}  // namespace
