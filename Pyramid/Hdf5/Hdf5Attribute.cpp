/*
 * Opens, creates, reads, writes and deletes attributes of an HDF5 object. Wide-name overloads
 * convert the name and pass it to the UTF-8 ones; opening or creating first lets go of the type
 * and identifier held from before, so one object can serve several attributes in turn. The value
 * readers and writers then work on that identifier and test rank, element count and element size
 * before any transfer, which keeps HDF5 within the caller's buffer.
 */
#include "Pyramid/Hdf5/Hdf5Attribute.h"

#include <cstdint>
#include <cstring>

#include "Pyramid/Hdf5/Hdf5Lock.h"
#include "Pyramid/Hdf5/Hdf5Space.h"

namespace vordal::pyramid {

namespace {

// In HDF5 the name "." means loc itself, so the by-name calls look for the attribute on loc and
// not on a child of it.
constexpr char kSelf[] = ".";
constexpr int kAttributeRank = 1;

}  // namespace

Hdf5Attribute::~Hdf5Attribute()
{
    const Hdf5Lock lock;
    // Reset here so that the type is released under this lock; the member's own destruction would
    // come after the lock is gone.
    type_.reset();
    if (id_ >= 0) {
        closeHandle();
    }
}

int Hdf5Attribute::closeHandle()
{
    const Hdf5Lock lock;
    const herr_t result = H5Aclose(id_);
    // Cleared even when H5Aclose fails, so that the destructor does not close the same identifier
    // again.
    id_ = -1;
    return result < 0 ? -1 : 0;
}

hid_t Hdf5Attribute::openAttribute(hid_t loc, const std::wstring& name)
{
    return WithHdf5Name(name, [&](const std::string& utf8) { return openAttribute(loc, utf8); });
}

hid_t Hdf5Attribute::openAttribute(hid_t loc, const std::string& name)
{
    const Hdf5Lock lock;
    type_.reset();
    if (id_ >= 0) {
        closeHandle();
    }
    id_ = H5Aopen_by_name(loc, kSelf, name.c_str(), H5P_DEFAULT, H5P_DEFAULT);
    return id_;
}

hid_t Hdf5Attribute::createAttribute(hid_t loc, const std::wstring& name, hid_t type, hsize_t count)
{
    return WithHdf5Name(name, [&](const std::string& utf8) { return createAttribute(loc, utf8, type, count); });
}

hid_t Hdf5Attribute::createAttribute(hid_t loc, const std::string& name, hid_t type, hsize_t count)
{
    const Hdf5Lock lock;
    type_.reset();
    if (id_ >= 0) {
        closeHandle();
    }
    Hdf5Space space;
    // The earlier attribute is already closed by now, so a failure here leaves the object with
    // nothing open.
    if (space.createSimple(kAttributeRank, &count) < 0) {
        return -1;
    }
    id_ = H5Acreate2(loc, name.c_str(), type, space.getElementId(), H5P_DEFAULT, H5P_DEFAULT);
    return id_;
}

htri_t Hdf5Attribute::isAttrExists(hid_t loc, const std::wstring& name)
{
    return WithHdf5Name(name, [&](const std::string& utf8) { return isAttrExists(loc, utf8); });
}

htri_t Hdf5Attribute::isAttrExists(hid_t loc, const std::string& name)
{
    const Hdf5Lock lock;
    return H5Aexists_by_name(loc, kSelf, name.c_str(), H5P_DEFAULT);
}

int Hdf5Attribute::deleteAttribute(hid_t loc, const std::wstring& name)
{
    return WithHdf5Name(name, [&](const std::string& utf8) { return deleteAttribute(loc, utf8); });
}

int Hdf5Attribute::deleteAttribute(hid_t loc, const std::string& name)
{
    const Hdf5Lock lock;
    return H5Adelete(loc, name.c_str()) < 0 ? -1 : 0;
}

int64_t Hdf5Attribute::getByteElementCount() const
{
    const Hdf5Lock lock;
    Hdf5Space space(H5Aget_space(id_));
    hsize_t dims = 0;
    // Sixteen 1-byte elements give dims 16 and storage 16, so the result is 16. Four 4-byte
    // integers give dims 4 but fail hasShape, so the result is -1. The INT64_MAX test keeps the
    // cast below from turning a huge count negative.
    if (space.getElementId() < 0 || space.getRank() != kAttributeRank || space.getDims(&dims, nullptr) < 0 ||
        dims > static_cast<hsize_t>(INT64_MAX) || !hasShape(dims, 1) || getByteBufferSize() != dims) {
        return -1;
    }
    return static_cast<int64_t>(dims);
}

bool Hdf5Attribute::hasShape(hsize_t count, size_t elementBytes) const
{
    const Hdf5Lock lock;
    Hdf5Space space(H5Aget_space(id_));
    const Hdf5Type type(H5Aget_type(id_));
    if (space.getElementId() < 0 || type.getElementId() < 0 || space.getRank() != kAttributeRank) {
        return false;
    }
    hsize_t dims = 0;
    if (space.getDims(&dims, nullptr) < 0 || dims != count) {
        return false;
    }
    const H5T_class_t typeClass = type.getClass();
    // The class matters as well as the size: a 4-byte float has the size of an int32_t but is
    // refused.
    return type.getSize() == elementBytes && (typeClass == H5T_INTEGER || typeClass == H5T_BITFIELD);
}

int Hdf5Attribute::getIntegerValue(int* value) const
{
    const Hdf5Lock lock;
    if (value == nullptr || !hasShape(1, sizeof(int32_t))) {
        return -1;
    }
    // The stored bits in native order, without HDF5's range clipping, so
    // that 0xFFFFFFFF reads as -1.
    Hdf5Type type(H5Aget_type(id_));
    const Hdf5Type* native = type.getElementId() < 0 ? nullptr : type.getNativeType();
    uint32_t bits = 0;
    // A native type of another width is refused, as H5Aread fills the buffer by the memory type's
    // size and bits holds only 4 bytes.
    if (native == nullptr || native->getSize() != sizeof bits || H5Aread(id_, native->getElementId(), &bits) < 0) {
        return -1;
    }
    std::memcpy(value, &bits, sizeof bits);
    return 0;
}

int Hdf5Attribute::setIntegerValue(int value)
{
    const Hdf5Lock lock;
    if (!hasShape(1, sizeof(uint32_t))) {
        return -1;
    }
    // The conversion is modulo 2^32: -1 is handed over as 0xFFFFFFFF, and getIntegerValue turns
    // those bits back into -1.
    const uint32_t stored = static_cast<uint32_t>(value);
    return H5Awrite(id_, H5T_STD_U32LE, &stored) < 0 ? -1 : 0;
}

hsize_t Hdf5Attribute::getByteBufferSize() const
{
    const Hdf5Lock lock;
    return H5Aget_storage_size(id_);
}

int Hdf5Attribute::getByteBufferValue(uint8_t* bytes, size_t size) const
{
    const Hdf5Lock lock;
    // Null is accepted only together with size 0. The attribute must hold exactly size elements,
    // so a buffer larger than the attribute is refused too.
    if ((bytes == nullptr && size > 0) || !hasShape(size, 1)) {
        return -1;
    }
    return H5Aread(id_, H5T_STD_B8LE, bytes) < 0 ? -1 : 0;
}

int Hdf5Attribute::setByteBufferValue(const uint8_t* bytes, size_t size)
{
    const Hdf5Lock lock;
    if ((bytes == nullptr && size > 0) || !hasShape(size, 1)) {
        return -1;
    }
    return H5Awrite(id_, H5T_STD_B8LE, bytes) < 0 ? -1 : 0;
}

Hdf5Type* Hdf5Attribute::openType()
{
    const Hdf5Lock lock;
    const hid_t type = H5Aget_type(id_);
    if (type < 0) {
        return nullptr;
    }
    // Destroys the type returned by an earlier call, so callers must not keep that pointer. When
    // H5Aget_type fails, the earlier type stays.
    type_ = std::make_unique<Hdf5Type>(type);
    return type_.get();
}

}  // namespace vordal::pyramid
