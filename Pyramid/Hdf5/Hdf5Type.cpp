/*
 * Wraps an HDF5 datatype identifier and, on request, owns a second wrapper for its native form.
 * Both are closed under Hdf5Lock.
 */
#include "Pyramid/Hdf5/Hdf5Type.h"

#include "Pyramid/Hdf5/Hdf5Lock.h"

namespace vordal::pyramid {

Hdf5Type::Hdf5Type(hid_t id) : Hdf5Element(id) {}

Hdf5Type::~Hdf5Type()
{
    const Hdf5Lock lock;
    // Reset here rather than left to member destruction, so the native type closes inside this
    // lock and before its parent.
    native_.reset();
    if (id_ >= 0) {
        closeHandle();
    }
}

int Hdf5Type::closeHandle()
{
    const Hdf5Lock lock;
    const herr_t result = H5Tclose(id_);
    id_ = -1;
    return result < 0 ? -1 : 0;
}

size_t Hdf5Type::getSize() const
{
    const Hdf5Lock lock;
    return H5Tget_size(id_);
}

H5T_class_t Hdf5Type::getClass() const
{
    const Hdf5Lock lock;
    return H5Tget_class(id_);
}

Hdf5Type* Hdf5Type::getNativeType()
{
    const Hdf5Lock lock;
    const hid_t native = H5Tget_native_type(id_, H5T_DIR_ASCEND);
    if (native < 0) {
        return nullptr;
    }
    // This destroys the previous native wrapper, so a pointer from an earlier call dangles. A
    // failed query returns earlier and keeps the old one.
    native_ = std::make_unique<Hdf5Type>(native);
    return native_.get();
}

H5T_order_t Hdf5Type::getByteOrder() const
{
    const Hdf5Lock lock;
    return H5Tget_order(id_);
}

}  // namespace vordal::pyramid
