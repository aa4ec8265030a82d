// Connecting an accessor in network mode: the simulated transfer rate comes
// from NetworkAccessor.ini beside the core library.
#include <string>

#include "CommonUtil/Logging.h"
#include "NetworkAccessor/NetworkAccessor.h"
#include "PlatformAbstractionLayer/PAL_Ini.h"
#include "PlatformAbstractionLayer/PAL_Library.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace {

constexpr wchar_t kIniFileName[] = L"/NetworkAccessor.ini";
constexpr wchar_t kSection[] = L"NetworkDelay";
constexpr wchar_t kRateKey[] = L"KBYTE_PER_SEC";
// Too long for the value buffer, so a missing key leaves it unfilled.
constexpr wchar_t kMissingKeyDefault[] = L"No such Key";
constexpr unsigned int kRateTextChars = 10;
constexpr int kModulePathChars = 1000;
// Largest single-precision value; the rate must stay below it.
constexpr double kRateLimit = 3.4028234663852886e38;
// No usable rate: the wrappers do not delay.
constexpr float kNoRate = 0.0f;

std::wstring NetworkIniPath()
{
    wchar_t modulePath[kModulePathChars] = {};
    int size = 0;
    const PAL_Result result = PAL_GetModulePath(PAL_GetCurrentModule(), modulePath, kModulePathChars, &size);
    VORDAL_ASSERT(result == PAL_RESULT_SUCCESS && size > 0 && size <= kModulePathChars);
    std::wstring path = modulePath;
    return path.substr(0, path.rfind(L'/')) + kIniFileName;
}

// The configured rate. A missing file or key, or a value too long for the
// buffer, gives no rate; a negative, non-numeric-as-NaN or too large value is
// an internal error.
float ReadConfiguredRate()
{
    const std::wstring iniPath = NetworkIniPath();
    wchar_t text[kRateTextChars] = {};
    unsigned int size = 0;
    const PAL_Result result = PAL_GetPrivateProfileString(kSection, kRateKey, kMissingKeyDefault, text,
                                                          kRateTextChars, iniPath.c_str(), &size);
    if (result != PAL_RESULT_SUCCESS || size == 0 || size > kRateTextChars) {
        return kNoRate;
    }
    const double rate = _wtof(text);
    VORDAL_ASSERT(rate >= 0.0 && rate < kRateLimit);
    return static_cast<float>(rate);
}

}  // namespace

AC_Result NW_Connect(AC_ACCESSOR* pAccessor)
{
    pAccessor->fKBytePerSec = ReadConfiguredRate();
    // The wrapped accessor is prepared like a direct one.
    return pAccessor->def.pfnConnect();
}
