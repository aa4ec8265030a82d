/*
 * Wraps one open dataset: its type, space and creation properties, transfers through dataspaces,
 * and raw access to encoded chunks. Opening or creating drops whatever was held before, then
 * stores the new identifier that the later calls use. The raw chunk calls go round HDF5's filter
 * pipeline, so encoding and decoding are up to the caller. The calls that fetch type, space or
 * properties test for an open dataset themselves; the transfer and chunk calls leave that to HDF5.
 */
#include "Pyramid/Hdf5/Hdf5Dataset.h"

#include "Pyramid/Hdf5/Hdf5Lock.h"

namespace vordal::pyramid {

Hdf5Dataset::~Hdf5Dataset()
{
    const Hdf5Lock lock;
    releaseCompanions();
    if (id_ >= 0) {
        closeHandle();
    }
}

// Callers hold the lock. Pointers handed out by openType, openSpace and openProperty end here;
// closeHandle alone leaves them alive.
void Hdf5Dataset::releaseCompanions()
{
    space_.reset();
    type_.reset();
    property_.reset();
}

int Hdf5Dataset::closeHandle()
{
    const Hdf5Lock lock;
    const herr_t result = H5Dclose(id_);
    id_ = -1;
    return result < 0 ? -1 : 0;
}

int Hdf5Dataset::openDataset(hid_t loc, const std::wstring& name)
{
    return WithHdf5Name(name, [&](const std::string& utf8) { return openDataset(loc, utf8); });
}

int Hdf5Dataset::openDataset(hid_t loc, const std::string& name)
{
    const Hdf5Lock lock;
    releaseCompanions();
    if (id_ >= 0) {
        closeHandle();
    }
    id_ = H5Dopen2(loc, name.c_str(), H5P_DEFAULT);
    return id_ < 0 ? -1 : 0;
}

int Hdf5Dataset::createDataset(hid_t loc, const std::wstring& name, hid_t type, hid_t space,
                               hid_t creationProperties)
{
    return WithHdf5Name(name, [&](const std::string& utf8) {
        return createDataset(loc, utf8, type, space, creationProperties);
    });
}

int Hdf5Dataset::createDataset(hid_t loc, const std::string& name, hid_t type, hid_t space,
                               hid_t creationProperties)
{
    const Hdf5Lock lock;
    releaseCompanions();
    if (id_ >= 0) {
        closeHandle();
    }
    // With default link creation properties HDF5 makes no missing groups along the name, so the
    // parent group must already exist.
    id_ = H5Dcreate2(loc, name.c_str(), type, space, H5P_DEFAULT, creationProperties, H5P_DEFAULT);
    return id_ < 0 ? -1 : 0;
}

Hdf5Type* Hdf5Dataset::openType()
{
    const Hdf5Lock lock;
    const hid_t type = id_ < 0 ? -1 : H5Dget_type(id_);
    if (type < 0) {
        return nullptr;
    }
    // Replaces the type from an earlier call, whose pointer is then dangling; openSpace and
    // openProperty do the same with theirs.
    type_ = std::make_unique<Hdf5Type>(type);
    return type_.get();
}

Hdf5Space* Hdf5Dataset::openSpace()
{
    const Hdf5Lock lock;
    const hid_t space = id_ < 0 ? -1 : H5Dget_space(id_);
    if (space < 0) {
        return nullptr;
    }
    space_ = std::make_unique<Hdf5Space>(space);
    return space_.get();
}

Hdf5Property* Hdf5Dataset::openProperty()
{
    const Hdf5Lock lock;
    // HDF5 returns a copy of the creation properties, so changing them does not alter the dataset.
    const hid_t property = id_ < 0 ? -1 : H5Dget_create_plist(id_);
    if (property < 0) {
        return nullptr;
    }
    property_ = std::make_unique<Hdf5Property>(property);
    return property_.get();
}

int Hdf5Dataset::read(hid_t memorySpace, hid_t fileSpace, hid_t memoryType, void* buffer) const
{
    const Hdf5Lock lock;
    // HDF5 wants the memory type first, while this method takes it third. All three are hid_t, so
    // the compiler cannot catch a swap. The buffer must hold the whole selection, as its size is
    // not known here.
    return H5Dread(id_, memoryType, memorySpace, fileSpace, H5P_DEFAULT, buffer) < 0 ? -1 : 0;
}

int Hdf5Dataset::write(hid_t memorySpace, hid_t fileSpace, hid_t memoryType, const void* buffer)
{
    const Hdf5Lock lock;
    return H5Dwrite(id_, memoryType, memorySpace, fileSpace, H5P_DEFAULT, buffer) < 0 ? -1 : 0;
}

herr_t Hdf5Dataset::readDirect(const hsize_t* offset, void* buffer, size_t capacity, uint32_t* filterMask) const
{
    const Hdf5Lock lock;
    hsize_t stored = 0;
    // H5Dread_chunk is given no buffer size, so the stored size is tested first: a chunk of 5000
    // bytes with capacity 4096 gives -1 and leaves the buffer and filterMask alone.
    if (H5Dget_chunk_storage_size(id_, offset, &stored) < 0 || stored > capacity) {
        return -1;
    }
    uint32_t mask = 0;
    const herr_t result = H5Dread_chunk(id_, H5P_DEFAULT, offset, &mask, buffer);
    // Set even when the read failed, so check the result before using the mask. Bit n set means
    // that filter n of the pipeline was skipped.
    if (filterMask != nullptr) {
        *filterMask = mask;
    }
    return result;
}

herr_t Hdf5Dataset::writeDirect(const hsize_t* offset, size_t size, const void* buffer)
{
    const Hdf5Lock lock;
    // Mask 0 declares that every filter was applied, so the bytes must already be encoded by the
    // dataset's whole pipeline. The offset must be the chunk's first element.
    return H5Dwrite_chunk(id_, H5P_DEFAULT, 0, offset, size, buffer);
}

hsize_t Hdf5Dataset::getChunkSize(const hsize_t* offset) const
{
    const Hdf5Lock lock;
    hsize_t stored = 0;
    return H5Dget_chunk_storage_size(id_, offset, &stored) < 0 ? 0 : stored;
}

herr_t Hdf5Dataset::storedChunkSize(const hsize_t* offset, hsize_t* size) const
{
    const Hdf5Lock lock;
    // H5Dget_chunk_storage_size fails for a chunk never written; this one
    // answers it with size 0 and fails only when the index cannot be read.
    unsigned filterMask = 0;
    haddr_t address = HADDR_UNDEF;
    *size = 0;
    // The mask and address are only there because the call fills them; the size is what is wanted.
    if (H5Dget_chunk_info_by_coord(id_, offset, &filterMask, &address, size) >= 0) {
        return 0;
    }
    // A dataset with no chunk written yet has no index to ask.
    *size = 0;
    H5D_space_status_t status = H5D_SPACE_STATUS_ERROR;
    // Only a dataset with no storage at all turns the failed lookup into size 0. If some chunks
    // are allocated, the failure is real and gives -1.
    return H5Dget_space_status(id_, &status) >= 0 && status == H5D_SPACE_STATUS_NOT_ALLOCATED ? 0 : -1;
}

int Hdf5Dataset::extend(const hsize_t* size)
{
    const Hdf5Lock lock;
    // H5Dextend does not shrink: an extent of 100 x 200 asked for 50 x 300 becomes 100 x 300.
    return H5Dextend(id_, size) < 0 ? -1 : 0;
}

}  // namespace vordal::pyramid
