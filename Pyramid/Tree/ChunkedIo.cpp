/*
 * Moves rectangles between a caller's packed buffer and the chunks of a dataset, and passes
 * already encoded chunks through without coding them. Both rectangle directions share one driver
 * that checks the request, creates the codec and its buffers, and walks the touched chunks; only
 * the callback differs. A read loads a chunk and copies its overlap out, while a write prepares
 * the chunk, copies the overlap in, encodes it and stores it. Nothing is rolled back, so a write
 * that fails midway can leave some chunks stored.
 */
#include "Pyramid/Tree/ChunkedIo.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "Pyramid/Codecs/ChunkCodec.h"
#include "Pyramid/Hdf5/Hdf5Lock.h"
#include "Pyramid/PyramidConstants.h"
#include "Pyramid/Tree/BoxCopy.h"
#include "Pyramid/Tree/ChunkWalk.h"
#include "Pyramid/Tree/NameHelpers.h"

namespace vordal::pyramid {

namespace {

// With chunk 256 and extent 1000, offset 768 is an origin, 300 is not a multiple, and 1024 starts
// past the extent. The zero test comes first because the remainder by 0 is undefined.
bool IsChunkOrigin(const DatasetLayout& layout, const hsize_t* offset)
{
    for (int d = 0; d < kDatasetRank; ++d) {
        if (layout.chunk[d] == 0 || offset[d] % layout.chunk[d] != 0 || offset[d] >= layout.dims[d]) {
            return false;
        }
    }
    return true;
}

// The codec of a rectangle's chunks and the buffers of one chunk.
struct ChunkScratch {
    std::unique_ptr<ChunkCodec> codec;
    ScratchBytes loaded;
    std::vector<uint8_t> stored;  // encoded
    std::vector<uint8_t> raw;
};

}  // namespace

bool RectangleFits(const DatasetLayout& layout, const hsize_t* offset, const hsize_t* count, size_t* bytes)
{
    uint64_t total = layout.elementBytes;
    for (int d = 0; d < kDatasetRank; ++d) {
        // The offset is compared first because the unsigned subtraction would wrap if it exceeded
        // the extent. With extent 1000 and offset 900, count 100 fits and 101 does not. The
        // division tests the product before it is formed, so total cannot overflow.
        if (count[d] == 0 || offset[d] > layout.dims[d] || count[d] > layout.dims[d] - offset[d] ||
            total > static_cast<uint64_t>(std::numeric_limits<ptrdiff_t>::max()) / count[d]) {
            return false;
        }
        total *= count[d];
    }
    *bytes = static_cast<size_t>(total);
    return true;
}

namespace {

// Checks the rectangle and calls perChunk for each chunk it touches; 0, or
// -1 when the rectangle does not fit or a chunk fails.
template <typename PerChunk>
int ForRectangle(const DatasetLayout& layout, const hsize_t* offset, const hsize_t* count, const void* buffer,
                 PerChunk&& perChunk)
{
    size_t bytes = 0;
    // One set of buffers serves the whole call and is reused from chunk to chunk, so a callback
    // must not rely on what raw held before.
    ChunkScratch scratch{PipelineCodec(layout), {}, {}, {}};
    if (buffer == nullptr || !scratch.codec || !RectangleFits(layout, offset, count, &bytes)) {
        return -1;
    }
    scratch.raw.resize(scratch.codec->rawBytes());
    const bool done =
        ForEachChunk(layout, offset, count, [&](const ChunkPart& part) { return perChunk(part, scratch); });
    return done ? 0 : -1;
}

}  // namespace

int ReadChunkedRectangle(Hdf5Dataset& dataset, const DatasetLayout& layout, const hsize_t* offset,
                         const hsize_t* count, uint8_t* buffer)
{
    return ForRectangle(layout, offset, count, buffer, [&](const ChunkPart& part, ChunkScratch& scratch) {
        if (!LoadChunk(dataset, *scratch.codec, layout, part.origin, scratch.loaded, scratch.raw.data())) {
            return false;
        }
        CopyBox(scratch.raw.data(), layout.chunk, part.inChunk, buffer, count, part.inRectangle, part.box,
                layout.elementBytes);
        return true;
    });
}

int WriteChunkedRectangle(Hdf5Dataset& dataset, const DatasetLayout& layout, const hsize_t* offset,
                          const hsize_t* count, const uint8_t* buffer)
{
    return ForRectangle(layout, offset, count, buffer, [&](const ChunkPart& part, ChunkScratch& scratch) {
        // A whole chunk needs nothing from its stored version, so decoding is skipped. The zero
        // fill removes the previous chunk's pixels from the shared buffer.
        if (part.wholeChunk) {
            std::fill(scratch.raw.begin(), scratch.raw.end(), 0);
        } else if (!LoadChunk(dataset, *scratch.codec, layout, part.origin, scratch.loaded, scratch.raw.data())) {
            return false;
        }
        CopyBox(buffer, count, part.inRectangle, scratch.raw.data(), layout.chunk, part.inChunk, part.box,
                layout.elementBytes);
        // Encoding must succeed before anything is written, so a codec failure leaves the stored
        // chunk as it was.
        return scratch.codec->encode(scratch.raw.data(), scratch.stored) &&
               dataset.writeDirect(part.origin, scratch.stored.size(), scratch.stored.data()) >= 0;
    });
}

herr_t ReadStoredChunk(Hdf5Dataset& dataset, const DatasetLayout& layout, const hsize_t* offset, uint8_t* buffer)
{
    if (buffer == nullptr || !layout.chunked || !IsChunkOrigin(layout, offset)) {
        return -1;
    }
    // Held across both calls, so that no other holder of the lock can replace the chunk between
    // the size query and the read.
    const Hdf5Lock lock;
    const hsize_t size = dataset.getChunkSize(offset);
    return dataset.readDirect(offset, buffer, static_cast<size_t>(size));
}

int WriteStoredChunk(Hdf5Dataset& dataset, const DatasetLayout& layout, const hsize_t* offset, size_t size,
                     const uint8_t* buffer)
{
    if (buffer == nullptr || size == 0 || size > kMaxChunkBytes || !layout.chunked || !IsChunkOrigin(layout, offset)) {
        return -1;
    }
    // Encoded length varies with the content, so it can only be bounded; unfiltered length is
    // fixed. A 256 x 256 x 1 x 3 chunk of 1-byte samples must be exactly 196608 bytes.
    if (layout.filterCount == 0 && size != ShapeOf(layout).RawBytes()) {
        return -1;
    }
    return dataset.writeDirect(offset, size, buffer) < 0 ? -1 : 0;
}

}  // namespace vordal::pyramid
