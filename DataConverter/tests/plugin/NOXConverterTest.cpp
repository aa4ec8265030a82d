// A converter plug-in for the tests. It offers one step, 3.0 -> 3.1, whose
// output is the input followed by " [3.0->3.1]". The test process chooses,
// through the environment, the name it reports ("TEST" by default; an empty
// value makes it report none) and a result its conversion call returns
// instead of converting.
#include <cstdlib>
#include <cstring>
#include <string>

#include "DataConverter/ConverterPlugin.h"

namespace {

constexpr char kNameVariable[] = "VORDAL_TEST_CONVERTER_NAME";
constexpr char kFailVariable[] = "VORDAL_TEST_CONVERTER_FAIL";
constexpr char kSuffix[] = " [3.0->3.1]";
constexpr CMN_VERSION_INFO kSource{{3, 0}, {-1, -1}};
constexpr CMN_VERSION_INFO kDestination{{3, 1}, {-1, -1}};

std::wstring g_name;

}  // namespace

VORDAL_API const wchar_t* CVT_GetName(void)
{
    const char* chosen = std::getenv(kNameVariable);
    if (chosen != nullptr && *chosen == '\0') {
        return nullptr;
    }
    const std::string name = chosen != nullptr ? chosen : "TEST";
    g_name.assign(name.begin(), name.end());
    return g_name.c_str();
}

VORDAL_API CVT_Result CVT_GetTargetVersion(CMN_VERSION_INFO* sources, CMN_VERSION_INFO* destinations, int capacity,
                                           int* count)
{
    if (sources == nullptr || destinations == nullptr) {
        *count = 1;
        return CVT_RESULT_SUCCESS;
    }
    if (capacity < 1) {
        return CVT_RESULT_INSUFFICIENT_BUFFER;
    }
    sources[0] = kSource;
    destinations[0] = kDestination;
    return CVT_RESULT_SUCCESS;
}

VORDAL_API CVT_Result CVT_Convert(const wchar_t* /*dataName*/, const unsigned char* data, uint64_t dataSize,
                                  const CMN_VERSION_INFO* /*from*/, const CMN_VERSION_INFO* /*to*/,
                                  const CVT_EXTRA_INPUT* /*extra*/, int /*extraCount*/, unsigned char* dst,
                                  uint64_t dstSize, uint64_t* size, CMN_VERSION_INFO* /*reached*/,
                                  std::string* /*text*/)
{
    if (const char* fail = std::getenv(kFailVariable)) {
        return static_cast<CVT_Result>(std::atoi(fail));
    }
    const uint64_t needed = dataSize + std::strlen(kSuffix);
    if (dst == nullptr) {
        *size = needed;
        return CVT_RESULT_SUCCESS;
    }
    if (dstSize < needed) {
        return CVT_RESULT_INSUFFICIENT_BUFFER;
    }
    std::memcpy(dst, data, dataSize);
    std::memcpy(dst + dataSize, kSuffix, std::strlen(kSuffix));
    return CVT_RESULT_SUCCESS;
}
