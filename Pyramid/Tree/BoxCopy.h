#pragma once
// Copies a four-dimensional box of elements between two row-major arrays of
// four dimensions, in runs as long as both layouts allow.
#include <cstddef>
#include <hdf5.h>

#include <cstdint>

namespace vordal::pyramid {


void CopyBox(const uint8_t* from, const hsize_t* fromDims, const hsize_t* fromStart, uint8_t* to,
             const hsize_t* toDims, const hsize_t* toStart, const hsize_t* box, size_t elementBytes);

}  // namespace vordal::pyramid
