/*
 * Writes a conversion step into a stylesheet name and reads it back. Both directions use the same
 * order of eight numbers: base major and minor, then product major and minor, first for the source
 * and then for the destination.
 */
#include "DataConverter/StylesheetName.h"

#include <climits>
#include <cstdint>
#include <cwchar>
#include <vector>

namespace vordal::cvt {

namespace {

constexpr wchar_t kStepMarker[] = L"_s";
constexpr size_t kNumbersPerVersion = 4;

// The decimal number at the start of a field, as atoi reads it, held to the
// 32-bit range; no digits read as 0.
int32_t LeadingNumber(const std::wstring& field)
{
    // Parsing stops at the first character that is no digit, so a last field of "8.xsl" reads as
    // 8. A sign is accepted, so a version part of -1 survives the round trip.
    const long value = std::wcstol(field.c_str(), nullptr, 10);
    // Where long has 64 bits, 3000000000 arrives here intact and is held to 2147483647.
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

CMN_VERSION_INFO VersionOf(const std::vector<int32_t>& numbers, size_t first)
{
    CMN_VERSION_INFO v{};
    v.base.unMajor = numbers[first];
    v.base.unMinor = numbers[first + 1];
    v.product.unMajor = numbers[first + 2];
    v.product.unMinor = numbers[first + 3];
    return v;
}

}  // namespace

std::wstring StylesheetName(const std::wstring& section, const CMN_VERSION_INFO& from, const CMN_VERSION_INFO& to)
{
    return section + L"_s" + std::to_wstring(from.base.unMajor) + L"_" + std::to_wstring(from.base.unMinor) + L"_" +
           std::to_wstring(from.product.unMajor) + L"_" + std::to_wstring(from.product.unMinor) + L"_d" +
           std::to_wstring(to.base.unMajor) + L"_" + std::to_wstring(to.base.unMinor) + L"_" +
           std::to_wstring(to.product.unMajor) + L"_" + std::to_wstring(to.product.unMinor) + L".xsl";
}

std::optional<CVT_VERSION_PAIR> StepOfStylesheetName(const std::wstring& name)
{
    // The first "_s" in the name counts, even one inside the section name.
    const size_t marker = name.find(kStepMarker);
    if (marker == std::wstring::npos) {
        return std::nullopt;
    }
    std::vector<int32_t> numbers;
    size_t start = marker + std::wcslen(kStepMarker);
    while (numbers.size() < 2 * kNumbersPerVersion) {
        const size_t end = name.find(L'_', start);
        std::wstring field = name.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        // The destination's first field carries its "d" marker.
        if (field.find(L'd') != std::wstring::npos) {
            // Drops the first character, so "d5" becomes "5"; without this the field would read as
            // 0.
            field.erase(0, 1);
        }
        numbers.push_back(LeadingNumber(field));
        if (end == std::wstring::npos) {
            break;
        }
        start = end + 1;
    }
    // "A_s1_2.xsl" yields only 1 and 2 and stands for no step.
    if (numbers.size() < 2 * kNumbersPerVersion) {
        return std::nullopt;
    }
    return CVT_VERSION_PAIR(VersionOf(numbers, 0), VersionOf(numbers, kNumbersPerVersion));
}

}  // namespace vordal::cvt
