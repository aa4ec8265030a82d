/*
 * Fits the LZ4 block functions to the codec signatures, keeping no state between calls. Each
 * result goes out twice, through the last parameter and as the return value.
 */
#include "PlatformAbstractionLayer/Lz4Codec.h"

#include <lz4.h>

namespace vordal::lz4codec {
namespace {

constexpr int kRefused = 0;

bool IsCompressibleSize(int64_t size) { return size >= 0 && size <= kMaxInputSize; }

}  // namespace

int64_t GetEncodeBound(int64_t lInputSize, int64_t* lOutputMaxSize)
{
    // The range is checked on the 64-bit value before the cast; 4294967297 would otherwise shrink
    // to 1 and get a tiny bound.
    const int64_t bound = IsCompressibleSize(lInputSize) ? LZ4_compressBound(static_cast<int>(lInputSize)) : kRefused;
    *lOutputMaxSize = bound;
    return bound;
}

int64_t Encode(const void* pInput, int nInputSize, void* pOutput, int nOutputBufferSize, int* nOutputResult)
{
    int written = kRefused;
    // A negative size or capacity never reaches LZ4; written then stays 0.
    if (IsCompressibleSize(nInputSize) && nOutputBufferSize >= 0) {
        written = LZ4_compress_fast(static_cast<const char*>(pInput), static_cast<char*>(pOutput), nInputSize,
                                    nOutputBufferSize, kAcceleration);
    }
    *nOutputResult = written;
    return written;
}

int64_t Decode(const void* pInput, int nInputSize, void* pOutput, int nOutputBufferSize, int* nOutputResult)
{
    const int decoded = LZ4_decompress_safe(static_cast<const char*>(pInput), static_cast<char*>(pOutput),
                                            nInputSize, nOutputBufferSize);
    *nOutputResult = decoded;
    return decoded;
}

}  // namespace vordal::lz4codec
