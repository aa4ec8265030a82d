#pragma once
// Text and dimension helpers of the pyramid tree. Dimension arrays have four
// entries in dataset order: Y, X, Z, samples.
#include <hdf5.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace vordal::pyramid {

constexpr int dim_index_y = 0;
constexpr int dim_index_x = 1;
constexpr int dim_index_z = 2;
constexpr int dim_samplePerPixel = 3;
constexpr int kDatasetRank = 4;

inline void createDimParams_HDF5(hsize_t x, hsize_t y, hsize_t z, hsize_t* dims)
{
    dims[dim_index_y] = y;
    dims[dim_index_x] = x;
    dims[dim_index_z] = z;
}
inline void createDimParams_HDF5_RGB(hsize_t x, hsize_t y, hsize_t z, hsize_t samples, hsize_t* dims)
{
    createDimParams_HDF5(x, y, z, dims);
    dims[dim_samplePerPixel] = samples;
}
inline hsize_t getXParam_HDF5(const hsize_t* dims) { return dims[dim_index_x]; }
inline hsize_t getYParam_HDF5(const hsize_t* dims) { return dims[dim_index_y]; }
inline hsize_t getZParam_HDF5(const hsize_t* dims) { return dims[dim_index_z]; }
inline hsize_t getCParam_HDF5_RGB(const hsize_t* dims) { return dims[dim_samplePerPixel]; }
inline void setZParam_HDF5(hsize_t* dims, hsize_t z) { dims[dim_index_z] = z; }

// The UTF-8 form of a wide string as a new array (empty for text without
// one); the caller owns it.
std::unique_ptr<char[]> convert_Wstring2charp(const std::wstring& text);
// The wide form of UTF-8 text; empty for bytes that are not UTF-8.
std::wstring convert_charp2wstring(const char* text);

// The number in a group name after prefix + "_": decimal digits only, 0 for
// none; empty when it does not fit a signed 32-bit value.
std::optional<int32_t> GroupNumber(const std::wstring& name, const std::wstring& prefix);

// The value written by a wide string stream with default formatting.
std::wstring tostr(int64_t value);
std::wstring tostr(const std::wstring& value);

}  // namespace vordal::pyramid
