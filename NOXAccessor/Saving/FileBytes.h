#pragma once
// Whole reads and writes at positions of a descriptor, and the path of a
// unit of an open Nox set.
#include <cstddef>
#include <cstdint>
#include <string>

#include "NOXLoader/NOXLoader.h"

namespace vordal::nox {

// False unless all size bytes were read (or written).
bool ReadAt(int fd, uint64_t offset, void* bytes, size_t size);
bool WriteAt(int fd, uint64_t offset, const void* bytes, size_t size);
// The path of the reader's unit; empty when the reader cannot name it.
std::wstring UnitPath(tagNOX_FILE_INFO* reader, int unit);

}  // namespace vordal::nox
