#pragma once
// The one budget of decoded chunks for the whole process. Every chunk
// cache counts the decoded chunks it keeps here; a cache that takes the
// total over the budget drops the least recently used decoded chunks of
// any cache, so that many open files share it. The budget also keeps the
// spare chunk buffers and the scratch the caches share, and gives them back
// to the system when the last cache goes; spare buffers and the scratch of
// loaded chunks count against the budget too. Used only under the HDF5
// lock.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Pyramid/Tree/ChunkBuffer.h"

namespace vordal::pyramid {

class ChunkCache;

// Bytes of decoded chunks that the caches of the process keep together.
constexpr size_t kDecodedChunkBudget = size_t{64} << 20;

class ChunkBudget {
public:
    explicit ChunkBudget(size_t limit);
    ChunkBudget(const ChunkBudget&) = delete;
    ChunkBudget& operator=(const ChunkBudget&) = delete;

    // The process's budget of kDecodedChunkBudget bytes.
    static ChunkBudget& Process();

    // Bytes of decoded chunks.
    size_t bytes() const { return bytes_; }
    // Decoded chunks, spare buffers and the scratch of loaded chunks
    // together take more than the limit.
    bool over() const { return bytes_ + spareBytes_ + loaded_.capacity() > limit_; }
    // Decoded chunks and the scratch leave room for more bytes of chunks
    // (spare buffers aside: a chunk dropped for room lends its buffer).
    bool roomFor(size_t more) const { return bytes_ + loaded_.capacity() + more <= limit_; }
    // Frees the oldest spare buffer; false when there is none.
    bool dropSpare();
    void add(size_t bytes) { bytes_ += bytes; }
    void remove(size_t bytes) { bytes_ -= bytes; }
    // A use time that orders the uses of every cache.
    uint64_t tick() { return ++clock_; }

    void join(ChunkCache& cache);
    // The last cache to leave gives the spare buffers and scratch back.
    void leave(ChunkCache& cache);
    const std::vector<ChunkCache*>& caches() const { return caches_; }

    // A spare buffer of exactly size bytes, else a new one; null when
    // memory runs out.
    ChunkBytes take(size_t size);
    // Kept as a spare (the oldest spare goes when there are enough).
    void giveBack(ChunkBytes bytes, size_t size);

    // Stored (encoded) chunks as they are loaded and as they are encoded.
    ScratchBytes& loaded() { return loaded_; }
    std::vector<uint8_t>& stored() { return stored_; }

private:
    struct Spare {
        ChunkBytes bytes;
        size_t size = 0;
    };

    const size_t limit_;
    size_t bytes_ = 0;
    size_t spareBytes_ = 0;
    uint64_t clock_ = 0;
    std::vector<ChunkCache*> caches_;
    std::vector<Spare> spare_;
    ScratchBytes loaded_;
    std::vector<uint8_t> stored_;
};

}  // namespace vordal::pyramid
