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
#include "Pyramid/Tree/NameHelpers.h"

namespace vordal::pyramid {

namespace {

// Bit of the filter mask set when the first filter was skipped.
constexpr uint32_t kFirstFilterSkipped = 1u;

ChunkShape ShapeOf(const DatasetLayout& layout)
{
    ChunkShape shape;
    std::copy(layout.chunk, layout.chunk + kDatasetRank, shape.dims);
    shape.elementBytes = layout.elementBytes;
    return shape;
}

bool SupportedPipeline(const DatasetLayout& layout)
{
    if (layout.filterCount == 0) {
        return true;
    }
    return layout.filterCount == 1 &&
           (layout.firstFilter == FilterType_Deflate || layout.firstFilter == CustomFilterType_LZ4 ||
            layout.firstFilter == CustomFilterType_Jpeg);
}

// The codec of the dataset's pipeline; null for one this system does not
// code, or a chunk it cannot hold.
std::unique_ptr<ChunkCodec> PipelineCodec(const DatasetLayout& layout)
{
    if (!layout.chunked || !layout.littleEndian || !SupportedPipeline(layout)) {
        return nullptr;
    }
    return MakeChunkCodec(layout.filterCount == 0 ? 0 : layout.firstFilter, layout.firstValues, ShapeOf(layout));
}

bool IsChunkOrigin(const DatasetLayout& layout, const hsize_t* offset)
{
    for (int d = 0; d < kDatasetRank; ++d) {
        if (layout.chunk[d] == 0 || offset[d] % layout.chunk[d] != 0 || offset[d] >= layout.dims[d]) {
            return false;
        }
    }
    return true;
}

// Reads and decodes the chunk at origin into raw (rawBytes long); a chunk
// never written gives zeros. False when it does not decode.
bool LoadChunk(Hdf5Dataset& dataset, const ChunkCodec& codec, const DatasetLayout& layout, const hsize_t* origin,
               std::vector<uint8_t>& stored, uint8_t* raw)
{
    uint32_t mask = 0;
    {
        const Hdf5Lock lock;
        const hsize_t size = dataset.getChunkSize(origin);
        if (size == 0) {
            std::memset(raw, 0, codec.rawBytes());
            return true;
        }
        if (size > kMaxChunkBytes) {
            return false;
        }
        stored.resize(static_cast<size_t>(size));
        if (dataset.readDirect(origin, stored.data(), stored.size(), &mask) < 0) {
            return false;
        }
    }
    if (layout.filterCount > 0 && (mask & kFirstFilterSkipped) != 0) {
        return MakePlainCodec(ShapeOf(layout))->decode(stored.data(), stored.size(), raw);
    }
    return codec.decode(stored.data(), stored.size(), raw);
}

// One chunk touched by a rectangle: its origin, and the part of the
// rectangle inside it, as offsets into the chunk and into the rectangle.
struct ChunkPart {
    hsize_t origin[kDatasetRank];
    hsize_t inChunk[kDatasetRank];
    hsize_t inRectangle[kDatasetRank];
    hsize_t box[kDatasetRank];
    bool wholeChunk;  // the part is all of the chunk that lies in the extent
};

// Calls visit for every chunk the rectangle touches; stops at the first
// false.
template <typename Visit>
bool ForEachChunk(const DatasetLayout& layout, const hsize_t* offset, const hsize_t* count, Visit&& visit)
{
    hsize_t first[kDatasetRank];
    hsize_t last[kDatasetRank];
    for (int d = 0; d < kDatasetRank; ++d) {
        first[d] = offset[d] / layout.chunk[d];
        last[d] = (offset[d] + count[d] - 1) / layout.chunk[d];
    }
    hsize_t index[kDatasetRank];
    std::copy(first, first + kDatasetRank, index);
    for (;;) {
        ChunkPart part;
        part.wholeChunk = true;
        for (int d = 0; d < kDatasetRank; ++d) {
            part.origin[d] = index[d] * layout.chunk[d];
            const hsize_t begin = std::max(offset[d], part.origin[d]);
            const hsize_t end = std::min(offset[d] + count[d], part.origin[d] + layout.chunk[d]);
            part.inChunk[d] = begin - part.origin[d];
            part.inRectangle[d] = begin - offset[d];
            part.box[d] = end - begin;
            const hsize_t inExtent = std::min(layout.chunk[d], layout.dims[d] - part.origin[d]);
            part.wholeChunk = part.wholeChunk && part.inChunk[d] == 0 && part.box[d] == inExtent;
        }
        if (!visit(part)) {
            return false;
        }
        int d = kDatasetRank - 1;
        while (d >= 0 && index[d] == last[d]) {
            index[d] = first[d];
            --d;
        }
        if (d < 0) {
            return true;
        }
        ++index[d];
    }
}

// The codec of a rectangle's chunks and the buffers of one chunk.
struct ChunkScratch {
    std::unique_ptr<ChunkCodec> codec;
    std::vector<uint8_t> stored;
    std::vector<uint8_t> raw;
};

}  // namespace

bool RectangleFits(const DatasetLayout& layout, const hsize_t* offset, const hsize_t* count, size_t* bytes)
{
    uint64_t total = layout.elementBytes;
    for (int d = 0; d < kDatasetRank; ++d) {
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
    ChunkScratch scratch{PipelineCodec(layout), {}, {}};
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
        if (!LoadChunk(dataset, *scratch.codec, layout, part.origin, scratch.stored, scratch.raw.data())) {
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
        if (part.wholeChunk) {
            std::fill(scratch.raw.begin(), scratch.raw.end(), 0);
        } else if (!LoadChunk(dataset, *scratch.codec, layout, part.origin, scratch.stored, scratch.raw.data())) {
            return false;
        }
        CopyBox(buffer, count, part.inRectangle, scratch.raw.data(), layout.chunk, part.inChunk, part.box,
                layout.elementBytes);
        return scratch.codec->encode(scratch.raw.data(), scratch.stored) &&
               dataset.writeDirect(part.origin, scratch.stored.size(), scratch.stored.data()) >= 0;
    });
}

herr_t ReadStoredChunk(Hdf5Dataset& dataset, const DatasetLayout& layout, const hsize_t* offset, uint8_t* buffer)
{
    if (buffer == nullptr || !layout.chunked || !IsChunkOrigin(layout, offset)) {
        return -1;
    }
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
    if (layout.filterCount == 0 && size != ShapeOf(layout).RawBytes()) {
        return -1;
    }
    return dataset.writeDirect(offset, size, buffer) < 0 ? -1 : 0;
}

}  // namespace vordal::pyramid
