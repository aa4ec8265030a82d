#pragma once
// What pixel I/O needs to know of a channel dataset, read once per call.
#include <cstdint>
#include <optional>
#include <vector>

#include "Pyramid/Hdf5/Hdf5Dataset.h"

namespace vordal::pyramid {

struct DatasetLayout {
    hsize_t dims[4] = {0, 0, 0, 0};
    bool chunked = false;
    hsize_t chunk[4] = {0, 0, 0, 0};
    // Bytes of one element: 1, 2 or 4.
    size_t elementBytes = 0;
    bool littleEndian = true;
    // The pipeline: its length, the first filter and that filter's values.
    int filterCount = 0;
    int firstFilter = 0;
    std::vector<unsigned> firstValues;
};

// The layout of an open dataset when it is one this system uses: rank 4 and
// an unsigned 1-, 2- or 4-byte integer type; empty otherwise.
std::optional<DatasetLayout> ReadDatasetLayout(Hdf5Dataset& dataset);

}  // namespace vordal::pyramid
