#pragma once
// A channel dataset of a pyramid: [height, width, Z planes, samples] of
// unsigned 8-, 16- or 32-bit samples. Rectangles of chunked datasets move as
// whole chunks through the chunk codecs (ChunkedIo.h); datasets from
// elsewhere that are not rank 4 of such a type report 0 sizes and fail I/O.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Pyramid/Hdf5/Hdf5Dataset.h"
#include "Pyramid/Tree/DatasetLayout.h"
#include "Pyramid/Tree/ObjectBase.h"

namespace vordal::pyramid {

class ChunkCache;

class DatasetBase : public ObjectBase {
public:
    int getType() const override { return H5O_TYPE_DATASET; }

    void setBase(hid_t rootId, const std::wstring& name, const std::wstring& path, int rank);
    int getRank() const { return rank_; }
    const std::wstring& getDatasetName() const { return getObjectName(); }

    // Bytes of one stored element; 0 for a dataset this system does not use.
    size_t getBytes() const;
    // The current extent (rank entries); 0/-1.
    int getDims(hsize_t* dims) const;
    bool hasChunk() const;
    // -1 when the dataset's rank exceeds the object's.
    int getChunk(hsize_t* dims) const;
    // Stored bytes of the chunk at offset; 0 when rank differs or the query
    // fails.
    hsize_t getChunkSize(int rank, const hsize_t* offset, ChunkCache* cache = nullptr) const;

    // A rectangle (direct false: count elements, decoded) or the stored
    // bytes of the chunk with origin offset (direct true; buffer holds
    // getChunkSize bytes, HDF5's result). 0 or -1.
    // With a cache (of this dataset's file), rectangles go through it and
    // stored chunks are first brought up to date with it.
    int readPartialData(int rank, const hsize_t* offset, int rank2, const hsize_t* count, void* buffer,
                        bool direct, ChunkCache* cache = nullptr) const;
    // A rectangle, or size encoded bytes as the chunk with origin offset.
    int writePartialData(int rank, const hsize_t* offset, int rank2, const hsize_t* count, const void* buffer,
                         size_t size, bool direct, ChunkCache* cache = nullptr) const;

    // By the first filter: none 0, deflate 100, szip 200, 32004 300, 32020
    // 400, any other -1; -1 when the properties cannot be read.
    int getCompressionType() const;
    // The first filter's values; empty without filter.
    std::vector<unsigned> getCompressionValues() const;
    // Values of the first filter (0 without filter); -1 when unreadable.
    int getCompressionSize() const;
    // Number of filters; -1 when unreadable.
    int getCompressionNums() const;
    // Grows the extent; -1 when a dimension would shrink.
    int extendDatasetSpace(const hsize_t* newDims) const;

protected:
    DatasetBase() = default;

private:
    bool argumentsFit(int rank, const hsize_t* offset, int rank2, const hsize_t* count, const void* buffer,
                      bool direct) const;
    // The open dataset's layout when the I/O arguments fit this object.
    std::optional<DatasetLayout> openForIo(int rank, const hsize_t* offset, int rank2, const hsize_t* count,
                                           const void* buffer, bool direct, Hdf5Dataset& dataset) const;

    int rank_ = 0;
    std::vector<hsize_t> stride_;
    std::vector<hsize_t> block_;
};

class IntensityDataset : public DatasetBase {
public:
    IntensityDataset() = default;

    std::wstring getName(const std::wstring& text) const override { return text; }
    bool isValidName(const std::wstring& name) const override { return !name.empty(); }
    // -1 for an empty name.
    int setBase(hid_t rootId, const std::wstring& name, const std::wstring& path);

    const std::wstring& getChannelId() const { return getObjectName(); }
    uint64_t getSizeX() const { return extent(1); }
    uint64_t getSizeY() const { return extent(0); }
    uint64_t getSizeZ() const { return extent(2); }
    uint64_t getSizeC() const { return extent(3); }
    uint64_t getChunkX() const { return chunkEntry(1); }
    uint64_t getChunkY() const { return chunkEntry(0); }
    uint64_t getChunkZ() const { return chunkEntry(2); }
    uint64_t getChunkC() const { return chunkEntry(3); }
    // Bits per sample; 0 for a dataset this system does not use.
    int getDepth() const;

    int readPartialData(uint64_t x, uint64_t y, uint64_t z, uint64_t width, uint64_t height, uint64_t zCount,
                        uint64_t samples, void* buffer, bool direct, ChunkCache* cache = nullptr) const;
    int writePartialData(uint64_t x, uint64_t y, uint64_t z, uint64_t width, uint64_t height, uint64_t zCount,
                         uint64_t samples, const void* buffer, size_t size, bool direct,
                         ChunkCache* cache = nullptr) const;
    hsize_t getChunkSize(uint64_t x, uint64_t y, uint64_t z, ChunkCache* cache = nullptr) const;

    static int getRank() { return 4; }

private:
    uint64_t extent(int index) const;
    uint64_t chunkEntry(int index) const;
};

}  // namespace vordal::pyramid
