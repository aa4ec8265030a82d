#include <gtest/gtest.h>

#include <cerrno>

#include "CommonImageAccess/ErrnoToAC_Result.h"

namespace {

TEST(ErrnoToAC_Result, TableRowByRow)
{
    const struct {
        int cause;
        AC_Result result;
    } rows[] = {
        {0, AC_RESULT_SUCCESS},
        {ENOENT, AC_RESULT_FILE_NOT_FOUND},
        {ENOEXEC, AC_RESULT_FILE_CORRUPT},
        {EACCES, AC_RESULT_IN_USE},
        {EINVAL, AC_RESULT_INVALID_PARAM},
        {ENOSYS, AC_RESULT_UNSUPPORTED_OPERATION},
        {ENODATA, AC_RESULT_PROPERTY_NOT_FOUND},
        {ENOPKG, AC_RESULT_DATA_NOT_SUPPORTED},
        {EREMOTE, AC_RESULT_MISSING_FILE},
        {EBADFD, AC_RESULT_ILLEGAL_STATE},
        {EIO, AC_RESULT_FAILURE},
        {78, AC_RESULT_FAILURE},
        {-1, AC_RESULT_FAILURE},
    };
    for (const auto& row : rows) {
        errno = row.cause;
        EXPECT_EQ(CiaResultToAC_ResultArr(), row.result) << row.cause;
        EXPECT_EQ(errno, row.cause);
        if (row.cause != 0 && row.result != AC_RESULT_FAILURE) {
            EXPECT_EQ(CiaResultToAC_Result(), row.result) << row.cause;
        }
    }
}

TEST(ErrnoToAC_Result, FailurePathWithoutAMappedCauseAsserts)
{
    for (const int cause : {0, EIO, 78}) {
        errno = cause;
        EXPECT_THROW(CiaResultToAC_Result(), const char*) << cause;
    }
}

}  // namespace
