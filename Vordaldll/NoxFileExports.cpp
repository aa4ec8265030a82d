// Exported operations on a Nox file by path, outside the accessor table.
#include "NOXAccessor/Files/FileSets.h"
#include "NOXAccessor/Files/SampleImage.h"
#include "Vordaldll/PublicHandles.h"
#include "Vordaldll/Vordal.h"

namespace {

// As vordal::api::Guarded, for operations that answer accessor results: an
// exception ends the call with AC_RESULT_FAILURE.
template <typename Operation>
AC_Result GuardedByPath(const vordal::api::CallSite& where, Operation operation)
{
    try {
        return operation();
    } catch (const char* message) {
        vordal::api::LogCaughtException(where, message);
    } catch (const std::exception& error) {
        vordal::api::LogCaughtException(where, error.what());
    } catch (...) {
    }
    return AC_RESULT_FAILURE;
}

}  // namespace

AC_Result GetLastImageSetMetainfoBlockBody(const wchar_t* fileName, unsigned char** ppBody, uint64_t* pnSize)
{
    return GuardedByPath(VORDA_WHERE, [&] { return ReadLastImageSetMetainfoBlockBody(fileName, ppBody, pnSize); });
}

AC_Result GetSampleImageBody(const wchar_t* fileName, unsigned char** ppBody, uint64_t* pnSize)
{
    return GuardedByPath(VORDA_WHERE, [&] { return ReadSampleImageBody(fileName, ppBody, pnSize); });
}
