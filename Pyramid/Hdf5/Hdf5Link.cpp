/*
 * Deletes and moves links under the HDF5 lock, reducing HDF5's results to 0 or -1.
 */
#include "Pyramid/Hdf5/Hdf5Link.h"

#include "Pyramid/Hdf5/Hdf5Lock.h"

namespace vordal::pyramid {

int Hdf5Link::deleteLink(hid_t loc, const std::wstring& name)
{
    return WithHdf5Name(name, [&](const std::string& utf8) { return deleteLink(loc, utf8); });
}

int Hdf5Link::deleteLink(hid_t loc, const std::string& name)
{
    const Hdf5Lock lock;
    // Removes the name; the object itself goes only with its last hard link.
    return H5Ldelete(loc, name.c_str(), H5P_DEFAULT) < 0 ? -1 : 0;
}

int Hdf5Link::moveLink(hid_t srcLoc, const std::string& srcName, hid_t dstLoc, const std::string& dstName)
{
    const Hdf5Lock lock;
    // HDF5 refuses when dstName already exists, so nothing is overwritten.
    return H5Lmove(srcLoc, srcName.c_str(), dstLoc, dstName.c_str(), H5P_DEFAULT, H5P_DEFAULT) < 0 ? -1 : 0;
}

}  // namespace vordal::pyramid
