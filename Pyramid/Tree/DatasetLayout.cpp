/*
 * Collects a dataset's type, extent, chunking and first filter under one hold of the HDF5 lock,
 * and returns empty at the first unsupported or unreadable property, so callers never receive a
 * partly filled layout.
 */
#include "Pyramid/Tree/DatasetLayout.h"

#include "Pyramid/Hdf5/Hdf5Lock.h"
#include "Pyramid/Tree/NameHelpers.h"

namespace vordal::pyramid {

std::optional<DatasetLayout> ReadDatasetLayout(Hdf5Dataset& dataset)
{
    const Hdf5Lock lock;
    Hdf5Type* type = dataset.openType();
    Hdf5Space* space = dataset.openSpace();
    Hdf5Property* property = dataset.openProperty();
    if (type == nullptr || space == nullptr || property == nullptr || space->getRank() != kDatasetRank ||
        type->getClass() != H5T_INTEGER || H5Tget_sign(type->getElementId()) != H5T_SGN_NONE) {
        return std::nullopt;
    }
    DatasetLayout layout;
    layout.elementBytes = type->getSize();
    if (layout.elementBytes != 1 && layout.elementBytes != 2 && layout.elementBytes != 4) {
        return std::nullopt;
    }
    // A single byte has no byte order, so such data counts as little-endian whatever the type
    // reports.
    layout.littleEndian = layout.elementBytes == 1 || type->getByteOrder() == H5T_ORDER_LE;
    if (space->getDims(layout.dims, nullptr) < 0) {
        return std::nullopt;
    }
    layout.chunked = property->isChunked();
    // A contiguous dataset keeps its chunk entries at 0, so chunked must be tested before dividing
    // by them.
    if (layout.chunked && property->getChunk(kDatasetRank, layout.chunk) < 0) {
        return std::nullopt;
    }
    layout.filterCount = property->getNumOfFilters();
    if (layout.filterCount < 0) {
        return std::nullopt;
    }
    // Filter index 0 exists only in a non-empty pipeline; otherwise the defaults stay.
    if (layout.filterCount > 0) {
        layout.firstFilter = property->getFilterTypeByIndex(0);
        layout.firstValues = property->getFilterValuesByIndex(0);
    }
    return layout;
}

}  // namespace vordal::pyramid
