/*
 * Wraps an HDF5 property list that holds a dataset's chunk layout and filter pipeline. A list is
 * either adopted by the constructor or made by create, and the destructor closes it. Each library
 * call runs under Hdf5Lock, which is taken again in nested calls and so must be re-entrant. Most
 * results are folded to 0 or -1, but filter ids, filter counts and identifiers come back as HDF5
 * gives them.
 */
#include "Pyramid/Hdf5/Hdf5Property.h"

#include "Pyramid/Hdf5/Hdf5Lock.h"

namespace vordal::pyramid {

namespace {

// Room H5Pget_filter2 gets for the filter's name.
constexpr size_t kFilterNameBytes = 120;
// Client values asked for when only the filter id is wanted.
constexpr size_t kFilterValuesProbe = 2;

}  // namespace

Hdf5Property::Hdf5Property(hid_t id) : Hdf5Element(id) {}

Hdf5Property::~Hdf5Property()
{
    if (id_ >= 0) {
        closeHandle();
    }
}

int Hdf5Property::closeHandle()
{
    const Hdf5Lock lock;
    // There is no check for an open list: with a negative id_ H5Pclose fails and the result is -1.
    const herr_t result = H5Pclose(id_);
    id_ = -1;
    return result < 0 ? -1 : 0;
}

hid_t Hdf5Property::create()
{
    const Hdf5Lock lock;
    // Without this the previous list would leak, since id_ is overwritten below.
    if (id_ >= 0) {
        closeHandle();
    }
    id_ = H5Pcreate(H5P_DATASET_CREATE);
    return id_;
}

int Hdf5Property::getNumOfFilters() const
{
    const Hdf5Lock lock;
    return H5Pget_nfilters(id_);
}

H5Z_filter_t Hdf5Property::getFilterTypeByIndex(unsigned index) const
{
    unsigned flags = 0;
    // count goes in as the room in values and comes out as the filter's own number of values; only
    // the returned id is used here.
    size_t count = kFilterValuesProbe;
    unsigned values[kFilterValuesProbe] = {};
    char name[kFilterNameBytes] = {};
    unsigned config = 0;
    const Hdf5Lock lock;
    return H5Pget_filter2(id_, index, &flags, &count, values, sizeof name, name, &config);
}

int Hdf5Property::getFilterSizeByIndex(unsigned index) const
{
    unsigned flags = 0;
    size_t count = 0;
    unsigned config = 0;
    const Hdf5Lock lock;
    // With no room offered, HDF5 copies no values but still reports their number in count: a
    // filter with five values gives 5.
    if (H5Pget_filter2(id_, index, &flags, &count, nullptr, 0, nullptr, &config) < 0) {
        return -1;
    }
    return static_cast<int>(count);
}

std::vector<unsigned> Hdf5Property::getFilterValuesByIndex(unsigned index) const
{
    // Held across both queries, so that the count and the values come from the same state of the
    // list.
    const Hdf5Lock lock;
    const int size = getFilterSizeByIndex(index);
    // A filter without values and a failed query both end up as an empty vector.
    if (size <= 0) {
        return {};
    }
    std::vector<unsigned> values(static_cast<size_t>(size), 0u);
    size_t count = values.size();
    unsigned flags = 0;
    unsigned config = 0;
    if (H5Pget_filter2(id_, index, &flags, &count, values.data(), 0, nullptr, &config) < 0) {
        return {};
    }
    return values;
}

int Hdf5Property::setFilter(H5Z_filter_t filter, const unsigned* values, size_t count)
{
    const Hdf5Lock lock;
    return H5Pset_filter(id_, filter, 0, count, values) < 0 ? -1 : 0;
}

int Hdf5Property::setDeflate(unsigned level)
{
    const Hdf5Lock lock;
    return H5Pset_deflate(id_, level) < 0 ? -1 : 0;
}

int Hdf5Property::setSZip(unsigned optionsMask, unsigned pixelsPerBlock)
{
    const Hdf5Lock lock;
    return H5Pset_szip(id_, optionsMask, pixelsPerBlock) < 0 ? -1 : 0;
}

bool Hdf5Property::isChunked() const
{
    const Hdf5Lock lock;
    return H5Pget_layout(id_) == H5D_CHUNKED;
}

int Hdf5Property::getChunk(int maxRank, hsize_t* dims) const
{
    const Hdf5Lock lock;
    const int rank = H5Pget_chunk(id_, maxRank, dims);
    // H5Pget_chunk returns the full rank even when it fills only maxRank entries. A rank 4 layout
    // read with maxRank 3 therefore gives -1, with three entries of dims already written.
    return rank < 0 || rank > maxRank ? -1 : 0;
}

int Hdf5Property::setChunk(int rank, const hsize_t* dims)
{
    const Hdf5Lock lock;
    return H5Pset_chunk(id_, rank, dims) < 0 ? -1 : 0;
}

}  // namespace vordal::pyramid
