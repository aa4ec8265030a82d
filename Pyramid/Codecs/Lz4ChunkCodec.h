#pragma once
// LZ4 chunks of filter 32004: an 8-byte big-endian decoded size, a 4-byte
// big-endian block size (client value 0, 1 GiB when it is 0, at most the
// decoded size), then per block a 4-byte big-endian stored size and the LZ4
// block, or the block's bytes as they are when LZ4 does not shrink it.
#include <memory>
#include <vector>

#include "Pyramid/Codecs/ChunkCodec.h"

namespace vordal::pyramid {

std::unique_ptr<ChunkCodec> MakeLz4ChunkCodec(size_t rawBytes, const std::vector<unsigned>& values);

}  // namespace vordal::pyramid
