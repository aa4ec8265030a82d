/*
 * Finds the device and inode of an open HDF5 file by calling fstat on the descriptor its driver
 * uses.
 */
#include "Pyramid/Hdf5/Hdf5FileIdentity.h"

#include <sys/stat.h>

#include "Pyramid/Hdf5/Hdf5Lock.h"

namespace vordal::pyramid {

std::optional<Hdf5FileIdentity> IdentityOfOpenFile(hid_t file)
{
    const Hdf5Lock lock;
    if (file < 0) {
        return std::nullopt;
    }
    // This is a new property list, which has to be closed on its own.
    const hid_t access = H5Fget_access_plist(file);
    if (access < 0) {
        return std::nullopt;
    }
    // The descriptor is the default (sec2) driver's; others keep none.
    const bool sec2 = H5Pget_driver(access) == H5FD_SEC2;
    H5Pclose(access);
    void* handle = nullptr;
    if (!sec2 || H5Fget_vfd_handle(file, H5P_DEFAULT, &handle) < 0 || handle == nullptr) {
        return std::nullopt;
    }
    struct stat st{};
    // For sec2 the handle points to the driver's own int descriptor. It stays HDF5's and must not
    // be closed here.
    if (fstat(*static_cast<const int*>(handle), &st) != 0) {
        return std::nullopt;
    }
    return Hdf5FileIdentity{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

}  // namespace vordal::pyramid
