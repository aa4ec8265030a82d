/*
 * Checks how errno becomes an AC_Result and how an entry point turns exceptions into results.
 * CiaResultToAC_ResultArr() accepts each cause, including 0, while CiaResultToAC_Result() serves
 * failure paths only and asserts when errno has no specific result. CIA_RUN_GUARDED wraps a body,
 * lets its result through and maps a throw by the errno that was set before it. That includes the
 * assertion text thrown by CiaResultToAC_Result() itself.
 */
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
        // The mapping must leave errno as it was, since a caller may still read the cause
        // afterwards.
        EXPECT_EQ(errno, row.cause);
        // Rows with 0 or the general failure are left out because the failure-path function
        // asserts on them, as the next test shows.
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

#include <new>
#include <stdexcept>

#include "CommonUtil/Logging.h"
#include "tests/support/LogCapture.h"

namespace {

enum class Thrown { Text, BadAlloc, Other };

AC_Result GuardedEntryPoint(Thrown thrown, int cause)
{
    return CIA_RUN_GUARDED([&]() -> AC_Result {
        // The cause has to be set before the throw, as the guard sees nothing else that tells it
        // which result to return.
        errno = cause;
        switch (thrown) {
        case Thrown::Text:
            throw "Assertion failed: file X.cpp, line 1";
        case Thrown::BadAlloc:
            throw std::bad_alloc();
        case Thrown::Other:
            throw std::runtime_error("library error");
        }
        // Not reached for the three listed values; it gives the lambda a result on each path.
        return AC_RESULT_SUCCESS;
    });
}

TEST(EntryPointGuard, EveryThrowBecomesTheMappedResult)
{
    const int causes[] = {0, ENOENT, EIO, 78};
    const AC_Result expected[] = {AC_RESULT_FAILURE, AC_RESULT_FILE_NOT_FOUND, AC_RESULT_FAILURE, AC_RESULT_FAILURE};
    for (const Thrown thrown : {Thrown::Text, Thrown::BadAlloc, Thrown::Other}) {
        for (size_t i = 0; i < std::size(causes); ++i) {
            SCOPED_TRACE(std::to_string(static_cast<int>(thrown)) + " errno " + std::to_string(causes[i]));
            const vordal::test::LogCapture log;
            AC_Result result = AC_RESULT_SUCCESS;
            EXPECT_NO_THROW(result = GuardedEntryPoint(thrown, causes[i]));
            EXPECT_EQ(result, expected[i]);
            // Only a thrown text is logged, and only when errno holds a cause; the exceptions from
            // the standard library leave no record.
            const bool logged = thrown == Thrown::Text && causes[i] != 0;
            EXPECT_EQ(log.Count(L"Error: Assertion failed: file X.cpp, line 1"), logged ? 1u : 0u);
            if (!logged) {
                EXPECT_TRUE(log.Records().empty());
            }
        }
    }
}

TEST(EntryPointGuard, BodyResultPassesAndAFailureWithoutCauseGivesFailure)
{
    // A result returned normally is not remapped, even one that no errno stands for in the table
    // above.
    EXPECT_EQ(CIA_RUN_GUARDED([] { return AC_RESULT_NO_LUT; }), AC_RESULT_NO_LUT);
    AC_Result result = AC_RESULT_SUCCESS;
    EXPECT_NO_THROW(result = CIA_RUN_GUARDED([] {
                        // With errno 0 the mapping function throws its assertion text; the guard
                        // catches it and, having no cause, returns the general failure.
                        errno = 0;
                        return CiaResultToAC_Result();
                    }));
    EXPECT_EQ(result, AC_RESULT_FAILURE);
    EXPECT_NO_THROW(result = CIA_RUN_GUARDED([] {
                        errno = EACCES;
                        return CiaResultToAC_Result();
                    }));
    EXPECT_EQ(result, AC_RESULT_IN_USE);
}

}  // namespace
