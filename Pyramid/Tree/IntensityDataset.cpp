/*
 * Answers questions about a dataset and moves its pixels, opening the dataset anew in each call
 * that needs it, so no handle or layout is kept in these classes. An I/O call with a cache offers
 * it the rectangle first; otherwise the dataset is opened and the request goes to the
 * stored-chunk, contiguous or chunked path. The derived class turns x, y, z arguments into arrays
 * in dataset order and forwards them. setBase must come first, because the rank is 0 until then
 * and all I/O is refused.
 */
#include "Pyramid/Tree/IntensityDataset.h"

#include <optional>

#include "Pyramid/Hdf5/Hdf5Lock.h"
#include "Pyramid/PyramidConstants.h"
#include "Pyramid/Tree/ChunkCache.h"
#include "Pyramid/Tree/ChunkedIo.h"
#include "Pyramid/Tree/DatasetLayout.h"
#include "Pyramid/Tree/NameHelpers.h"

namespace vordal::pyramid {

namespace {

// With stride and block both 1, a hyperslab count is a number of consecutive elements: offset 10
// and count 5 select 10 to 14.
constexpr hsize_t hyperslab_array_initial_value = 1;

// The dataset at the object's path with its layout; empty when it cannot be
// opened or is not one this system uses.
std::optional<DatasetLayout> OpenWithLayout(const ObjectBase& object, Hdf5Dataset& dataset)
{
    // ReadDatasetLayout takes the lock again, so it has to allow nesting on one thread. The caller
    // owns dataset, which stays open for the I/O that follows.
    const Hdf5Lock lock;
    if (dataset.openDataset(object.getRootId(), object.getObjectPath()) < 0) {
        return std::nullopt;
    }
    return ReadDatasetLayout(dataset);
}

// Rectangle I/O of a contiguous dataset from elsewhere through HDF5.
int ContiguousIo(Hdf5Dataset& dataset, const DatasetLayout& layout, const hsize_t* offset, const hsize_t* count,
                 const hsize_t* stride, const hsize_t* block, void* readBuffer, const void* writeBuffer)
{
    size_t bytes = 0;
    // Called for its bounds check; the byte total is not used afterwards.
    if (!RectangleFits(layout, offset, count, &bytes)) {
        return -1;
    }
    const Hdf5Lock lock;
    Hdf5Space memory;
    Hdf5Space* file = dataset.openSpace();
    Hdf5Type* type = dataset.openType();
    // Using the native type lets HDF5 convert between the file's byte order and the host's, so the
    // caller's buffer is in host order.
    Hdf5Type* native = type == nullptr ? nullptr : type->getNativeType();
    // The memory space has exactly the shape of count, which makes the buffer a packed rectangle
    // without gaps between rows.
    if (memory.createSimple(kDatasetRank, count) < 0 || file == nullptr || native == nullptr ||
        file->selectHyperSlab(offset, stride, count, block) < 0) {
        return -1;
    }
    // The caller passes one buffer and null for the other; a non-null readBuffer selects reading.
    return readBuffer != nullptr
               ? dataset.read(memory.getElementId(), file->getElementId(), native->getElementId(), readBuffer)
               : dataset.write(memory.getElementId(), file->getElementId(), native->getElementId(), writeBuffer);
}

int CompressionTypeOf(int filter)
{
    switch (filter) {
        case FilterType_None:
            return CompressionType_None;
        case FilterType_Deflate:
            return CompressionType_Deflate;
        case FilterType_SZIP:
            return CompressionType_SZIP;
        case CustomFilterType_LZ4:
            return CompressionType_LZ4;
        case CustomFilterType_Jpeg:
            return CompressionType_Jpeg;
        default:
            return CompressionType_Unknown;
    }
}

// Runs query on the dataset's creation properties and its number of
// filters; fallback when they cannot be read.
template <typename Result, typename Query>
Result QueryFilters(const ObjectBase& object, Result fallback, Query query)
{
    const Hdf5Lock lock;
    Hdf5Dataset dataset;
    // The query runs while dataset is still open and its result is returned by value, so it must
    // not hand back anything that points into the property.
    const Hdf5Property* property =
        dataset.openDataset(object.getRootId(), object.getObjectPath()) < 0 ? nullptr : dataset.openProperty();
    // A dataset that does not open and a filter count that cannot be read both become -1, so one
    // test covers them.
    const int filters = property == nullptr ? -1 : property->getNumOfFilters();
    return filters < 0 ? fallback : query(*property, filters);
}

}  // namespace

void DatasetBase::setBase(hid_t rootId, const std::wstring& name, const std::wstring& path, int rank)
{
    ObjectBase::setBase(rootId, name, path);
    rank_ = rank;
    // HDF5 reads one stride and one block entry per dimension, so both arrays must be as long as
    // the rank.
    stride_.assign(static_cast<size_t>(rank), hyperslab_array_initial_value);
    block_.assign(static_cast<size_t>(rank), hyperslab_array_initial_value);
}

size_t DatasetBase::getBytes() const
{
    Hdf5Dataset dataset;
    const std::optional<DatasetLayout> layout = OpenWithLayout(*this, dataset);
    return layout ? layout->elementBytes : 0;
}

// Four entries are written whatever rank the object was given, so dims needs room for four. On
// failure it is left untouched.
int DatasetBase::getDims(hsize_t* dims) const
{
    Hdf5Dataset dataset;
    const std::optional<DatasetLayout> layout = OpenWithLayout(*this, dataset);
    if (!layout || dims == nullptr) {
        return -1;
    }
    std::copy(layout->dims, layout->dims + kDatasetRank, dims);
    return 0;
}

bool DatasetBase::hasChunk() const
{
    Hdf5Dataset dataset;
    const std::optional<DatasetLayout> layout = OpenWithLayout(*this, dataset);
    return layout && layout->chunked;
}

// A contiguous dataset fails here too, which is why the chunk getters of the derived class report
// 0 for it.
int DatasetBase::getChunk(hsize_t* dims) const
{
    Hdf5Dataset dataset;
    const std::optional<DatasetLayout> layout = OpenWithLayout(*this, dataset);
    if (!layout || !layout->chunked || dims == nullptr || rank_ != kDatasetRank) {
        return -1;
    }
    std::copy(layout->chunk, layout->chunk + kDatasetRank, dims);
    return 0;
}

hsize_t DatasetBase::getChunkSize(int rank, const hsize_t* offset, ChunkCache* cache) const
{
    if (rank != rank_ || offset == nullptr) {
        return 0;
    }
    // Held from the cache update to the size query, so that the size belongs to the chunk just
    // brought up to date. A caller sizing a buffer for a direct read should pass the same cache to
    // both calls.
    const Hdf5Lock lock;
    if (cache != nullptr && rank_ == kDatasetRank) {
        cache->settle(*this, offset);
    }
    Hdf5Dataset dataset;
    if (dataset.openDataset(getRootId(), getObjectPath()) < 0) {
        return 0;
    }
    return dataset.getChunkSize(offset);
}

// A direct call takes its size from the stored chunk, so count may be null there, but rank2 must
// still be 4.
bool DatasetBase::argumentsFit(int rank, const hsize_t* offset, int rank2, const hsize_t* count, const void* buffer,
                               bool direct) const
{
    return rank == rank_ && rank2 == rank_ && rank_ == kDatasetRank && offset != nullptr && buffer != nullptr &&
           (direct || count != nullptr);
}

std::optional<DatasetLayout> DatasetBase::openForIo(int rank, const hsize_t* offset, int rank2, const hsize_t* count,
                                                    const void* buffer, bool direct, Hdf5Dataset& dataset) const
{
    // Checked before opening, so a call with unfit arguments never touches the file.
    if (!argumentsFit(rank, offset, rank2, count, buffer, direct)) {
        return std::nullopt;
    }
    return OpenWithLayout(*this, dataset);
}

int DatasetBase::readPartialData(int rank, const hsize_t* offset, int rank2, const hsize_t* count, void* buffer,
                                 bool direct, ChunkCache* cache) const
{
    if (cache != nullptr && argumentsFit(rank, offset, rank2, count, buffer, direct)) {
        if (!direct) {
            // A value is the final result, even when it is a failure; empty means that the cache
            // did not take the rectangle and the file path below must serve it.
            if (const std::optional<int> read = cache->read(*this, offset, count, static_cast<uint8_t*>(buffer))) {
                return *read;
            }
        } else if (cache->settle(*this, offset) < 0) {
            // Stored bytes come from the file, so they would be out of date if the cache could not
            // settle this chunk.
            return -1;
        }
    }
    Hdf5Dataset dataset;
    // Arguments that do not fit skip the cache block above and are rejected here, so both routes
    // end in -1.
    const std::optional<DatasetLayout> layout = openForIo(rank, offset, rank2, count, buffer, direct, dataset);
    if (!layout) {
        return -1;
    }
    auto* bytes = static_cast<uint8_t*>(buffer);
    if (direct) {
        return ReadStoredChunk(dataset, *layout, offset, bytes);
    }
    if (!layout->chunked) {
        return ContiguousIo(dataset, *layout, offset, count, stride_.data(), block_.data(), buffer, nullptr);
    }
    return ReadChunkedRectangle(dataset, *layout, offset, count, bytes);
}

int DatasetBase::writePartialData(int rank, const hsize_t* offset, int rank2, const hsize_t* count,
                                  const void* buffer, size_t size, bool direct, ChunkCache* cache) const
{
    if (cache != nullptr && argumentsFit(rank, offset, rank2, count, buffer, direct)) {
        if (direct) {
            // The stored chunk is replaced whole, tiles waiting for it too.
            const int written = writePartialData(rank, offset, rank2, count, buffer, size, direct, nullptr);
            // The cached content is dropped only after the new chunk is stored; after a failed
            // write it is still needed.
            if (written == 0) {
                cache->forget(*this, offset);
            }
            return written;
        }
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        // As in reading, a value ends the call and empty falls through to the file.
        if (const std::optional<int> written = cache->write(*this, offset, count, bytes)) {
            return *written;
        }
    }
    Hdf5Dataset dataset;
    const std::optional<DatasetLayout> layout = openForIo(rank, offset, rank2, count, buffer, direct, dataset);
    if (!layout) {
        return -1;
    }
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    // Only this path looks at size, and it ignores count. The rectangle paths do the reverse and
    // derive their bytes from count and the element size.
    if (direct) {
        return WriteStoredChunk(dataset, *layout, offset, size, bytes);
    }
    if (!layout->chunked) {
        return ContiguousIo(dataset, *layout, offset, count, stride_.data(), block_.data(), nullptr, buffer);
    }
    return WriteChunkedRectangle(dataset, *layout, offset, count, bytes);
}

int DatasetBase::getCompressionType() const
{
    return QueryFilters(*this, CompressionType_Unknown, [](const Hdf5Property& property, int filters) {
        // An empty pipeline has no filter 0 to ask about. With several filters only the first
        // decides the result.
        return filters == 0 ? CompressionType_None : CompressionTypeOf(property.getFilterTypeByIndex(0));
    });
}

std::vector<unsigned> DatasetBase::getCompressionValues() const
{
    return QueryFilters(*this, std::vector<unsigned>(), [](const Hdf5Property& property, int filters) {
        return filters == 0 ? std::vector<unsigned>() : property.getFilterValuesByIndex(0);
    });
}

int DatasetBase::getCompressionSize() const
{
    return QueryFilters(*this, -1, [](const Hdf5Property& property, int filters) {
        return filters == 0 ? 0 : property.getFilterSizeByIndex(0);
    });
}

int DatasetBase::getCompressionNums() const
{
    return QueryFilters(*this, -1, [](const Hdf5Property&, int filters) { return filters; });
}

int DatasetBase::extendDatasetSpace(const hsize_t* newDims) const
{
    if (newDims == nullptr) {
        return -1;
    }
    // Spans the comparison and the extension, so the extent that was checked is the one that
    // grows.
    const Hdf5Lock lock;
    Hdf5Dataset dataset;
    const std::optional<DatasetLayout> layout = OpenWithLayout(*this, dataset);
    if (!layout) {
        return -1;
    }
    for (int d = 0; d < kDatasetRank; ++d) {
        // Equal sizes are allowed. From [1000, 1000, 1, 3], a request for [1000, 2000, 1, 3]
        // passes, while [999, 2000, 1, 3] is refused before anything changes.
        if (newDims[d] < layout->dims[d]) {
            return -1;
        }
    }
    return dataset.extend(newDims);
}

int IntensityDataset::setBase(hid_t rootId, const std::wstring& name, const std::wstring& path)
{
    if (name.empty()) {
        return -1;
    }
    // The static getRank supplies 4, the one rank that the base class accepts for I/O.
    DatasetBase::setBase(rootId, name, path, getRank());
    return 0;
}

// The index is not checked and must be 0 to 3. Each call opens the dataset again, so asking for
// all four sizes costs four openings.
uint64_t IntensityDataset::extent(int index) const
{
    hsize_t dims[kDatasetRank] = {};
    return getDims(dims) < 0 ? 0 : dims[index];
}

uint64_t IntensityDataset::chunkEntry(int index) const
{
    hsize_t dims[kDatasetRank] = {};
    return getChunk(dims) < 0 ? 0 : dims[index];
}

// A 2-byte element gives 16; an unusable dataset has 0 bytes and so gives 0.
int IntensityDataset::getDepth() const { return static_cast<int>(getBytes()) * BitsPerByte; }

int IntensityDataset::readPartialData(uint64_t x, uint64_t y, uint64_t z, uint64_t width, uint64_t height,
                                      uint64_t zCount, uint64_t samples, void* buffer, bool direct,
                                      ChunkCache* cache) const
{
    hsize_t offset[kDatasetRank];
    hsize_t count[kDatasetRank];
    // A rectangle starts at sample 0, so samples counts from the first one. For x 512, y 256, z 0,
    // width 100, height 50, one plane and 3 samples, offset is [256, 512, 0, 0] and count is [50,
    // 100, 1, 3].
    createDimParams_HDF5_RGB(x, y, z, 0, offset);
    createDimParams_HDF5_RGB(width, height, zCount, samples, count);
    return DatasetBase::readPartialData(getRank(), offset, getRank(), count, buffer, direct, cache);
}

int IntensityDataset::writePartialData(uint64_t x, uint64_t y, uint64_t z, uint64_t width, uint64_t height,
                                       uint64_t zCount, uint64_t samples, const void* buffer, size_t size,
                                       bool direct, ChunkCache* cache) const
{
    hsize_t offset[kDatasetRank];
    hsize_t count[kDatasetRank];
    // Uses the same order as reading, Y before X, so a rectangle written with some arguments is
    // read back with the same ones.
    createDimParams_HDF5_RGB(x, y, z, 0, offset);
    createDimParams_HDF5_RGB(width, height, zCount, samples, count);
    return DatasetBase::writePartialData(getRank(), offset, getRank(), count, buffer, size, direct, cache);
}

hsize_t IntensityDataset::getChunkSize(uint64_t x, uint64_t y, uint64_t z, ChunkCache* cache) const
{
    hsize_t offset[kDatasetRank];
    // The coordinates are element positions, not chunk numbers: the second chunk of width 256 has
    // x 256.
    createDimParams_HDF5_RGB(x, y, z, 0, offset);
    return DatasetBase::getChunkSize(getRank(), offset, cache);
}

}  // namespace vordal::pyramid
