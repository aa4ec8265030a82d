/*
 * Creates, opens, flushes and closes one HDF5 file and lends out its root group. Opening or
 * creating closes the file held before. The root group is released before the file is closed or
 * abandoned, and after a failed flush the owner can pass the identifier on with abandonHandle
 * instead of closing it.
 */
#include "Pyramid/Hdf5/Hdf5File.h"

#include <filesystem>
#include <system_error>

#include "Pyramid/Hdf5/Hdf5Abandoned.h"
#include "Pyramid/Hdf5/Hdf5Lock.h"
#include "Pyramid/Hdf5/Hdf5PluginFolder.h"

namespace vordal::pyramid {

namespace {

constexpr char kSelf[] = ".";

}  // namespace

Hdf5File::Hdf5File() { PutPluginFolderFirst(PluginFolderPath()); }

Hdf5File::~Hdf5File()
{
    const Hdf5Lock lock;
    if (id_ >= 0) {
        closeHandle();
    }
    root_.reset();
}

int Hdf5File::closeHandle()
{
    const Hdf5Lock lock;
    // The root goes first: with HDF5's default close degree, an object still open keeps the file
    // open after H5Fclose.
    root_.reset();
    const herr_t result = H5Fclose(id_);
    id_ = -1;
    return result < 0 ? -1 : 0;
}

hid_t Hdf5File::createHdf5(const std::wstring& name)
{
    return WithHdf5Name(name, [&](const std::string& utf8) { return createHdf5(utf8); });
}

hid_t Hdf5File::createHdf5(const std::string& name)
{
    const Hdf5Lock lock;
    if (id_ >= 0) {
        closeHandle();
    }
    const hid_t access = H5Pcreate(H5P_FILE_ACCESS);
    if (access < 0) {
        return -1;
    }
    // If the bounds are refused, no file is created or truncated and id_ is still -1, which is
    // then returned.
    if (H5Pset_libver_bounds(access, H5F_LIBVER_V110, H5F_LIBVER_V110) >= 0) {
        id_ = H5Fcreate(name.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, access);
    }
    H5Pclose(access);
    return id_;
}

hid_t Hdf5File::openHdf5(const std::wstring& name, unsigned flags)
{
    return WithHdf5Name(name, [&](const std::string& utf8) { return openHdf5(utf8, flags); });
}

hid_t Hdf5File::openHdf5(const std::string& name, unsigned flags)
{
    const Hdf5Lock lock;
    if (id_ >= 0) {
        closeHandle();
    }
    // HDF5 opens an empty file for writing as a new file and writes into it;
    // an empty file is no HDF5 file to open.
    std::error_code error;
    // A missing file sets error, so it is refused here without an exception.
    if (std::filesystem::file_size(name, error) == 0 || error) {
        return -1;
    }
    id_ = H5Fopen(name.c_str(), flags, H5P_DEFAULT);
    return id_;
}

Hdf5Group* Hdf5File::openAsGroup()
{
    const Hdf5Lock lock;
    auto root = std::make_unique<Hdf5Group>();
    // The new group is opened before the old one is replaced, so a failure keeps the earlier root;
    // success makes its pointer invalid.
    if (root->openGroup(id_, std::string(kSelf)) < 0) {
        return nullptr;
    }
    root_ = std::move(root);
    return root_.get();
}

void Hdf5File::abandonHandle()
{
    const Hdf5Lock lock;
    root_.reset();
    AbandonHdf5File(id_);
    // The abandoned list now owns the identifier; clearing it keeps the destructor from closing
    // it.
    id_ = -1;
}

int Hdf5File::flush()
{
    const Hdf5Lock lock;
    return H5Fflush(id_, H5F_SCOPE_GLOBAL) < 0 ? -1 : 0;
}

}  // namespace vordal::pyramid
