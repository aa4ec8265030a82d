#pragma once
// Memory for a whole chunk, left as it comes from the allocator: every
// byte is written before it is read. Large buffers are mapped from the
// kernel and unmapped when freed, so that their memory goes back to the
// system at once rather than staying with malloc; the largest also ask for
// huge pages, so that the first write of a fresh buffer takes a few page
// faults instead of one per small page.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace vordal::pyramid {

struct FreeChunkBytes {
    size_t mapped = 0;  // bytes mapped; 0 for memory from malloc

    void operator()(uint8_t* bytes) const;
};

using ChunkBytes = std::unique_ptr<uint8_t[], FreeChunkBytes>;

// Null when memory runs out.
ChunkBytes AllocateChunkBytes(size_t size);

// Scratch that grows to the largest size asked for; what it held is lost
// when it grows.
class ScratchBytes {
public:
    // Room for size bytes; null when memory runs out.
    uint8_t* Reserve(size_t size);
    // Gives the memory back.
    void Release();
    size_t capacity() const { return capacity_; }

private:
    ChunkBytes bytes_;
    size_t capacity_ = 0;
};

}  // namespace vordal::pyramid
