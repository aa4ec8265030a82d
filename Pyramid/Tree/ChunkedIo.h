#pragma once
// Pixel I/O of a chunked channel dataset as chunk I/O: each touched chunk is
// read with H5Dread_chunk and decoded by the chunk codecs, or assembled,
// encoded and stored with H5Dwrite_chunk, so that no chunk from a file is
// ever decoded by HDF5's pipeline. The HDF5 lock is held only around the
// HDF5 calls, never while coding. Results: 0, or -1.
#include <cstdint>

#include "Pyramid/Hdf5/Hdf5Dataset.h"
#include "Pyramid/Tree/DatasetLayout.h"

namespace vordal::pyramid {

// True when the rectangle lies inside the extent and its bytes fit memory.
bool RectangleFits(const DatasetLayout& layout, const hsize_t* offset, const hsize_t* count, size_t* bytes);

// The rectangle [offset, offset + count) row by row into buffer; chunks
// never written read as 0.
int ReadChunkedRectangle(Hdf5Dataset& dataset, const DatasetLayout& layout, const hsize_t* offset,
                         const hsize_t* count, uint8_t* buffer);
// Stores the rectangle; chunks it covers only in part are decoded first.
int WriteChunkedRectangle(Hdf5Dataset& dataset, const DatasetLayout& layout, const hsize_t* offset,
                          const hsize_t* count, const uint8_t* buffer);

// The stored bytes of the chunk with origin offset, as HDF5 returns them.
herr_t ReadStoredChunk(Hdf5Dataset& dataset, const DatasetLayout& layout, const hsize_t* offset, uint8_t* buffer);
// Stores size encoded bytes as the chunk with origin offset; without a
// filter they must be exactly the chunk's bytes.
int WriteStoredChunk(Hdf5Dataset& dataset, const DatasetLayout& layout, const hsize_t* offset, size_t size,
                     const uint8_t* buffer);

}  // namespace vordal::pyramid
