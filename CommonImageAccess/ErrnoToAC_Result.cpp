#include "CommonImageAccess/ErrnoToAC_Result.h"

#include <cerrno>

#include "CommonUtil/Logging.h"

namespace {

struct ErrnoResult {
    int cause;
    AC_Result result;
};

constexpr ErrnoResult kErrnoResults[] = {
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
};

}  // namespace

AC_Result CiaResultToAC_ResultArr()
{
    const int cause = errno;
    for (const ErrnoResult& entry : kErrnoResults) {
        if (entry.cause == cause) return entry.result;
    }
    return AC_RESULT_FAILURE;
}

AC_Result CiaResultToAC_Result()
{
    // A failure path without a cause, or with one the table does not know.
    VORDAL_ASSERT(errno != 0);
    const AC_Result result = CiaResultToAC_ResultArr();
    VORDAL_ASSERT(result != AC_RESULT_FAILURE);
    return result;
}

namespace {

// Mapping in a handler: an unmapped cause, and no cause, give the catch-all.
AC_Result HandlerResult(int cause)
{
    if (cause == 0) {
        return AC_RESULT_FAILURE;
    }
    errno = cause;
    return CiaResultToAC_ResultArr();
}

}  // namespace

AC_Result ResultOfThrownText(const char* text, const char* file, const char* func, int line) noexcept
{
    const int cause = errno;
    if (cause != 0) {
        try {
            if (LogLineIsWanted()) {
                pw_flf(false, file, func, L"Error: %s", line, text != nullptr ? text : "");
            }
        } catch (...) {
            // The result must reach the caller even when the log line cannot be made.
        }
    }
    return HandlerResult(cause);
}

AC_Result ResultOfOtherThrow() noexcept
{
    return HandlerResult(errno);
}
