#include "Pyramid/Tree/BoxCopy.h"

#include <cstring>

namespace vordal::pyramid {

namespace {

constexpr int kRank = 4;

// Element offset of index in an array of dims.
hsize_t Offset(const hsize_t* dims, const hsize_t* index)
{
    hsize_t offset = 0;
    for (int d = 0; d < kRank; ++d) {
        offset = offset * dims[d] + index[d];
    }
    return offset;
}

}  // namespace

void CopyBox(const uint8_t* from, const hsize_t* fromDims, const hsize_t* fromStart, uint8_t* to,
             const hsize_t* toDims, const hsize_t* toStart, const hsize_t* box, size_t elementBytes)
{
    // Inner dimensions the box fills in both arrays merge into one run.
    int outer = kRank - 1;
    hsize_t run = box[outer];
    while (outer > 0 && box[outer] == fromDims[outer] && box[outer] == toDims[outer]) {
        --outer;
        run *= box[outer];
    }
    const size_t runBytes = static_cast<size_t>(run) * elementBytes;
    hsize_t index[kRank] = {0, 0, 0, 0};
    for (;;) {
        hsize_t fromIndex[kRank];
        hsize_t toIndex[kRank];
        for (int d = 0; d < kRank; ++d) {
            fromIndex[d] = fromStart[d] + index[d];
            toIndex[d] = toStart[d] + index[d];
        }
        std::memcpy(to + Offset(toDims, toIndex) * elementBytes, from + Offset(fromDims, fromIndex) * elementBytes,
                    runBytes);
        // Next run: count up the dimensions outside it.
        int d = outer - 1;
        while (d >= 0 && ++index[d] == box[d]) {
            index[d] = 0;
            --d;
        }
        if (d < 0) {
            return;
        }
    }
}

}  // namespace vordal::pyramid
