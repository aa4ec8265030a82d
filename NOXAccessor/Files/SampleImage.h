#pragma once
// One sample frame of a Nox file by path (GetSampleImageBody) and the
// property and release helpers it uses.
#include <cstdint>
#include <string>
#include <vector>

#include "Accessor/AccessorInterface.h"

// The plain pixels of the whole image of the frame at the middle of each
// axis (time always named, Z and lambda when present), first channel of the
// first enabled channel, in a new[] array the caller frees.
AC_Result ReadSampleImageBody(const wchar_t* path, unsigned char** body, uint64_t* size);
// Appends the text values of name to texts and releases the property on
// every path: the first failure, 1 for a value that is not text, 8 for no
// value, else the release's result.
AC_Result GetValue(AC_HPROPERTY property, const wchar_t* name, std::vector<std::wstring>& texts);
// Releases the area, then the group, then closes the file, each when given;
// the first failure (later steps still run).
AC_Result ReleaseAndClose(AC_HAREA area, AC_HGROUP group, AC_HFILE file);
