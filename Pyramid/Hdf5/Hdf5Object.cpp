/*
 * Holds one HDF5 object identifier, opened by path, and closes it on reopening or destruction.
 * Wide names pass through WithHdf5Name to the UTF-8 overloads, which call the library under
 * Hdf5Lock.
 */
#include "Pyramid/Hdf5/Hdf5Object.h"

#include "Pyramid/Hdf5/Hdf5Lock.h"

namespace vordal::pyramid {

namespace {

constexpr char kSelf[] = ".";

}  // namespace

Hdf5Object::~Hdf5Object()
{
    if (id_ >= 0) {
        closeHandle();
    }
}

int Hdf5Object::closeHandle()
{
    const Hdf5Lock lock;
    const herr_t result = H5Oclose(id_);
    id_ = -1;
    return result < 0 ? -1 : 0;
}

hid_t Hdf5Object::open(hid_t loc, const std::wstring& name)
{
    return WithHdf5Name(name, [&](const std::string& utf8) { return open(loc, utf8); });
}

hid_t Hdf5Object::open(hid_t loc, const std::string& name)
{
    const Hdf5Lock lock;
    // The old object goes first, so a failed open leaves id_ negative and nothing open.
    // closeHandle takes Hdf5Lock again, so the lock must be re-entrant.
    if (id_ >= 0) {
        closeHandle();
    }
    id_ = H5Oopen(loc, name.c_str(), H5P_DEFAULT);
    return id_;
}

int Hdf5Object::copy(hid_t destinationLoc, const std::wstring& destinationName) const
{
    return WithHdf5Name(destinationName,
                        [&](const std::string& utf8) { return copy(destinationLoc, utf8); });
}

int Hdf5Object::copy(hid_t destinationLoc, const std::string& destinationName) const
{
    const Hdf5Lock lock;
    // The path "." makes the object behind id_ itself the source.
    return H5Ocopy(id_, kSelf, destinationLoc, destinationName.c_str(), H5P_DEFAULT, H5P_DEFAULT) < 0 ? -1 : 0;
}

}  // namespace vordal::pyramid
