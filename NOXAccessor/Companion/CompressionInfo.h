#pragma once
// The group custom data "CompressionInfo": the filter names a host gives,
// the compression they become, and the text read back.
#include <memory>
#include <string>

#include "Accessor/AccessorInterface.h"
#include "Pyramid/Params/PyramidParams.h"

// "JPEG" 400, "LZ4" 300, "NONE" 0, anything else -1 (exact, case-sensitive).
int ConvertFilterNameToFilterType(const wchar_t* name);

namespace vordal::nox {

constexpr wchar_t kCompressionInfoKey[] = L"CompressionInfo";
// Chunk width and height of every pyramid level, at most.
constexpr unsigned kPyramidChunkSide = 2048;

// The compression the parameters ask for: 0 with out set, 1 for missing or
// bad elements, 6 for an unknown filter name.
AC_Result ParseCompressionInfo(const AC_PARAM* params, std::unique_ptr<pyramid::CompressionParam>& out);
// "LZ4,<block size>" (2^30 for block size 0), "JPEG,<quality>" or "NONE".
std::wstring FormatCompressionInfo(const pyramid::CompressionParam& compression);

}  // namespace vordal::nox
