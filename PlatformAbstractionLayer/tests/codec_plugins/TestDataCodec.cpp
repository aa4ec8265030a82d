// A codec plug-in for the tests, registered as "TEST": a four-byte mark
// followed by an LZ4 block made with the LZ4 functions the core library
// exports.
#include <lz4.h>
#include <stdint.h>

#include <cstring>

#include "CommonDefinitions/Export.h"

namespace {
// Listed as single characters so that no terminator is added and sizeof gives 4.
constexpr char kMark[] = {'T', 'S', 'T', 'C'};
constexpr int kMarkSize = sizeof kMark;
}  // namespace

VORDAL_API int64_t GetEncodeBound(int64_t lInputSize, int64_t* lOutputMaxSize)
{
    // The range is tested on the 64-bit value, before the cast could cut it. An input of 100 bytes
    // gives 116 from LZ4 and 120 with the mark; a size out of range gives 0.
    const int bound = lInputSize >= 0 && lInputSize <= LZ4_MAX_INPUT_SIZE ? LZ4_compressBound(static_cast<int>(lInputSize)) : 0;
    *lOutputMaxSize = bound > 0 ? bound + kMarkSize : 0;
    return *lOutputMaxSize;
}

VORDAL_API int64_t Encode(const void* pInput, int nInputSize, void* pOutput, int nOutputBufferSize, int* nOutputResult)
{
    *nOutputResult = 0;
    // Needs room for more than the mark. If the block doesn't fit, LZ4 returns 0 and the result is
    // 0 too, not the 4 bytes already written.
    if (nOutputBufferSize > kMarkSize) {
        char* out = static_cast<char*>(pOutput);
        std::memcpy(out, kMark, kMarkSize);
        const int n = LZ4_compress_fast(static_cast<const char*>(pInput), out + kMarkSize, nInputSize,
                                        nOutputBufferSize - kMarkSize, 1);
        *nOutputResult = n > 0 ? n + kMarkSize : 0;
    }
    return *nOutputResult;
}

VORDAL_API int64_t Decode(const void* pInput, int nInputSize, void* pOutput, int nOutputBufferSize, int* nOutputResult)
{
    const char* in = static_cast<const char*>(pInput);
    *nOutputResult = -1;
    // The size is checked first, so memcmp never reads past a short input. LZ4's negative result
    // for a malformed block is passed on.
    if (nInputSize > kMarkSize && std::memcmp(in, kMark, kMarkSize) == 0) {
        *nOutputResult = LZ4_decompress_safe(in + kMarkSize, static_cast<char*>(pOutput), nInputSize - kMarkSize,
                                             nOutputBufferSize);
    }
    return *nOutputResult;
}
