#pragma once
#include <memory>

#include "Pyramid/Hdf5/Hdf5Element.h"

namespace vordal::pyramid {

// A datatype; adopts the identifier it is given.
class Hdf5Type : public Hdf5Element {
public:
    explicit Hdf5Type(hid_t id);
    ~Hdf5Type() override;
    int closeHandle() override;

    // Bytes of one element; 0 on failure.
    size_t getSize() const;
    H5T_class_t getClass() const;
    // The native form in ascending order, owned by this type; null on failure.
    Hdf5Type* getNativeType();
    H5T_order_t getByteOrder() const;

private:
    std::unique_ptr<Hdf5Type> native_;
};

}  // namespace vordal::pyramid
