#pragma once
// Image bodies of pyramid mode as the body entry points see them: the
// pyramid helpers' results mapped to accessor results.
#include <cstdint>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Handles/AccessorRecords.h"

namespace vordal::nox {

// The pyramid part of a body read, after the rectangle and the plain size
// were checked: 10 for a buffer below the stored chunk, 6 for a compressed
// rectangle that is not one whole chunk, 8 for anything missing or a failed
// read. A compressed read or size query reports the stored chunk size.
AC_Result ReadPyramidBody(tagIMAGE_HANDLE& image, CMN_RECT& rect, uint8_t* buffer, uint64_t bufferSize,
                          uint64_t& size, bool compressed);
// The pyramid part of a body write: the companion made on the area's first
// body, then the pixels. 6 for a refused pyramid or a compressed level that
// is not one chunk, 30 for a companion that cannot be made, 8 for anything
// missing, 31 for a failed write, 1 for data shorter than the rectangle.
AC_Result CreatePyramidOnFirstBody(tagIMAGE_HANDLE& image);
AC_Result WritePyramidBody(tagIMAGE_HANDLE& image, CMN_RECT* rect, uint8_t* data, uint64_t size, bool compressed);

}  // namespace vordal::nox
