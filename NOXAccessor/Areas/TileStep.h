#pragma once
// The layout of the tiles of a multi-area group.
#include <cmath>
#include <cstdint>
#include <limits>

// How far one tile lies from the next along a side: the tile's size less
// its overlap (size x ratio, truncated) and one pixel. False when that is
// not a positive distance a 32-bit position holds: an overlap of a whole
// tile or more leaves the group no layout to give, and neither its tiles'
// positions nor its whole size are made up.
inline bool TileStep(int64_t size, double ratio, int64_t& step)
{
    const double distance = static_cast<double>(size) - std::trunc(static_cast<double>(size) * ratio) - 1;
    if (!(distance > 0 && distance <= std::numeric_limits<int32_t>::max())) {
        return false;
    }
    step = static_cast<int64_t>(distance);
    return true;
}
