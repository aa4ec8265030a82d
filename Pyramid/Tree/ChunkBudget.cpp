/*
 * Keeps count of decoded chunk bytes against a limit and recycles buffers between the caches that
 * joined. giveBack parks a buffer and take hands it out again when the size matches. Nothing here
 * evicts decoded chunks: over and roomFor only answer, and the counts are right only if callers
 * pair add with remove.
 */
#include "Pyramid/Tree/ChunkBudget.h"

#include <algorithm>
#include <new>
#include <utility>

namespace vordal::pyramid {

namespace {

// Chunk buffers kept for reuse once their chunk is stored or dropped.
constexpr size_t kSpareBuffers = 2;

}  // namespace

ChunkBudget::ChunkBudget(size_t limit) : limit_(limit) {}

ChunkBudget& ChunkBudget::Process()
{
    // Never destroyed: caches of handles still open at exit leave it then.
    alignas(ChunkBudget) static unsigned char storage[sizeof(ChunkBudget)];
    static ChunkBudget* const budget = ::new (storage) ChunkBudget(kDecodedChunkBudget);
    return *budget;
}

void ChunkBudget::join(ChunkCache& cache) { caches_.push_back(&cache); }

void ChunkBudget::leave(ChunkCache& cache)
{
    caches_.erase(std::remove(caches_.begin(), caches_.end(), &cache), caches_.end());
    if (caches_.empty()) {
        spare_.clear();
        spareBytes_ = 0;
        loaded_.Release();
        // Swapping with an empty vector frees the memory, which clear would keep as capacity.
        std::vector<uint8_t>().swap(stored_);
    }
}

ChunkBytes ChunkBudget::take(size_t size)
{
    const auto spare =
        std::find_if(spare_.begin(), spare_.end(), [&](const Spare& candidate) { return candidate.size == size; });
    if (spare != spare_.end()) {
        // A reused buffer still holds its old contents. It leaves the spare count here, and take
        // does not add it to bytes_.
        ChunkBytes bytes = std::move(spare->bytes);
        spareBytes_ -= spare->size;
        spare_.erase(spare);
        return bytes;
    }
    return AllocateChunkBytes(size);
}

void ChunkBudget::giveBack(ChunkBytes bytes, size_t size)
{
    if (!bytes) {
        return;
    }
    // With two spares held, a third pushes out the one at the front, which is the oldest.
    if (spare_.size() == kSpareBuffers) {
        dropSpare();
    }
    spareBytes_ += size;
    spare_.push_back({std::move(bytes), size});
}

bool ChunkBudget::dropSpare()
{
    if (spare_.empty()) {
        return false;
    }
    spareBytes_ -= spare_.front().size;
    spare_.erase(spare_.begin());
    return true;
}

}  // namespace vordal::pyramid
