#pragma once
// What the chunk I/O of a channel dataset shares: the codec of its
// pipeline, loading one stored chunk decoded, and the walk over the chunks
// a rectangle touches.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "Pyramid/Codecs/ChunkCodec.h"
#include "Pyramid/Hdf5/Hdf5Dataset.h"
#include "Pyramid/Tree/ChunkBuffer.h"
#include "Pyramid/Tree/DatasetLayout.h"
#include "Pyramid/Tree/NameHelpers.h"

namespace vordal::pyramid {

ChunkShape ShapeOf(const DatasetLayout& layout);

// The codec of the dataset's pipeline; null for one this system does not
// code, or a chunk it cannot hold.
std::unique_ptr<ChunkCodec> PipelineCodec(const DatasetLayout& layout);

// Reads and decodes the chunk at origin into raw (rawBytes long); a chunk
// never written gives zeros, stored holds the stored bytes. False when it
// does not decode or its index cannot be read. Takes the HDF5 lock around
// the HDF5 calls only.
bool LoadChunk(Hdf5Dataset& dataset, const ChunkCodec& codec, const DatasetLayout& layout, const hsize_t* origin,
               ScratchBytes& stored, uint8_t* raw);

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

}  // namespace vordal::pyramid
