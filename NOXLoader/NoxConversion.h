#pragma once
// What the reader shares about converting: a converter handle that is
// always released, and the warning when a conversion stops short.
#include <string>

#include "CommonDefinitions/common.h"
#include "DataConverter/DataConverter.h"
#include "NOXLoader/NOXLoader.h"

namespace vordal::noxl {

// Maps a converter result to the reader's result (NOXL_ConverterErrorCode).
using ResultMapper = NOXL_Result (*)(int converterResult);

class CConverterHandle {
public:
    CConverterHandle() = default;
    ~CConverterHandle();
    CConverterHandle(const CConverterHandle&) = delete;
    CConverterHandle& operator=(const CConverterHandle&) = delete;

    // Asks the framework for the named converter.
    CVT_Result Open(const wchar_t* name);
    void* Get() const { return m_handle; }

private:
    CVT_CONVERTER_INFO* m_handle = nullptr;
};

// Whether two versions share their base pair (major and minor).
inline bool SameBase(const CMN_VERSION_INFO& a, const CMN_VERSION_INFO& b)
{
    return a.base.unMajor == b.base.unMajor && a.base.unMinor == b.base.unMinor;
}

// "a.b.c.d".
std::wstring VersionText(const CMN_VERSION_INFO& version);

// Logs a warning naming the data and the versions when a conversion that
// was asked to reach target stopped before it (a partial result, or a
// reached base other than target's).
void WarnIfConversionShort(const wchar_t* dataName, const CMN_VERSION_INFO& from, const CMN_VERSION_INFO& target,
                           const CMN_VERSION_INFO& reached, CVT_Result result);

}  // namespace vordal::noxl
