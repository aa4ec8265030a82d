#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Pyramid/Hdf5/Hdf5Element.h"
#include "Pyramid/Hdf5/Hdf5Property.h"
#include "Pyramid/Hdf5/Hdf5Space.h"
#include "Pyramid/Hdf5/Hdf5Type.h"

namespace vordal::pyramid {

// A dataset. Its type, space and creation properties, once opened, belong
// to it.
class Hdf5Dataset : public Hdf5Element {
public:
    Hdf5Dataset() = default;
    ~Hdf5Dataset() override;
    int closeHandle() override;

    // 0, or -1 when HDF5 refuses.
    int openDataset(hid_t loc, const std::wstring& name);
    int openDataset(hid_t loc, const std::string& name);
    int createDataset(hid_t loc, const std::wstring& name, hid_t type, hid_t space, hid_t creationProperties);
    int createDataset(hid_t loc, const std::string& name, hid_t type, hid_t space, hid_t creationProperties);

    // Null while no dataset is open or when HDF5 refuses.
    Hdf5Type* openType();
    Hdf5Space* openSpace();
    Hdf5Property* openProperty();

    // 0/-1.
    int read(hid_t memorySpace, hid_t fileSpace, hid_t memoryType, void* buffer) const;
    int write(hid_t memorySpace, hid_t fileSpace, hid_t memoryType, const void* buffer);

    // The stored bytes of the chunk at offset, still encoded, into buffer of
    // capacity bytes; filterMask (may be null) receives the filters that were
    // skipped when it was written. HDF5's result; -1 when the stored chunk is
    // larger than capacity.
    herr_t readDirect(const hsize_t* offset, void* buffer, size_t capacity, uint32_t* filterMask = nullptr) const;
    // Stores size encoded bytes as the chunk at offset (filter mask 0).
    herr_t writeDirect(const hsize_t* offset, size_t size, const void* buffer);
    // Stored bytes of the chunk at offset; 0 on failure.
    hsize_t getChunkSize(const hsize_t* offset) const;
    // The same, telling a chunk never written (size 0) from a chunk index
    // that cannot be read (negative result).
    herr_t storedChunkSize(const hsize_t* offset, hsize_t* size) const;
    // Grows the extent; 0/-1.
    int extend(const hsize_t* size);

private:
    void releaseCompanions();

    std::unique_ptr<Hdf5Type> type_;
    std::unique_ptr<Hdf5Space> space_;
    std::unique_ptr<Hdf5Property> property_;
};

}  // namespace vordal::pyramid
