#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Pyramid/Hdf5/Hdf5Element.h"
#include "Pyramid/Hdf5/Hdf5Type.h"

namespace vordal::pyramid {

// An attribute of an object. Attributes of a file from outside are read
// only when their shape is exactly what the read fills: rank 1 with the
// number of elements the caller's buffer holds.
class Hdf5Attribute : public Hdf5Element {
public:
    Hdf5Attribute() = default;
    ~Hdf5Attribute() override;
    int closeHandle() override;

    // The id, negative on failure.
    hid_t openAttribute(hid_t loc, const std::wstring& name);
    hid_t openAttribute(hid_t loc, const std::string& name);
    // Rank 1 with count elements of type; the id, negative on failure.
    hid_t createAttribute(hid_t loc, const std::wstring& name, hid_t type, hsize_t count);
    hid_t createAttribute(hid_t loc, const std::string& name, hid_t type, hsize_t count);
    // Positive when it exists, 0 when not, negative on failure.
    static htri_t isAttrExists(hid_t loc, const std::wstring& name);
    static htri_t isAttrExists(hid_t loc, const std::string& name);
    // Removes the attribute; 0/-1.
    static int deleteAttribute(hid_t loc, const std::wstring& name);
    static int deleteAttribute(hid_t loc, const std::string& name);

    // One 4-byte integer read as little-endian signed 32-bit; 0/-1.
    int getIntegerValue(int* value) const;
    // Stored as unsigned 32-bit little-endian into an attribute of one element.
    int setIntegerValue(int value);
    // Bytes the attribute takes in the file.
    hsize_t getByteBufferSize() const;
    // Elements of a rank-1 attribute of 1-byte integers or bit fields whose
    // storage holds exactly those bytes; -1 for any other attribute.
    int64_t getByteElementCount() const;
    // size bytes as H5T_STD_B8LE; -1 unless the attribute holds exactly
    // size 1-byte elements in rank 1.
    int getByteBufferValue(uint8_t* bytes, size_t size) const;
    int setByteBufferValue(const uint8_t* bytes, size_t size);

    // The attribute's type, owned by the attribute; null on failure.
    Hdf5Type* openType();

private:
    // Rank 1 with exactly count elements of elementBytes bytes each.
    bool hasShape(hsize_t count, size_t elementBytes) const;

    std::unique_ptr<Hdf5Type> type_;
};

}  // namespace vordal::pyramid
