#pragma once
// Reading the pixels of an image handle from its fragments, and the codec
// helpers the body writer shares.
#include <string>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Handles/AccessorRecords.h"

// The codec name of fragments stored plain.
constexpr wchar_t kPlainCodec[] = L"NONE";

// The compression text of the image's channel in the area's metadata model
// (top-level channels, exact id), else "NONE".
std::wstring GetDataCodecName(const tagIMAGE_HANDLE* image);
bool IsSupportedCompression(const tagIMAGE_HANDLE* image);
// Plain byte counts of the first fragment and of the last fragment of the
// first split.
AC_Result GetFragmentSize(tagIMAGE_HANDLE* image, unsigned long& first, unsigned long& last);
// The plain byte count an image-header block gives for its fragment.
AC_Result GetFragmentSizeFromImageMetainfo(tagNOXL_BLOCK* header, unsigned long& size);

AC_Result _AC_GetImageBodyMain(void* image, CMN_RECT* rect, unsigned char* buffer, unsigned long bufferSize,
                               unsigned long* size, bool compressed);
