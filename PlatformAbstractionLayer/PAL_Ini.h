#pragma once
// Reader of the system's INI files: UTF-16 little-endian text with a
// byte-order mark, "[section]" headers, "key=value" lines, ";" comment lines.
// Names and keys compare exactly; each call reads the whole file again.
#include "CommonDefinitions/Export.h"
#include "PlatformAbstractionLayer/PAL.h"

// Every section name followed by a NUL, then one more NUL (a file without
// sections gives a lone NUL). A missing file gives SUCCESS with size 0 and
// leaves dst untouched; a short buffer gives INSUFFICIENT_BUFFER with the
// size needed and dst untouched.
VORDAL_API PAL_Result PAL_GetPrivateProfileSectionNames(wchar_t* dst, unsigned int dstSize, const wchar_t* fileName,
                                                        unsigned int* dstSizeFilledOrNeeded);
// "key=value" NUL for each key line of the first section named secName, then
// one more NUL. INVALID_PARAM when the section is absent; a short buffer gets
// the whole entries that fit and INSUFFICIENT_BUFFER with the size needed.
VORDAL_API PAL_Result PAL_GetPrivateProfileSection(const wchar_t* secName, wchar_t* dst, unsigned int dstSize,
                                                   const wchar_t* fileName, unsigned int* destSizeFilledOrNeeded);
// The value of the first line with the key in the section, else defaultValue
// (may be null: an empty result of size 0). The reported size includes the
// terminator; a value that does not fit gives INSUFFICIENT_BUFFER and copies
// nothing. A missing file counts as an empty section.
VORDAL_API PAL_Result PAL_GetPrivateProfileString(const wchar_t* secName, const wchar_t* key,
                                                  const wchar_t* defaultValue, wchar_t* result,
                                                  unsigned int resultSize, const wchar_t* fileName,
                                                  unsigned int* resultSizeFilledOrNeeded);
// The value as an int, defaultValue when the key is absent. Only the plain
// decimal text of an int is accepted: anything else raises an assertion.
VORDAL_API PAL_Result PAL_GetPrivateProfileInt(const wchar_t* secName, const wchar_t* key, int defaultValue,
                                               const wchar_t* fileName, int* result);
