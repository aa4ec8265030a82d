/*
 * Reads and writes the lowest count bytes of an unsigned integer, highest byte first, so the bytes
 * 01 02 read as 258.
 */
#pragma once
// Big-endian integers inside encoded chunks.
#include <cstdint>

namespace vordal::pyramid {

inline uint64_t ReadBigEndian(const uint8_t* bytes, int count)
{
    uint64_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

inline void WriteBigEndian(uint64_t value, uint8_t* bytes, int count)
{
    for (int i = count - 1; i >= 0; --i) {
        bytes[i] = static_cast<uint8_t>(value & 0xFF);
        value >>= 8;
    }
}

}  // namespace vordal::pyramid
