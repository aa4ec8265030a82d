#pragma once
// Helpers of the pyramid tests: raw HDF5 files made without the classes
// under test, and gradients for the chunk codecs.
#include <hdf5.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vordal::pyramid::fixtures {

// An HDF5 identifier closed at the end of a scope with the given call.
class RawId {
public:
    RawId(hid_t id, herr_t (*close)(hid_t)) : id_(id), close_(close) {}
    ~RawId()
    {
        if (id_ >= 0) close_(id_);
    }
    RawId(const RawId&) = delete;
    RawId& operator=(const RawId&) = delete;
    operator hid_t() const { return id_; }

private:
    hid_t id_;
    herr_t (*close_)(hid_t);
};

// A new raw file at path (replacing), read-write.
hid_t CreateRawFile(const std::filesystem::path& path);
hid_t OpenRawFile(const std::filesystem::path& path, unsigned flags);

// A root attribute of type with the given dimensions, written from bytes
// (which must hold the attribute's storage).
void WriteRawAttribute(hid_t loc, const char* name, hid_t type, const std::vector<hsize_t>& dims, const void* bytes);

// A chunked rank-4 dataset [y, x, z, samples] with one optional filter.
hid_t CreateChunkedDataset(hid_t loc, const char* name, hid_t type, const hsize_t (&dims)[4],
                           const hsize_t (&chunk)[4], int filter, const std::vector<unsigned>& values);

// A smooth gradient of width x height pixels with samples interleaved.
std::vector<uint8_t> Gradient(unsigned width, unsigned height, unsigned samples);
// Bytes that barely compress.
std::vector<uint8_t> Noise(size_t size, uint32_t seed);

// Largest absolute difference of two equally long byte arrays.
int MaxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b);

}  // namespace vordal::pyramid::fixtures
