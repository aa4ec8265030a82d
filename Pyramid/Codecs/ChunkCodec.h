#pragma once
// Codecs of stored chunks. HDF5's own filter pipeline trusts what a stored
// chunk decodes to (a short result makes it read and write past its
// buffers), so every chunk of a pixel dataset is encoded and decoded here,
// with its size checked against the chunk, and moved with direct chunk I/O.
// Codecs hold no HDF5 handle: run them outside the HDF5 lock.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace vordal::pyramid {

// Largest chunk HDF5 stores (its chunk sizes are 32-bit).
constexpr uint64_t kMaxChunkBytes = UINT32_MAX;

// The shape of one chunk: dimensions in dataset order [y, x, z, samples]
// and the bytes of one element.
struct ChunkShape {
    uint64_t dims[4] = {0, 0, 0, 0};
    size_t elementBytes = 0;

    // Bytes of one decoded chunk; 0 when it is empty or above kMaxChunkBytes.
    size_t RawBytes() const;
};

class ChunkCodec {
public:
    explicit ChunkCodec(size_t rawBytes) : rawBytes_(rawBytes) {}
    virtual ~ChunkCodec() = default;
    ChunkCodec(const ChunkCodec&) = delete;
    ChunkCodec& operator=(const ChunkCodec&) = delete;

    // Bytes of one decoded chunk.
    size_t rawBytes() const { return rawBytes_; }
    // Encodes rawBytes() bytes at raw into stored; false on failure.
    virtual bool encode(const uint8_t* raw, std::vector<uint8_t>& stored) const = 0;
    // Decodes a stored chunk into rawBytes() bytes at raw; false unless it
    // decodes to exactly that many bytes.
    virtual bool decode(const uint8_t* stored, size_t storedSize, uint8_t* raw) const = 0;

private:
    size_t rawBytes_;
};

// Chunks stored as they are.
std::unique_ptr<ChunkCodec> MakePlainCodec(const ChunkShape& shape);
// The codec of one filter with its client values for chunks of shape: no
// filter (filter 0), deflate (1), LZ4 (32004) or JPEG (32020, only when the
// values describe this chunk). Null for any other filter, values that do
// not fit, or a chunk size of 0 or above kMaxChunkBytes.
std::unique_ptr<ChunkCodec> MakeChunkCodec(int filter, const std::vector<unsigned>& values, const ChunkShape& shape);

}  // namespace vordal::pyramid
