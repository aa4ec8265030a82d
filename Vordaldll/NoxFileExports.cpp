// Exported operations on a Nox file by path, outside the accessor table.
#include "NOXAccessor/Files/FileSets.h"
#include "NOXAccessor/Files/SampleImage.h"
#include "Vordaldll/PublicHandles.h"
#include "Vordaldll/Vordal.h"

AC_Result GetLastImageSetMetainfoBlockBody(const wchar_t* fileName, unsigned char** ppBody, uint64_t* pnSize)
{
    try {
        return ReadLastImageSetMetainfoBlockBody(fileName, ppBody, pnSize);
    } catch (const char* message) {
        vordal::api::LogCaughtException(VORDA_WHERE, message);
    } catch (const std::exception& error) {
        vordal::api::LogCaughtException(VORDA_WHERE, error.what());
    } catch (...) {
    }
    return AC_RESULT_FAILURE;
}

AC_Result GetSampleImageBody(const wchar_t* fileName, unsigned char** ppBody, uint64_t* pnSize)
{
    try {
        return ReadSampleImageBody(fileName, ppBody, pnSize);
    } catch (const char* message) {
        vordal::api::LogCaughtException(VORDA_WHERE, message);
    } catch (const std::exception& error) {
        vordal::api::LogCaughtException(VORDA_WHERE, error.what());
    } catch (...) {
    }
    return AC_RESULT_FAILURE;
}
