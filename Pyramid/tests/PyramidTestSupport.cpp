/*
 * Makes HDF5 files, attributes and chunked datasets with direct library calls, and produces and
 * compares byte arrays that serve as pixels. Both functions that return a file id first turn off
 * HDF5's automatic error printing, so expected failures stay quiet and show only as negative ids.
 * Returned ids belong to the caller, while temporary ones are closed by RawId on each way out.
 */
#include "Pyramid/tests/PyramidTestSupport.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>

namespace vordal::pyramid::fixtures {

namespace {

// HDF5's compiled-in plug-in folder holds the LZ4 filter; the variable would
// replace it. Cleared before the first HDF5 call of the program.
const bool kPluginPathCleared = (unsetenv("HDF5_PLUGIN_PATH"), true);

}  // namespace

hid_t CreateRawFile(const std::filesystem::path& path)
{
    (void)kPluginPathCleared;
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    return H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
}

hid_t OpenRawFile(const std::filesystem::path& path, unsigned flags)
{
    H5Eset_auto2(H5E_DEFAULT, nullptr, nullptr);
    return H5Fopen(path.c_str(), flags, H5P_DEFAULT);
}

void WriteRawAttribute(hid_t loc, const char* name, hid_t type, const std::vector<hsize_t>& dims, const void* bytes)
{
    const RawId space(H5Screate_simple(static_cast<int>(dims.size()), dims.data(), nullptr), H5Sclose);
    // The fatal assertions need a function returning void; they end this function but not its
    // caller.
    ASSERT_GE(space, 0);
    const RawId attribute(H5Acreate2(loc, name, type, space, H5P_DEFAULT, H5P_DEFAULT), H5Aclose);
    ASSERT_GE(attribute, 0);
    // The memory type equals the stored type, so the bytes are written without conversion.
    ASSERT_GE(H5Awrite(attribute, type, bytes), 0);
}

hid_t CreateChunkedDataset(hid_t loc, const char* name, hid_t type, const hsize_t (&dims)[4],
                           const hsize_t (&chunk)[4], int filter, const std::vector<unsigned>& values)
{
    const hsize_t unlimited[4] = {H5S_UNLIMITED, H5S_UNLIMITED, H5S_UNLIMITED, H5S_UNLIMITED};
    // Unlimited maximum dimensions are possible only with a chunked layout, which the property
    // list below sets.
    const RawId space(H5Screate_simple(4, dims, unlimited), H5Sclose);
    const RawId creation(H5Pcreate(H5P_DATASET_CREATE), H5Pclose);
    H5Pset_chunk(creation, 4, chunk);
    // Filter 0 means none. Flags of 0 make the filter mandatory.
    if (filter != 0 && H5Pset_filter(creation, filter, 0, values.size(), values.data()) < 0) {
        return -1;
    }
    return H5Dcreate2(loc, name, type, space, H5P_DEFAULT, creation, H5P_DEFAULT);
}

std::vector<uint8_t> Gradient(unsigned width, unsigned height, unsigned samples)
{
    std::vector<uint8_t> pixels(size_t{width} * height * samples);
    for (unsigned y = 0; y < height; ++y) {
        for (unsigned x = 0; x < width; ++x) {
            // Each sample its own smooth ramp within 0-255.
            const unsigned base = (x * 255u / width + y * 255u / height) / 2u;
            // At the last pixel of a 64 by 64 image base is 251, which gives 251, 4 and 189.
            const unsigned ramps[3] = {base, 255u - base, base / 2u + 64u};
            for (unsigned s = 0; s < samples; ++s) {
                pixels[(size_t{y} * width + x) * samples + s] = static_cast<uint8_t>(ramps[s % 3]);
            }
        }
    }
    return pixels;
}

std::vector<uint8_t> Noise(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    // Setting the low bit avoids state 0, from which the shifts could not escape. Seeds 2 and 3
    // therefore give the same bytes.
    uint32_t state = seed | 1u;
    for (uint8_t& byte : bytes) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        byte = static_cast<uint8_t>(state);
    }
    return bytes;
}

int MaxDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    int most = 0;
    // Compares the common length only, so callers check sizes themselves; an empty array yields 0.
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        most = std::max(most, std::abs(int{a[i]} - int{b[i]}));
    }
    return most;
}

}  // namespace vordal::pyramid::fixtures
