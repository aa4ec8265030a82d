#pragma once
// The built-in "LZ4" data codec: raw LZ4 blocks with no frame and no stored
// sizes; the decoder is told the capacity of its output. The signatures are
// those of the codec entry points (PAL_FN_GET_ENCODE_BOUND, PAL_FN_ENCODE,
// PAL_FN_DECODE). The codec keeps no state.
#include <lz4.h>

#include <cstdint>

namespace vordal::lz4codec {

// The name the codec is registered under.
constexpr wchar_t kName[] = L"LZ4";
// The largest input LZ4 encodes in one piece.
constexpr int64_t kMaxInputSize = LZ4_MAX_INPUT_SIZE;

// Higher than LZ4's default of 1: faster, with less compression.
constexpr int kAcceleration = 17;

// Worst-case encoded size, stored and returned; 0 for sizes LZ4 cannot take
// (negative or above LZ4_MAX_INPUT_SIZE), never a bound of a truncated size.
int64_t GetEncodeBound(int64_t lInputSize, int64_t* lOutputMaxSize);
// Encoded size, stored and returned; 0 when the output is too small or the
// input too large.
int64_t Encode(const void* pInput, int nInputSize, void* pOutput, int nOutputBufferSize, int* nOutputResult);
// Decoded size, stored and returned; negative for malformed input or an
// output too small for the block.
int64_t Decode(const void* pInput, int nInputSize, void* pOutput, int nOutputBufferSize, int* nOutputResult);

}  // namespace vordal::lz4codec
