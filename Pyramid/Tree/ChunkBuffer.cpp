#include "Pyramid/Tree/ChunkBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>

namespace vordal::pyramid {

namespace {

// From this size on a buffer is mapped (malloc's own default threshold,
// which malloc raises as buffers come and go, keeping them).
constexpr size_t kMappedBytes = size_t{128} << 10;
constexpr size_t kHugePageBytes = size_t{2} << 20;

size_t RoundUp(size_t size, size_t unit) { return (size + unit - 1) / unit * unit; }

// A mapping of size bytes (a whole number of huge pages) that starts on a
// huge page.
uint8_t* MapHugeAligned(size_t size)
{
    const size_t padded = size + kHugePageBytes;
    void* mapped = mmap(nullptr, padded, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        return nullptr;
    }
    auto* const start = static_cast<uint8_t*>(mapped);
    const uintptr_t address = reinterpret_cast<uintptr_t>(start);
    auto* const aligned = start + (RoundUp(address, kHugePageBytes) - address);
    // Only the aligned part is kept.
    if (aligned != start) {
        munmap(start, static_cast<size_t>(aligned - start));
    }
    const size_t tail = padded - static_cast<size_t>(aligned - start) - size;
    if (tail != 0) {
        munmap(aligned + size, tail);
    }
#ifdef MADV_HUGEPAGE
    // Only a hint: without huge pages the buffer works all the same.
    madvise(aligned, size, MADV_HUGEPAGE);
#endif
    return aligned;
}

}  // namespace

void FreeChunkBytes::operator()(uint8_t* bytes) const
{
    if (mapped != 0) {
        munmap(bytes, mapped);
    } else {
        std::free(bytes);
    }
}

ChunkBytes AllocateChunkBytes(size_t size)
{
    if (size < kMappedBytes) {
        return ChunkBytes(static_cast<uint8_t*>(std::malloc(size)));
    }
    if (size < kHugePageBytes) {
        const size_t mapped = RoundUp(size, static_cast<size_t>(sysconf(_SC_PAGESIZE)));
        void* bytes = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return bytes == MAP_FAILED ? ChunkBytes() : ChunkBytes(static_cast<uint8_t*>(bytes), FreeChunkBytes{mapped});
    }
    const size_t mapped = RoundUp(size, kHugePageBytes);
    uint8_t* bytes = MapHugeAligned(mapped);
    return bytes == nullptr ? ChunkBytes() : ChunkBytes(bytes, FreeChunkBytes{mapped});
}

uint8_t* ScratchBytes::Reserve(size_t size)
{
    if (size > capacity_) {
        Release();
        bytes_ = AllocateChunkBytes(size);
        if (!bytes_) {
            return nullptr;
        }
        capacity_ = size;
    }
    return bytes_.get();
}

void ScratchBytes::Release()
{
    bytes_.reset();
    capacity_ = 0;
}

}  // namespace vordal::pyramid
