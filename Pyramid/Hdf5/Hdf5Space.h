#pragma once
#include <cstdint>

#include "Pyramid/Hdf5/Hdf5Element.h"

namespace vordal::pyramid {

// A dataspace; adopts the identifier it is given.
class Hdf5Space : public Hdf5Element {
public:
    Hdf5Space() = default;
    explicit Hdf5Space(hid_t id);
    ~Hdf5Space() override;
    // -1 when nothing is open.
    int closeHandle() override;

    // A simple dataspace of rank dims, every maximum unlimited; the id.
    hid_t createSimple(int rank, const hsize_t* dims);
    // Negative on failure.
    int getRank() const;
    // Either pointer may be null; 0/-1.
    int getDims(hsize_t* dims, hsize_t* maxDims) const;
    // Number of elements; -1 on failure.
    int64_t getElementCount() const;
    // H5S_SELECT_SET of the hyperslab; 0/-1.
    int selectHyperSlab(const hsize_t* start, const hsize_t* stride, const hsize_t* count, const hsize_t* block);
};

}  // namespace vordal::pyramid
