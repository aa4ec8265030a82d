#pragma once
// The thumbnail of a stored Nox file replaced in place by a bitmap of the
// same size, and the host bitmap a file record keeps until then.
#include <cstdint>
#include <string>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Handles/AccessorRecords.h"

// Writes the bitmap over unit 0's thumbnail (also in a set of several
// units); 1 when the stored thumbnail cannot be read or has another size,
// else the mapped reader or writer result.
AC_Result OverwriteThumbnail(const std::wstring& path, const unsigned char* data, uint32_t size);

// The file keeps a copy of the bitmap in place of any earlier one; none
// for an empty bitmap.
void SetThumbnailBuffer(tagFILE_HANDLE* file, const unsigned char* data, uint32_t size);
// Frees the bitmap the file keeps.
void ClearThumbnailBuffer(tagFILE_HANDLE* file);
