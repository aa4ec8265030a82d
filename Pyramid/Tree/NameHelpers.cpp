/*
 * Converts names between wide and UTF-8 text and parses group numbers. A failed conversion becomes
 * empty text, whereas a failed parse gives an empty optional, because 0 is a valid number.
 */
#include "Pyramid/Tree/NameHelpers.h"

#include <cstring>
#include <limits>

#include "Pyramid/Hdf5/Hdf5Element.h"
#include "Pyramid/PyramidConstants.h"

namespace vordal::pyramid {

namespace {

constexpr int kDecimalBase = 10;

}  // namespace

std::unique_ptr<char[]> convert_Wstring2charp(const std::wstring& text)
{
    const std::string utf8 = ToHdf5Name(text).value_or(std::string());
    // The extra byte holds the terminator, which the copy below includes.
    auto copy = std::make_unique<char[]>(utf8.size() + 1);
    std::memcpy(copy.get(), utf8.c_str(), utf8.size() + 1);
    return copy;
}

std::wstring convert_charp2wstring(const char* text) { return FromHdf5Name(text).value_or(std::wstring()); }

std::optional<int32_t> GroupNumber(const std::wstring& name, const std::wstring& prefix)
{
    // Only the length of the prefix is used; its text is not compared, so the name must already be
    // known to match. With prefix "L", "L_12" is parsed from index 2.
    const size_t start = prefix.size() + std::wcslen(GroupName_Separator);
    int64_t value = 0;
    for (size_t i = start; i < name.size(); ++i) {
        if (name[i] < L'0' || name[i] > L'9') {
            return std::nullopt;
        }
        value = value * kDecimalBase + (name[i] - L'0');
        // Tested after each digit, so the 64-bit value cannot overflow however long the name is:
        // 2147483647 passes and 2147483648 does not.
        if (value > std::numeric_limits<int32_t>::max()) {
            return std::nullopt;
        }
    }
    return static_cast<int32_t>(value);
}

std::wstring tostr(int64_t value) { return std::to_wstring(value); }

std::wstring tostr(const std::wstring& value) { return value; }

}  // namespace vordal::pyramid
