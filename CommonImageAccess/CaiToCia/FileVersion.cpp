/*
 * Cuts the version text at its dots, splits a last part that holds " build " in two, and assigns
 * the numbers from the last part backwards.
 */
#include "CommonImageAccess/CaiToCia/FileVersion.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/PluginHelpers.h"

namespace {

constexpr char kBuild[] = " build ";
constexpr size_t kMostParts = 4;
constexpr int kDecimal = 10;

int32_t PartValue(const std::string& part)
{
    // Checked first because strtoull itself would accept leading blanks or a sign.
    VORDAL_ASSERT(IsPositiveInteger(part));
    const unsigned long long value = std::strtoull(part.c_str(), nullptr, kDecimal);
    // An overflowing number comes back as the largest unsigned long long, so it fails here too.
    VORDAL_ASSERT(value <= static_cast<unsigned long long>(std::numeric_limits<int32_t>::max()));
    return static_cast<int32_t>(value);
}

}  // namespace

CMN_VERSION_INFO ParseFileVersion(const std::string& text)
{
    std::vector<std::string> parts = Split(text, ".");
    if (Contains(parts.back(), kBuild)) {
        const std::vector<std::string> build = Split(parts.back(), kBuild);
        VORDAL_ASSERT(build.size() == 2);
        parts.back() = build[0];
        parts.push_back(build[1]);
    }
    VORDAL_ASSERT(parts.size() <= kMostParts);
    CMN_VERSION_INFO version{};
    // From the last part back.
    int32_t* const fields[kMostParts] = {&version.product.unMinor, &version.product.unMajor, &version.base.unMinor,
                                         &version.base.unMajor};
    // "1.2.3 build 4" puts 4 in product.unMinor first and 1 in base.unMajor last; "7" sets
    // product.unMinor alone.
    for (size_t i = 0; i < parts.size(); ++i) {
        *fields[i] = PartValue(parts[parts.size() - 1 - i]);
    }
    return version;
}
