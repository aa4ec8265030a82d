#pragma once
// Files opened by wide path, and UTF-8 <-> wide conversions into caller
// buffers, for the rest of the system and for hosts.
#include <stdio.h>

#include "CommonDefinitions/Export.h"
#include "PlatformAbstractionLayer/PAL.h"

// fopen of the UTF-8 forms of fileName and mode; null on failure (errno).
VORDAL_API FILE* PAL_OpenFile(const wchar_t* fileName, const wchar_t* mode);
VORDAL_API PAL_Result PAL_CloseFile(FILE* pFile);

// Two-phase conversions: call with dst null and size 0 to learn the size
// (terminator included, in elements of dst), then with a buffer of that size.
// A shorter buffer receives nothing and the reported size exceeds it.
// Invalid UTF-8, or a character without a UTF-8 form, raises an assertion.
VORDAL_API PAL_Result PAL_ConvertToUnicode(const char* src, wchar_t* dst, int dstArraySize, int* neededDstSize);
VORDAL_API PAL_Result PAL_ConvertFromUnicode(const wchar_t* src, char* dst, int dstSize, int* neededDstSize);
