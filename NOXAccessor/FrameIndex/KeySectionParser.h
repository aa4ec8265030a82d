#pragma once
// Byte-level parsers of the key sections of a metainfo block. Every count
// and length is checked against the bytes left in the body: a body that
// runs short, a negative count or length, or a name that is not UTF-8 makes
// the whole body fail.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vordal::nox {

struct KeyRange {
    int32_t unit = 0;
    std::wstring firstKey;
    std::wstring lastKey;
};

// int32 count, then per entry an int32 name length, the UTF-8 name and an
// int32 value.
bool ParseNameValueSection(const uint8_t* body, size_t size, std::vector<std::pair<std::wstring, int32_t>>& entries);
// int32 count, then per entry an int32 unit number and two sized UTF-8 keys.
bool ParseUnitRangeSection(const uint8_t* body, size_t size, std::vector<KeyRange>& entries);

}  // namespace vordal::nox
