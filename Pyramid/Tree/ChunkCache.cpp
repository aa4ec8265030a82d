/*
 * Serves rectangle reads and writes from chunks held in memory. A write copies each partial chunk
 * into a pending buffer and marks the elements in a bitmap; once those inside the extent are all
 * marked, the chunk is encoded and stored. A part that is a whole chunk is stored at once. A chunk
 * is never pending and decoded at the same time: writing drops the decoded copy, and reading
 * stores the pending tiles first. The HDF5 lock, held throughout each call, also guards what the
 * caches share through the budget: scratch, spare buffers, use ticks and the list of caches.
 */
#include "Pyramid/Tree/ChunkCache.h"

#include <algorithm>
#include <cstring>

#include "Pyramid/Codecs/ChunkCodec.h"
#include "Pyramid/Hdf5/Hdf5Lock.h"
#include "Pyramid/Tree/BoxCopy.h"
#include "Pyramid/Tree/ChunkBuffer.h"
#include "Pyramid/Tree/ChunkWalk.h"
#include "Pyramid/Tree/ChunkedIo.h"
#include "Pyramid/Tree/IntensityDataset.h"

namespace vordal::pyramid {

namespace {

constexpr size_t kBitsPerWord = 64;
// Rounds up, so 65 bits take 2 words.
size_t Words(size_t bits) { return (bits + kBitsPerWord - 1) / kBitsPerWord; }

// first + length must not pass 64. A full word is a case of its own, since shifting a 64-bit value
// by 64 is undefined. RunMask(3, 2) is 0b11 << 3, or 24.
uint64_t RunMask(size_t first, size_t length)
{
    return length == kBitsPerWord ? ~uint64_t{0} : ((uint64_t{1} << length) - 1) << first;
}

// Sets bits [first, first + length); the number that were clear.
size_t SetBits(std::vector<uint64_t>& bits, size_t first, size_t length)
{
    size_t added = 0;
    while (length > 0) {
        const size_t word = first / kBitsPerWord;
        const size_t bit = first % kBitsPerWord;
        // A run is split at word boundaries: bits 60 to 69 take 4 bits of word 0, then 6 bits of
        // word 1.
        const size_t run = std::min(length, kBitsPerWord - bit);
        const uint64_t mask = RunMask(bit, run);
        // Counted before the bits are set, as afterwards none would look new.
        added += static_cast<size_t>(__builtin_popcountll(mask & ~bits[word]));
        bits[word] |= mask;
        first += run;
        length -= run;
    }
    return added;
}

// Marks the elements of box at start in an array of dims; the number newly
// marked.
size_t MarkBox(std::vector<uint64_t>& bits, const hsize_t* dims, const hsize_t* start, const hsize_t* box)
{
    // Inner dimensions the box fills merge into one run.
    int outer = kDatasetRank - 1;
    // For a chunk of {256, 256, 1, 1}, a box of {100, 256, 1, 1} merges into a single run of 25600
    // elements, while {100, 50, 1, 1} gives 100 runs of 50. The dimension that stops the merging
    // still belongs to the run.
    hsize_t run = box[outer];
    while (outer > 0 && box[outer] == dims[outer]) {
        --outer;
        run *= box[outer];
    }
    size_t added = 0;
    hsize_t index[kDatasetRank] = {0, 0, 0, 0};
    for (;;) {
        hsize_t offset = 0;
        for (int d = 0; d < kDatasetRank; ++d) {
            offset = offset * dims[d] + start[d] + index[d];
        }
        added += SetBits(bits, static_cast<size_t>(offset), static_cast<size_t>(run));
        // Steps the dimensions outside the run like an odometer. When everything merged down to
        // dimension 0, d starts at -1 and the first run is also the last.
        int d = outer - 1;
        while (d >= 0 && ++index[d] == box[d]) {
            index[d] = 0;
            --d;
        }
        if (d < 0) {
            return added;
        }
    }
}

// Copies the marked elements from one chunk to another.
void CopyMarked(const std::vector<uint64_t>& bits, const uint8_t* from, uint8_t* to, size_t elementBytes)
{
    for (size_t word = 0; word < bits.size(); ++word) {
        uint64_t left = bits[word];
        while (left != 0) {
            const size_t first = static_cast<size_t>(__builtin_ctzll(left));
            const uint64_t shifted = left >> first;
            // Finds how many set bits follow first without a gap: 0b01110000 gives first 4 and
            // length 3. A run reaching the top of the word is told apart because for a full word
            // ~shifted would be 0, for which __builtin_ctzll is undefined.
            const size_t length = shifted == (~uint64_t{0} >> first) ? kBitsPerWord - first
                                                                     : static_cast<size_t>(__builtin_ctzll(~shifted));
            const size_t element = word * kBitsPerWord + first;
            std::memcpy(to + element * elementBytes, from + element * elementBytes, length * elementBytes);
            left &= ~RunMask(first, length);
        }
    }
}

// Elements of the chunk at origin that lie inside the extent.
uint64_t ElementsInExtent(const DatasetLayout& layout, const hsize_t* origin)
{
    uint64_t elements = 1;
    for (int d = 0; d < kDatasetRank; ++d) {
        // With chunks of 256 in a dimension of 600, the chunk at 512 counts 88. origin must lie
        // inside the extent: the subtraction is unsigned and would wrap past it.
        elements *= std::min(layout.chunk[d], layout.dims[d] - origin[d]);
    }
    return elements;
}

uint64_t BoxElements(const hsize_t* box)
{
    uint64_t elements = 1;
    for (int d = 0; d < kDatasetRank; ++d) {
        elements *= box[d];
    }
    return elements;
}

}  // namespace

ChunkCache::Origin ChunkCache::OriginOf(const hsize_t* origin)
{
    Origin key;
    std::copy(origin, origin + kDatasetRank, key.begin());
    return key;
}

// A chunk's bytes, left as they come from the allocator.
struct ChunkCache::Buffer {
    ChunkBytes bytes;
    // Stays 0 when no memory was had, so that byte counts add up from it directly.
    size_t size = 0;
};

// A chunk being gathered from tiles. Only elements whose bit is set in covered hold written data;
// the rest of raw may be left over from an earlier use of the buffer.
struct ChunkCache::Pending {
    Buffer raw;
    std::vector<uint64_t> covered;  // one bit per element of the chunk
    // Equals the number of bits set in covered, kept apart so that completeness is one comparison
    // rather than a scan.
    uint64_t coveredCount = 0;
    uint64_t lastUse = 0;

    // For a chunk of 512 x 512 two-byte elements this is 524288 + 32768 = 557056 bytes.
    size_t Bytes() const { return raw.size + covered.size() * sizeof(uint64_t); }
};

struct ChunkCache::Decoded {
    Buffer raw;
    uint64_t lastUse = 0;
    // Elements copied out, counted again when read again: once they reach
    // the chunk's, a walk over the dataset has most likely moved on.
    uint64_t elementsRead = 0;
    uint64_t elementsInExtent = 0;

    // Four reads of different 128 x 128 tiles read out a chunk of 65536 elements, but so do four
    // reads of the same tile. This only guides which chunk to drop; a wrong guess costs another
    // decode.
    bool ReadOut() const { return elementsRead >= elementsInExtent; }
};

// What is known of one open dataset. The layout is read once, at opening, so a dataset about to
// change shape has to leave the cache through forgetDataset first.
struct ChunkCache::Dataset {
    Hdf5Dataset handle;
    DatasetLayout layout;
    std::unique_ptr<ChunkCodec> codec;
    std::map<Origin, Pending> pending;
    std::map<Origin, Decoded> decoded;
};

ChunkCache::ChunkCache(size_t pendingLimit, size_t decodedLimit, ChunkBudget& budget)
    : pendingLimit_(pendingLimit), decodedLimit_(decodedLimit), budget_(budget)
{
    // Other caches of the budget walk its list of caches under this same lock.
    const Hdf5Lock lock;
    budget_.join(*this);
}

ChunkCache::~ChunkCache()
{
    const Hdf5Lock lock;
    // Only decoded chunks count against the budget, so pending ones need no removal here. The
    // datasets are cleared explicitly so that their handles go while the lock is still held;
    // members would otherwise be destroyed after it is released.
    budget_.remove(decodedBytes_);
    datasets_.clear();
    budget_.leave(*this);
}

// Finds the dataset by path, or opens it on first use. Null means the cache cannot serve it, which
// read and write pass on as an empty optional. Only usable datasets are remembered, so a refused
// one is tried again at the next call.
ChunkCache::Dataset* ChunkCache::datasetOf(const DatasetBase& object)
{
    const auto found = datasets_.find(object.getObjectPath());
    if (found != datasets_.end()) {
        return found->second.get();
    }
    auto dataset = std::make_unique<Dataset>();
    if (dataset->handle.openDataset(object.getRootId(), object.getObjectPath()) < 0) {
        return nullptr;
    }
    std::optional<DatasetLayout> layout = ReadDatasetLayout(dataset->handle);
    if (!layout || !layout->chunked) {
        return nullptr;
    }
    dataset->layout = std::move(*layout);
    dataset->codec = PipelineCodec(dataset->layout);
    if (!dataset->codec) {
        return nullptr;
    }
    return datasets_.emplace(object.getObjectPath(), std::move(dataset)).first->second.get();
}

std::optional<int> ChunkCache::read(const DatasetBase& object, const hsize_t* offset, const hsize_t* count,
                                    uint8_t* buffer)
{
    const Hdf5Lock lock;
    Dataset* dataset = datasetOf(object);
    if (dataset == nullptr) {
        return std::nullopt;
    }
    const DatasetLayout& layout = dataset->layout;
    size_t bytes = 0;
    if (buffer == nullptr || !RectangleFits(layout, offset, count, &bytes)) {
        return -1;
    }
    const bool done = ForEachChunk(layout, offset, count, [&](const ChunkPart& part) {
        const Origin origin = OriginOf(part.origin);
        // The newest tiles exist only in the pending chunk, so they must be stored before anything
        // is decoded. Storing with keepDecoded leaves the merged bytes as the decoded copy, which
        // decodedChunk then finds without reading the file.
        if (dataset->pending.count(origin) != 0 && !storePending(*dataset, origin, true)) {
            return false;
        }
        Decoded* decoded = decodedChunk(*dataset, origin);
        if (decoded == nullptr) {
            return false;
        }
        CopyBox(decoded->raw.bytes.get(), layout.chunk, part.inChunk, buffer, count, part.inRectangle, part.box,
                layout.elementBytes);
        decoded->elementsRead += BoxElements(part.box);
        return true;
    });
    // After a failure the buffer may already hold the parts of earlier chunks.
    return done ? 0 : -1;
}

std::optional<int> ChunkCache::write(const DatasetBase& object, const hsize_t* offset, const hsize_t* count,
                                     const uint8_t* buffer)
{
    const Hdf5Lock lock;
    Dataset* dataset = datasetOf(object);
    if (dataset == nullptr) {
        return std::nullopt;
    }
    size_t bytes = 0;
    if (buffer == nullptr || !RectangleFits(dataset->layout, offset, count, &bytes)) {
        return -1;
    }
    const bool done = ForEachChunk(dataset->layout, offset, count,
                                   [&](const ChunkPart& part) { return writePart(*dataset, part, count, buffer); });
    // The walk stops at the first part that fails; parts before it stay stored or pending.
    return done ? 0 : -1;
}

bool ChunkCache::writePart(Dataset& dataset, const ChunkPart& part, const hsize_t* count, const uint8_t* buffer)
{
    const DatasetLayout& layout = dataset.layout;
    const Origin origin = OriginOf(part.origin);
    const size_t rawBytes = dataset.codec->rawBytes();
    const uint64_t inExtent = ElementsInExtent(layout, part.origin);
    // Elements past the extent are stored as zeros.
    const bool edge = inExtent != BoxElements(layout.chunk);
    // The decoded copy would be out of date after this write.
    dropDecoded(dataset, origin);
    // The new data replaces every element inside the extent, so older pending tiles have nothing
    // left to add and no merge with the stored chunk is needed.
    if (part.wholeChunk) {
        dropPending(dataset, origin);
        Buffer raw = takeBuffer(rawBytes);
        if (!raw.bytes) {
            return false;
        }
        // Buffers are reused, so without this the elements past the extent would carry bytes of
        // some other chunk into the file.
        if (edge) {
            std::memset(raw.bytes.get(), 0, rawBytes);
        }
        CopyBox(buffer, count, part.inRectangle, raw.bytes.get(), layout.chunk, part.inChunk, part.box,
                layout.elementBytes);
        const bool stored = store(dataset, origin, raw.bytes.get());
        lostChunks_ = lostChunks_ || !stored;
        giveBack(std::move(raw));
        return stored;
    }
    auto found = dataset.pending.find(origin);
    if (found == dataset.pending.end()) {
        Pending pending;
        pending.raw = takeBuffer(rawBytes);
        if (!pending.raw.bytes) {
            return false;
        }
        if (edge) {
            std::memset(pending.raw.bytes.get(), 0, rawBytes);
        }
        // One bit for each element of the full chunk, even at an edge, because MarkBox computes
        // offsets from the chunk's dimensions.
        pending.covered.assign(Words(static_cast<size_t>(BoxElements(layout.chunk))), 0);
        // Counted before the move into the map, which empties covered.
        pendingBytes_ += pending.Bytes();
        found = dataset.pending.emplace(origin, std::move(pending)).first;
    }
    Pending& pending = found->second;
    pending.lastUse = budget_.tick();
    CopyBox(buffer, count, part.inRectangle, pending.raw.bytes.get(), layout.chunk, part.inChunk, part.box,
            layout.elementBytes);
    // Only newly marked elements count, so a tile written twice cannot make a chunk look complete
    // while another tile is still absent.
    pending.coveredCount += MarkBox(pending.covered, layout.chunk, part.inChunk, part.box);
    if (pending.coveredCount == inExtent) {
        // The entry is erased by this call, so pending must not be used after it.
        return storePending(dataset, origin, false);
    }
    // This may store chunks of other datasets, so false can mean that an older chunk failed while
    // this tile is still held.
    return makeRoomForPending(dataset, origin);
}

int ChunkCache::settle(const DatasetBase& object, const hsize_t* origin)
{
    const Hdf5Lock lock;
    const auto found = datasets_.find(object.getObjectPath());
    if (found == datasets_.end() || origin == nullptr) {
        return 0;
    }
    const Origin key = OriginOf(origin);
    if (found->second->pending.count(key) == 0) {
        return 0;
    }
    // The merged chunk is kept decoded, so a read that follows finds it in memory.
    return storePending(*found->second, key, true) ? 0 : -1;
}

void ChunkCache::forget(const DatasetBase& object, const hsize_t* origin)
{
    const Hdf5Lock lock;
    const auto found = datasets_.find(object.getObjectPath());
    if (found == datasets_.end() || origin == nullptr) {
        return;
    }
    const Origin key = OriginOf(origin);
    // Nothing is stored here: the tiles are discarded, as the caller is about to replace the
    // chunk.
    dropPending(*found->second, key);
    dropDecoded(*found->second, key);
}

int ChunkCache::forgetDataset(const DatasetBase& object)
{
    const Hdf5Lock lock;
    const auto found = datasets_.find(object.getObjectPath());
    if (found == datasets_.end()) {
        return 0;
    }
    Dataset& dataset = *found->second;
    bool stored = true;
    while (!dataset.pending.empty()) {
        // storePending stands first so that it still runs after an earlier failure. It removes the
        // entry whatever the outcome, which is what ends the loop.
        stored = storePending(dataset, dataset.pending.begin()->first, false) && stored;
    }
    while (!dataset.decoded.empty()) {
        // Dropped one by one rather than with the dataset, so that decodedBytes_ and the budget
        // are lowered and the buffers become available again.
        dropDecoded(dataset, dataset.decoded.begin()->first);
    }
    datasets_.erase(found);
    return stored ? 0 : -1;
}

int ChunkCache::flush()
{
    const Hdf5Lock lock;
    bool stored = true;
    for (auto& [path, dataset] : datasets_) {
        // Datasets and their decoded chunks stay; only the pending maps are emptied, so the walk
        // over datasets_ is undisturbed.
        while (!dataset->pending.empty()) {
            stored = storePending(*dataset, dataset->pending.begin()->first, false) && stored;
        }
    }
    return stored ? 0 : -1;
}

// The pointer stays valid until this chunk is dropped: entries of a std::map do not move when
// others are added or erased.
ChunkCache::Decoded* ChunkCache::decodedChunk(Dataset& dataset, const Origin& origin)
{
    const auto found = dataset.decoded.find(origin);
    if (found != dataset.decoded.end()) {
        found->second.lastUse = budget_.tick();
        return &found->second;
    }
    // A chunk read out gives its buffer, already mapped, rather than the
    // cache growing: first touches of fresh pages cost more than decoding.
    dropReadOut();
    // Room first, so that the process never holds more than its budget: the
    // chunk dropped lends its buffer.
    const size_t rawBytes = dataset.codec->rawBytes();
    // Ends when there is room or no decoded chunk is left to drop in any cache; the load goes
    // ahead in both cases.
    while (!budget_.roomFor(rawBytes) && dropOldestOfBudget(dataset, origin)) {
    }
    Buffer raw = takeBuffer(rawBytes);
    if (!raw.bytes ||
        !LoadChunk(dataset.handle, *dataset.codec, dataset.layout, origin.data(), budget_.loaded(), raw.bytes.get())) {
        giveBack(std::move(raw));
        return nullptr;
    }
    return &holdDecoded(dataset, origin, std::move(raw));
}

// Takes over raw as the decoded copy. No copy may exist for this origin yet, or the bytes of the
// one overwritten would stay counted. The new chunk is exempt from the room-making, so the
// returned reference holds.
ChunkCache::Decoded& ChunkCache::holdDecoded(Dataset& dataset, const Origin& origin, Buffer raw)
{
    decodedBytes_ += raw.size;
    budget_.add(raw.size);
    Decoded& decoded = dataset.decoded[origin];
    decoded.raw = std::move(raw);
    decoded.lastUse = budget_.tick();
    decoded.elementsRead = 0;
    decoded.elementsInExtent = ElementsInExtent(dataset.layout, origin.data());
    makeRoomForDecoded(dataset, origin);
    return decoded;
}

// The entry must exist. It leaves the map before anything can fail, so a chunk that cannot be
// stored is lost rather than retried, and lostChunks_ records it.
bool ChunkCache::storePending(Dataset& dataset, const Origin& key, bool keepDecoded)
{
    // A copy: key may be the entry's own, which goes now.
    const Origin origin = key;
    const auto found = dataset.pending.find(origin);
    Pending pending = std::move(found->second);
    dataset.pending.erase(found);
    pendingBytes_ -= pending.Bytes();
    Buffer chunk = std::move(pending.raw);
    bool stored = true;
    if (pending.coveredCount != ElementsInExtent(dataset.layout, origin.data())) {
        // What the tiles left out stays as stored.
        Buffer merged = takeBuffer(chunk.size);
        stored = merged.bytes && LoadChunk(dataset.handle, *dataset.codec, dataset.layout, origin.data(),
                                           budget_.loaded(), merged.bytes.get());
        if (stored) {
            // The written elements go over the stored ones, then the swap makes the merged buffer
            // the one to encode and leaves the other to be given back.
            CopyMarked(pending.covered, chunk.bytes.get(), merged.bytes.get(), dataset.layout.elementBytes);
            std::swap(chunk, merged);
        }
        giveBack(std::move(merged));
    }
    stored = stored && store(dataset, origin, chunk.bytes.get());
    lostChunks_ = lostChunks_ || !stored;
    if (!stored || !keepDecoded) {
        giveBack(std::move(chunk));
        return stored;
    }
    dropDecoded(dataset, origin);
    holdDecoded(dataset, origin, std::move(chunk));
    return true;
}

// Encodes into scratch shared by the caches of the budget, so its contents last only until the
// next store.
bool ChunkCache::store(Dataset& dataset, const Origin& origin, const uint8_t* raw)
{
    std::vector<uint8_t>& stored = budget_.stored();
    return dataset.codec->encode(raw, stored) &&
           dataset.handle.writeDirect(origin.data(), stored.size(), stored.data()) >= 0;
}

void ChunkCache::dropPending(Dataset& dataset, const Origin& origin)
{
    const auto found = dataset.pending.find(origin);
    if (found != dataset.pending.end()) {
        pendingBytes_ -= found->second.Bytes();
        giveBack(std::move(found->second.raw));
        dataset.pending.erase(found);
    }
}

void ChunkCache::dropDecoded(Dataset& dataset, const Origin& origin)
{
    const auto found = dataset.decoded.find(origin);
    if (found != dataset.decoded.end()) {
        decodedBytes_ -= found->second.raw.size;
        budget_.remove(found->second.raw.size);
        giveBack(std::move(found->second.raw));
        dataset.decoded.erase(found);
    }
}

// Scans every chunk of the kind in this cache. The age is compared before choose is asked, and the
// outputs are left untouched when nothing qualifies.
template <typename Chunks, typename Choose>
bool ChunkCache::findOldest(Chunks Dataset::*chunks, Choose choose, Dataset*& oldestDataset, Origin& oldest) const
{
    uint64_t oldestUse = UINT64_MAX;
    for (const auto& [path, dataset] : datasets_) {
        for (const auto& [origin, chunk] : (*dataset).*chunks) {
            if (chunk.lastUse < oldestUse && choose(*dataset, origin, chunk)) {
                oldestDataset = dataset.get();
                oldest = origin;
                oldestUse = chunk.lastUse;
            }
        }
    }
    return oldestUse != UINT64_MAX;
}

template <typename Chunks>
bool ChunkCache::findOldestBut(Chunks Dataset::*chunks, const Dataset& keepDataset, const Origin& keep,
                               Dataset*& oldestDataset, Origin& oldest) const
{
    const auto other = [&](const Dataset& dataset, const Origin& origin, const auto&) {
        // The dataset is compared as well, since chunks of different datasets can share an origin.
        return &dataset != &keepDataset || origin != keep;
    };
    return findOldest(chunks, other, oldestDataset, oldest);
}

// Each pass removes one chunk, so the loop ends at the latest when only keep is left, even if that
// is above the limit. With the default limit of 268435456 bytes and 557056 per chunk, 481 chunks
// fit and the next one pushes the oldest out.
bool ChunkCache::makeRoomForPending(const Dataset& keepDataset, const Origin& keep)
{
    bool stored = true;
    Dataset* dataset = nullptr;
    Origin origin{};
    while (pendingBytes_ > pendingLimit_ && findOldestBut(&Dataset::pending, keepDataset, keep, dataset, origin)) {
        stored = storePending(*dataset, origin, false) && stored;
    }
    return stored;
}

void ChunkCache::dropReadOut()
{
    Dataset* dataset = nullptr;
    Origin origin{};
    const auto readOut = [](const Dataset&, const Origin&, const Decoded& chunk) { return chunk.ReadOut(); };
    // At most one chunk is dropped, as the next decode needs only one buffer.
    if (findOldest(&Dataset::decoded, readOut, dataset, origin)) {
        dropDecoded(*dataset, origin);
    }
}

void ChunkCache::makeRoomForDecoded(const Dataset& keepDataset, const Origin& keep)
{
    Dataset* dataset = nullptr;
    Origin origin{};
    // The cache's own limit comes first, then the budget shared with the others, which can also
    // take chunks from other caches.
    while (decodedBytes_ > decodedLimit_ && findOldestBut(&Dataset::decoded, keepDataset, keep, dataset, origin)) {
        dropDecoded(*dataset, origin);
    }
    // Spares go before chunks; a chunk dropped becomes a spare.
    while (budget_.over() && (budget_.dropSpare() || dropOldestOfBudget(keepDataset, keep))) {
    }
}

// Takes the oldest decoded chunk of each cache and drops the oldest of those. Ages compare across
// caches because the ticks all come from the one budget.
bool ChunkCache::dropOldestOfBudget(const Dataset& keepDataset, const Origin& keep)
{
    ChunkCache* oldestCache = nullptr;
    Dataset* oldestDataset = nullptr;
    Origin oldest{};
    uint64_t oldestUse = UINT64_MAX;
    for (ChunkCache* cache : budget_.caches()) {
        Dataset* dataset = nullptr;
        Origin origin{};
        if (cache->findOldestBut(&Dataset::decoded, keepDataset, keep, dataset, origin) &&
            dataset->decoded.at(origin).lastUse < oldestUse) {
            oldestCache = cache;
            oldestDataset = dataset;
            oldest = origin;
            oldestUse = dataset->decoded.at(origin).lastUse;
        }
    }
    if (oldestCache == nullptr) {
        return false;
    }
    // Called on the owning cache, so that its own decodedBytes_ goes down.
    oldestCache->dropDecoded(*oldestDataset, oldest);
    return true;
}

// The bytes are not cleared: a caller must fill the buffer or keep track of what it wrote.
ChunkCache::Buffer ChunkCache::takeBuffer(size_t size)
{
    Buffer buffer;
    buffer.bytes = budget_.take(size);
    buffer.size = buffer.bytes ? size : 0;
    return buffer;
}

void ChunkCache::giveBack(Buffer buffer) { budget_.giveBack(std::move(buffer.bytes), buffer.size); }

}  // namespace vordal::pyramid
