#pragma once
// Chunks of the channel datasets of one open pyramid file, kept between
// rectangle calls, so that tiles smaller than a chunk cost neither a decode
// of the whole chunk nor a new stored version of it per tile:
// - write-back: the tiles of a chunk are gathered decoded, and the chunk is
//   encoded and stored once, when every element of it inside the extent has
//   arrived. A chunk still incomplete is merged with what is stored and
//   written when room is needed (least recently written first), when it is
//   read, and at flush();
// - reads: decoded chunks are kept for the next reads (least recently used
//   go first). A chunk read out (as many elements copied from it as it
//   holds) lends its buffer to the next chunk decoded instead of the cache
//   growing, so that a walk over the tiles holds one row of chunks.
// Both are bounded in bytes (raw chunks plus one bit per element of a
// pending chunk); the chunk in use is kept even when it alone is larger.
// Decoded chunks also count against the budget of the process
// (ChunkBudget.h), which drops the least recently used of any cache.
// Chunk buffers are reused, never zero-filled unless a chunk reaches past
// the extent; the budget holds the spare buffers and the scratch of loaded
// and encoded chunks that the caches share.
//
// The file must stay open while chunks of it are held: its owner calls
// flush() before closing it, and forgetDataset() before a dataset is
// resized, copied or replaced. Datasets are told apart by their path, so one
// cache serves one file. Every call holds the HDF5 lock.
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Pyramid/Hdf5/Hdf5Dataset.h"
#include "Pyramid/Tree/ChunkBudget.h"
#include "Pyramid/Tree/ChunkBuffer.h"

namespace vordal::pyramid {

class DatasetBase;
struct ChunkPart;

class ChunkCache {
public:
    static constexpr size_t kDefaultPendingBytes = size_t{256} << 20;
    static constexpr size_t kDefaultDecodedBytes = kDecodedChunkBudget;

    explicit ChunkCache(size_t pendingLimit = kDefaultPendingBytes, size_t decodedLimit = kDefaultDecodedBytes,
                        ChunkBudget& budget = ChunkBudget::Process());
    // Pending chunks not flushed are dropped.
    ~ChunkCache();
    ChunkCache(const ChunkCache&) = delete;
    ChunkCache& operator=(const ChunkCache&) = delete;

    // The rectangle [offset, offset + count) of the dataset, as
    // ReadChunkedRectangle and WriteChunkedRectangle: 0, or -1. Empty when
    // the dataset is not chunked with a pipeline this system codes: the
    // caller does the I/O itself.
    std::optional<int> read(const DatasetBase& dataset, const hsize_t* offset, const hsize_t* count,
                            uint8_t* buffer);
    std::optional<int> write(const DatasetBase& dataset, const hsize_t* offset, const hsize_t* count,
                             const uint8_t* buffer);
    // Before the stored chunk with that origin is read or sized: its
    // pending tiles are stored. 0, or -1 when they could not be.
    int settle(const DatasetBase& dataset, const hsize_t* origin);
    // Before the stored chunk with that origin is replaced whole: its
    // pending tiles and decoded copy are dropped.
    void forget(const DatasetBase& dataset, const hsize_t* origin);
    // Stores the dataset's pending chunks and lets go of it: 0, or -1.
    int forgetDataset(const DatasetBase& dataset);
    // Stores every pending chunk: 0, or -1 when any could not be stored
    // (the others still are; none stays pending).
    int flush();

    // Whether a chunk accepted by write() was ever dropped unstored: what
    // the file holds is then not what the writes asked for.
    bool lostChunks() const { return lostChunks_; }

    // Bytes held for pending and decoded chunks.
    size_t pendingBytes() const { return pendingBytes_; }
    size_t decodedBytes() const { return decodedBytes_; }

private:
    struct Buffer;
    struct Pending;
    struct Decoded;
    struct Dataset;
    using Origin = std::array<hsize_t, 4>;  // [y, x, z, samples]

    static Origin OriginOf(const hsize_t* origin);
    Dataset* datasetOf(const DatasetBase& object);
    bool writePart(Dataset& dataset, const ChunkPart& part, const hsize_t* count, const uint8_t* buffer);
    // The chunk decoded, kept for the next reads; null when it does not
    // load.
    Decoded* decodedChunk(Dataset& dataset, const Origin& origin);
    Decoded& holdDecoded(Dataset& dataset, const Origin& origin, Buffer raw);
    // Drops the least recently used decoded chunk that has been read out,
    // if any, so that its buffer serves next.
    void dropReadOut();
    // Stores the pending chunk (merged with the stored one when incomplete)
    // and drops it; with keepDecoded its bytes become the decoded copy.
    bool storePending(Dataset& dataset, const Origin& origin, bool keepDecoded);
    bool store(Dataset& dataset, const Origin& origin, const uint8_t* raw);
    void dropPending(Dataset& dataset, const Origin& origin);
    void dropDecoded(Dataset& dataset, const Origin& origin);
    // The least recently used chunk of a kind (pending or decoded) that
    // choose accepts; false when there is none.
    template <typename Chunks, typename Choose>
    bool findOldest(Chunks Dataset::*chunks, Choose choose, Dataset*& oldestDataset, Origin& oldest) const;
    // The same, of every chunk but keep.
    template <typename Chunks>
    bool findOldestBut(Chunks Dataset::*chunks, const Dataset& keepDataset, const Origin& keep,
                       Dataset*& oldestDataset, Origin& oldest) const;
    bool makeRoomForPending(const Dataset& keepDataset, const Origin& keep);
    void makeRoomForDecoded(const Dataset& keepDataset, const Origin& keep);
    // Drops the least recently used decoded chunk of any cache of the
    // budget but keep; false when there is none.
    bool dropOldestOfBudget(const Dataset& keepDataset, const Origin& keep);
    Buffer takeBuffer(size_t size);
    void giveBack(Buffer buffer);

    size_t pendingLimit_;
    size_t decodedLimit_;
    size_t pendingBytes_ = 0;
    size_t decodedBytes_ = 0;
    ChunkBudget& budget_;
    bool lostChunks_ = false;
    std::map<std::wstring, std::unique_ptr<Dataset>> datasets_;
};

}  // namespace vordal::pyramid
