/*
 * Chooses the codec for a dataset's filter pipeline and loads single stored chunks through it.
 * PipelineCodec turns down layouts it cannot code by returning null, so LoadChunk is given a codec
 * that matches the layout. Loading fetches the stored bytes into the caller's scratch under the
 * HDF5 lock, then decodes them into raw.
 */
#include "Pyramid/Tree/ChunkWalk.h"

#include <cstring>

#include "Pyramid/Hdf5/Hdf5Lock.h"
#include "Pyramid/PyramidConstants.h"

namespace vordal::pyramid {

namespace {

// Bit of the filter mask set when the first filter was skipped.
constexpr uint32_t kFirstFilterSkipped = 1u;

// No filter at all, or exactly one of the three known; a chain of two is refused even if both are
// known.
bool SupportedPipeline(const DatasetLayout& layout)
{
    if (layout.filterCount == 0) {
        return true;
    }
    return layout.filterCount == 1 &&
           (layout.firstFilter == FilterType_Deflate || layout.firstFilter == CustomFilterType_LZ4 ||
            layout.firstFilter == CustomFilterType_Jpeg);
}

}  // namespace

ChunkShape ShapeOf(const DatasetLayout& layout)
{
    ChunkShape shape;
    std::copy(layout.chunk, layout.chunk + kDatasetRank, shape.dims);
    shape.elementBytes = layout.elementBytes;
    return shape;
}

std::unique_ptr<ChunkCodec> PipelineCodec(const DatasetLayout& layout)
{
    if (!layout.chunked || !layout.littleEndian || !SupportedPipeline(layout)) {
        return nullptr;
    }
    return MakeChunkCodec(layout.filterCount == 0 ? 0 : layout.firstFilter, layout.firstValues, ShapeOf(layout));
}

bool LoadChunk(Hdf5Dataset& dataset, const ChunkCodec& codec, const DatasetLayout& layout, const hsize_t* origin,
               ScratchBytes& stored, uint8_t* raw)
{
    uint32_t mask = 0;
    size_t storedBytes = 0;
    uint8_t* bytes = nullptr;
    {
        const Hdf5Lock lock;
        hsize_t size = 0;
        // An index that cannot be read is damage, not a chunk never written.
        if (dataset.storedChunkSize(origin, &size) < 0) {
            return false;
        }
        if (size == 0) {
            std::memset(raw, 0, codec.rawBytes());
            return true;
        }
        // Checked before the scratch grows to a size taken from the file.
        if (size > kMaxChunkBytes) {
            return false;
        }
        storedBytes = static_cast<size_t>(size);
        bytes = stored.Reserve(storedBytes);
        if (bytes == nullptr || dataset.readDirect(origin, bytes, storedBytes, &mask) < 0) {
            return false;
        }
    }
    // HDF5 records per chunk which filters were skipped; such bytes are plain and would not decode
    // with the pipeline's codec.
    if (layout.filterCount > 0 && (mask & kFirstFilterSkipped) != 0) {
        return MakePlainCodec(ShapeOf(layout))->decode(bytes, storedBytes, raw);
    }
    return codec.decode(bytes, storedBytes, raw);
}

}  // namespace vordal::pyramid
