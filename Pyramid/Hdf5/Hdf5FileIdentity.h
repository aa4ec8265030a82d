#pragma once
// Which file on disk an open HDF5 file is: the device and inode of the
// descriptor HDF5 reads, so that a file opened again by its path can be
// told from another file put at that path since.
#include <hdf5.h>

#include <cstdint>
#include <optional>

namespace vordal::pyramid {

struct Hdf5FileIdentity {
    uint64_t device = 0;
    uint64_t inode = 0;

    bool operator==(const Hdf5FileIdentity& other) const
    {
        return device == other.device && inode == other.inode;
    }
    bool operator!=(const Hdf5FileIdentity& other) const { return !(*this == other); }
};

// Empty when the file is not open or its driver keeps no descriptor.
std::optional<Hdf5FileIdentity> IdentityOfOpenFile(hid_t file);

}  // namespace vordal::pyramid
