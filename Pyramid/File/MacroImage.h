#pragma once
// The macro image: an opaque block of bytes kept as a rank-1 H5T_STD_B8LE
// attribute of the file's root.
#include <hdf5.h>

#include <cstdint>
#include <memory>
#include <string>

namespace vordal::pyramid {

// size zero bytes; the caller releases them.
std::unique_ptr<uint8_t[]> CreateMacroImagePattern(size_t size);

// Writes size bytes into attribute name of the object locationId, creating
// it (H5T_STD_B8LE, size elements); an attribute of the name that holds
// another number of bytes is replaced. 0/-1.
int setByteDataValue(hid_t locationId, const std::wstring& name, const uint8_t* bytes, size_t size);

// Bytes of attribute name of locationId when it is a readable byte block
// (rank 1, 1-byte elements, storage exactly that size), copied into out when
// out is not null; 0 when it is missing, of another shape or unreadable.
int64_t getByteDataValue(hid_t locationId, const std::wstring& name, uint8_t* out);

}  // namespace vordal::pyramid
