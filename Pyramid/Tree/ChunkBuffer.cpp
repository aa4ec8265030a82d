#include "Pyramid/Tree/ChunkBuffer.h"

#include <sys/mman.h>

#include <cstdlib>

namespace vordal::pyramid {

namespace {

constexpr size_t kHugePageBytes = size_t{2} << 20;

}  // namespace

void FreeChunkBytes::operator()(uint8_t* bytes) const { std::free(bytes); }

ChunkBytes AllocateChunkBytes(size_t size)
{
    if (size < kHugePageBytes) {
        return ChunkBytes(static_cast<uint8_t*>(std::malloc(size)));
    }
    void* bytes = nullptr;
    if (posix_memalign(&bytes, kHugePageBytes, size) != 0) {
        return nullptr;
    }
#ifdef MADV_HUGEPAGE
    // Only a hint: without huge pages the buffer works all the same.
    madvise(bytes, size / kHugePageBytes * kHugePageBytes, MADV_HUGEPAGE);
#endif
    return ChunkBytes(static_cast<uint8_t*>(bytes));
}

uint8_t* ScratchBytes::Reserve(size_t size)
{
    if (size > capacity_) {
        bytes_.reset();
        capacity_ = 0;
        bytes_ = AllocateChunkBytes(size);
        if (!bytes_) {
            return nullptr;
        }
        capacity_ = size;
    }
    return bytes_.get();
}

}  // namespace vordal::pyramid
