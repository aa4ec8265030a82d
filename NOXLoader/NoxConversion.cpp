/*
 * Supports section conversion with a handle that releases its converter, a warning for conversions
 * that stop early, and a mapping from converter results to reader results. The handle owns at most
 * one converter at a time.
 */
#include "NOXLoader/NoxConversion.h"

#include "NOXLoader/NoxReaderLog.h"

namespace vordal::noxl {

CConverterHandle::~CConverterHandle()
{
    if (m_handle != nullptr) {
        CVT_ReleaseConverter(m_handle);
    }
}

// The old converter is released and the pointer cleared first, so a failed request cannot leave a
// released handle for the destructor to release again.
CVT_Result CConverterHandle::Open(const wchar_t* name)
{
    if (m_handle != nullptr) {
        CVT_ReleaseConverter(m_handle);
        m_handle = nullptr;
    }
    return CVT_GetConverter(name, &m_handle);
}

std::wstring VersionText(const CMN_VERSION_INFO& version)
{
    return std::to_wstring(version.base.unMajor) + L"." + std::to_wstring(version.base.unMinor) + L"." +
           std::to_wstring(version.product.unMajor) + L"." + std::to_wstring(version.product.unMinor);
}

void WarnIfConversionShort(const wchar_t* dataName, const CMN_VERSION_INFO& from, const CMN_VERSION_INFO& target,
                           const CMN_VERSION_INFO& reached, CVT_Result result)
{
    if (result != CVT_RESULT_PARTIALLY_CONVERTED && SameBase(reached, target)) {
        return;
    }
    NOXL_LOG_ERROR(PAL_LOGERROR_WARNING, L"Conversion of section '" + std::wstring(dataName ? dataName : L"") +
                                             L"' from " + VersionText(from) + L" stopped at " +
                                             VersionText(reached) + L" short of " + VersionText(target));
}

}  // namespace vordal::noxl

NOXL_Result NOXL_ConverterErrorCode(int converterResult)
{
    switch (converterResult) {
    case CVT_RESULT_SUCCESS:
        return NOXL_RESULT_SUCCESS;
    case CVT_RESULT_INVALID_PARAM:
        return NOXL_RESULT_INVALID_PARAM;
    case CVT_RESULT_NO_CONVERSION_PATH:
        return NOXL_RESULT_UNSUPPORTED_VERSION;
    case CVT_RESULT_RESOURCE_NOT_FOUND:
        return NOXL_RESULT_FILE_NOT_FOUND;
    case CVT_RESULT_MEMORY_ALLOCATION_FAILED:
        return NOXL_RESULT_MEMORY_ALLOCATION_FAILED;
    case CVT_RESULT_INSUFFICIENT_BUFFER:
        return NOXL_RESULT_INSUFFICIENT_BUFFER;
    case CVT_RESULT_FAIL:
        return NOXL_RESULT_CONVERSION_FAILED;
    // A partial conversion has its own code, so callers can tell it from an outright failure.
    case CVT_RESULT_PARTIALLY_CONVERTED:
        return NOXL_RESULT_CONVERSION_INCOMPLETE;
    // Any converter result not listed above counts as a read failure.
    default:
        return NOXL_RESULT_READ_FAILED;
    }
}
