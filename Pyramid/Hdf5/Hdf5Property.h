#pragma once
#include <vector>

#include "Pyramid/Hdf5/Hdf5Element.h"

namespace vordal::pyramid {

// A dataset-creation property list; adopts the identifier it is given.
class Hdf5Property : public Hdf5Element {
public:
    Hdf5Property() = default;
    explicit Hdf5Property(hid_t id);
    ~Hdf5Property() override;
    int closeHandle() override;

    // A new dataset-creation list; the id.
    hid_t create();

    // Negative on failure.
    int getNumOfFilters() const;
    // The filter id at index; negative on failure.
    H5Z_filter_t getFilterTypeByIndex(unsigned index) const;
    // Number of client values of the filter at index; -1 on failure.
    int getFilterSizeByIndex(unsigned index) const;
    // The client values of the filter at index; empty on failure.
    std::vector<unsigned> getFilterValuesByIndex(unsigned index) const;
    // Adds a mandatory filter (flags 0); 0/-1.
    int setFilter(H5Z_filter_t filter, const unsigned* values, size_t count);
    int setDeflate(unsigned level);
    int setSZip(unsigned optionsMask, unsigned pixelsPerBlock);

    bool isChunked() const;
    // Chunk dimensions of up to maxRank entries; 0/-1 (also when the layout
    // has more dimensions than maxRank).
    int getChunk(int maxRank, hsize_t* dims) const;
    int setChunk(int rank, const hsize_t* dims);
};

}  // namespace vordal::pyramid
