#pragma once
#include <string>

#include "Pyramid/Hdf5/Hdf5Element.h"

namespace vordal::pyramid {

// Link operations; holds no identifier.
class Hdf5Link : public Hdf5Element {
public:
    Hdf5Link() = default;
    ~Hdf5Link() override = default;
    // Always 0.
    int closeHandle() override { return 0; }

    // 0/-1.
    int deleteLink(hid_t loc, const std::wstring& name);
    int deleteLink(hid_t loc, const std::string& name);
    // Moves the link srcName of srcLoc to dstName of dstLoc; 0/-1.
    int moveLink(hid_t srcLoc, const std::string& srcName, hid_t dstLoc, const std::string& dstName);
};

}  // namespace vordal::pyramid
