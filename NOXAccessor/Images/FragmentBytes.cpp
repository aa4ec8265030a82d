/*
 * Reads the plain byte count from an image-header body and decodes coded fragment data into a
 * buffer of the caller. Both functions check stored values before converting them between signed
 * and unsigned types, and write their output argument only on success.
 */
#include "NOXAccessor/Images/FragmentBytes.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "PlatformAbstractionLayer/PAL_DataCodec.h"

namespace {

constexpr size_t kPlainSizeOffset = sizeof(int32_t);
constexpr size_t kHeaderMinimumSize = 2 * sizeof(int32_t);

}  // namespace

AC_Result PlainSizeOfHeader(const uint8_t* body, size_t size, uint64_t& plain)
{
    if (body == nullptr || size < kHeaderMinimumSize) {
        return AC_RESULT_FILE_CORRUPT;
    }
    int32_t value = 0;
    // Copied rather than read through a cast pointer, because the body need not be aligned for an
    // int32.
    std::memcpy(&value, body + kPlainSizeOffset, sizeof value);
    // Cast to uint64_t, a count of -1 would become 18446744073709551615.
    if (value < 0) {
        return AC_RESULT_FILE_CORRUPT;
    }
    plain = static_cast<uint64_t>(value);
    return AC_RESULT_SUCCESS;
}

AC_Result DecodeFragment(const wchar_t* codec, const uint8_t* stored, size_t storedSize, uint8_t* out,
                         size_t capacity, uint64_t& length)
{
    constexpr size_t kCodecLimit = static_cast<size_t>(std::numeric_limits<int>::max());
    // The codec takes int lengths; a larger size would not survive the cast.
    if (storedSize > kCodecLimit) {
        return AC_RESULT_FILE_CORRUPT;
    }
    int decoded = 0;
    // Capacity is clamped, not refused: a larger buffer is usable up to the int limit.
    if (PAL_Decode(codec, stored, static_cast<int>(storedSize), out, static_cast<int>(std::min(capacity, kCodecLimit)),
                   &decoded) != PAL_RESULT_SUCCESS ||
        decoded < 0 || static_cast<size_t>(decoded) > capacity) {
        return AC_RESULT_FAILURE;
    }
    length = static_cast<uint64_t>(decoded);
    return AC_RESULT_SUCCESS;
}
