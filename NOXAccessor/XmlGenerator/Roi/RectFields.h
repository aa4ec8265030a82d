#pragma once
// Fields of a CMN_RECT made from region points, back to the 32-bit values
// of "marker:coordinates": coordinates were stored sign-extended, a size
// beyond the 32-bit range is clamped.
#include <algorithm>
#include <cstdint>
#include <limits>

namespace vordal::xmlgen {

inline int32_t RectCoordinateToInt32(uint64_t value) { return static_cast<int32_t>(static_cast<int64_t>(value)); }

inline int32_t RectSizeToInt32(uint64_t value)
{
    return static_cast<int32_t>(std::min<uint64_t>(value, std::numeric_limits<int32_t>::max()));
}

}  // namespace vordal::xmlgen
