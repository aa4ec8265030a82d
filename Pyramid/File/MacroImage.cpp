/*
 * Stores a block of bytes as one HDF5 attribute and reads it back, holding Hdf5Lock across the
 * several calls each needs.
 */
#include "Pyramid/File/MacroImage.h"

#include "Pyramid/Hdf5/Hdf5Attribute.h"
#include "Pyramid/Hdf5/Hdf5Lock.h"

namespace vordal::pyramid {

std::unique_ptr<uint8_t[]> CreateMacroImagePattern(size_t size) { return std::make_unique<uint8_t[]>(size); }

int setByteDataValue(hid_t locationId, const std::wstring& name, const uint8_t* bytes, size_t size)
{
    if (bytes == nullptr && size > 0) {
        return -1;
    }
    const Hdf5Lock lock;
    Hdf5Attribute attribute;
    if (Hdf5Attribute::isAttrExists(locationId, name) > 0) {
        // Writing in place is tried first. If it fails, the handle is closed so that the attribute
        // can be deleted and the same object reused to create one of the right size.
        if (attribute.openAttribute(locationId, name) >= 0 && attribute.setByteBufferValue(bytes, size) == 0) {
            return 0;
        }
        attribute.closeHandle();
        if (Hdf5Attribute::deleteAttribute(locationId, name) < 0) {
            return -1;
        }
    }
    if (attribute.createAttribute(locationId, name, H5T_STD_B8LE, size) < 0) {
        return -1;
    }
    return attribute.setByteBufferValue(bytes, size);
}

int64_t getByteDataValue(hid_t locationId, const std::wstring& name, uint8_t* out)
{
    const Hdf5Lock lock;
    if (Hdf5Attribute::isAttrExists(locationId, name) <= 0) {
        return 0;
    }
    Hdf5Attribute attribute;
    if (attribute.openAttribute(locationId, name) < 0) {
        return 0;
    }
    const int64_t size = attribute.getByteElementCount();
    if (size <= 0) {
        return 0;
    }
    // A null out skips the copy, so a caller can ask for the size, allocate that many bytes and
    // call again.
    if (out != nullptr && attribute.getByteBufferValue(out, static_cast<size_t>(size)) < 0) {
        return 0;
    }
    return size;
}

}  // namespace vordal::pyramid
