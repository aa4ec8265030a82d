#pragma once
// Deflate chunks (HDF5 filter 1): one zlib stream per chunk; client value 0
// is the compression level.
#include <memory>
#include <vector>

#include "Pyramid/Codecs/ChunkCodec.h"

namespace vordal::pyramid {

std::unique_ptr<ChunkCodec> MakeDeflateChunkCodec(size_t rawBytes, const std::vector<unsigned>& values);

}  // namespace vordal::pyramid
