/*
 * Wraps an HDF5 dataspace that is either adopted or made by createSimple, and closes it on
 * replacement or destruction. Queries and the hyperslab selection act on the current id_ under
 * Hdf5Lock and report failure as a negative value.
 */
#include "Pyramid/Hdf5/Hdf5Space.h"

#include <vector>

#include "Pyramid/Hdf5/Hdf5Lock.h"

namespace vordal::pyramid {

Hdf5Space::Hdf5Space(hid_t id) : Hdf5Element(id) {}

Hdf5Space::~Hdf5Space()
{
    if (id_ >= 0) {
        closeHandle();
    }
}

int Hdf5Space::closeHandle()
{
    if (id_ < 0) {
        return -1;
    }
    const Hdf5Lock lock;
    const herr_t result = H5Sclose(id_);
    id_ = -1;
    return result < 0 ? -1 : 0;
}

hid_t Hdf5Space::createSimple(int rank, const hsize_t* dims)
{
    // Checked before the cast, which would turn a negative rank into a huge vector size, and
    // before the close, so a space already open survives.
    if (rank < 0) {
        return -1;
    }
    // Unlimited maximums let a dataset grow later, but HDF5 then requires it to be chunked.
    const std::vector<hsize_t> maxDims(static_cast<size_t>(rank), H5S_UNLIMITED);
    const Hdf5Lock lock;
    if (id_ >= 0) {
        closeHandle();
    }
    id_ = H5Screate_simple(rank, dims, maxDims.data());
    return id_;
}

int Hdf5Space::getRank() const
{
    const Hdf5Lock lock;
    return H5Sget_simple_extent_ndims(id_);
}

int Hdf5Space::getDims(hsize_t* dims, hsize_t* maxDims) const
{
    const Hdf5Lock lock;
    // Success returns the rank, which is 0 for a scalar space, so only negative values count as
    // failure.
    return H5Sget_simple_extent_dims(id_, dims, maxDims) < 0 ? -1 : 0;
}

int64_t Hdf5Space::getElementCount() const
{
    const Hdf5Lock lock;
    const hssize_t count = H5Sget_simple_extent_npoints(id_);
    return count < 0 ? -1 : static_cast<int64_t>(count);
}

int Hdf5Space::selectHyperSlab(const hsize_t* start, const hsize_t* stride, const hsize_t* count, const hsize_t* block)
{
    const Hdf5Lock lock;
    return H5Sselect_hyperslab(id_, H5S_SELECT_SET, start, stride, count, block) < 0 ? -1 : 0;
}

}  // namespace vordal::pyramid
