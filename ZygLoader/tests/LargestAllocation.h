#pragma once
// The largest single allocation of the process while a watch lives, seen
// through the sanitizers' allocation hooks, so that allocations of libtiff
// and the C library count as well as our own. A build without a sanitizer
// measures nothing.
#include <cstddef>

namespace vordal::zygtest {

class LargestAllocationWatch {
public:
    LargestAllocationWatch();
    ~LargestAllocationWatch();
    LargestAllocationWatch(const LargestAllocationWatch&) = delete;
    LargestAllocationWatch& operator=(const LargestAllocationWatch&) = delete;

    // Whether this build can see allocations.
    static bool Measures();
    // Bytes of the largest allocation since the watch began.
    size_t Largest() const;
};

}  // namespace vordal::zygtest
