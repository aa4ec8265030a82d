#pragma once
#include <string>

#include "Pyramid/Hdf5/Hdf5Element.h"

namespace vordal::pyramid {

// Any object of a file, opened by path.
class Hdf5Object : public Hdf5Element {
public:
    Hdf5Object() = default;
    ~Hdf5Object() override;
    int closeHandle() override;

    // The id, negative on failure.
    hid_t open(hid_t loc, const std::wstring& name);
    hid_t open(hid_t loc, const std::string& name);
    // Copies the object (attributes, filters and chunks unchanged) to
    // destinationName of destinationLoc, which may be in another file; 0/-1.
    int copy(hid_t destinationLoc, const std::wstring& destinationName) const;
    int copy(hid_t destinationLoc, const std::string& destinationName) const;
};

}  // namespace vordal::pyramid
