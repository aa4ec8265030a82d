#pragma once
// The bare side of the pyramid benchmarks: a pyramid file of the library's
// layout made with plain HDF5 calls, whose 8-bit chunks are encoded with
// liblz4 in the 32004 filter's chunk format and moved with direct chunk
// I/O, each chunk once.
#include <hdf5.h>
#include <lz4.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace bare_lz4 {

constexpr size_t kHeaderBytes = 16;  // u64 raw size, u32 block size, u32 stored size (big-endian)
constexpr uint64_t kDefaultBlock = 1u << 30;

inline std::string LevelDatasetPath(size_t level, const char* channel)
{
    return "/Modality_0/ResolutionLevel_" + std::to_string(level) + "/Timelapse_0/Channel_0/" + channel;
}

// A file with one 8-bit, one-sample LZ4 dataset per level side, chunked
// chunk x chunk; the datasets are returned open.
inline hid_t CreatePyramid(const std::string& path, const std::vector<uint64_t>& sides, uint64_t chunk,
                           const char* channel, std::vector<hid_t>& datasets)
{
    const hid_t file = H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT);
    H5Gclose(H5Gcreate2(file, "/Modality_0", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    for (size_t l = 0; l < sides.size(); ++l) {
        const std::string level = "/Modality_0/ResolutionLevel_" + std::to_string(l);
        for (const std::string& group : {level, level + "/Timelapse_0", level + "/Timelapse_0/Channel_0"}) {
            H5Gclose(H5Gcreate2(file, group.c_str(), H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
        }
        const hsize_t dims[4] = {sides[l], sides[l], 1, 1};
        const hsize_t chunkDims[4] = {chunk, chunk, 1, 1};
        const hsize_t unlimited[4] = {H5S_UNLIMITED, H5S_UNLIMITED, H5S_UNLIMITED, H5S_UNLIMITED};
        const hid_t space = H5Screate_simple(4, dims, unlimited);
        const hid_t creation = H5Pcreate(H5P_DATASET_CREATE);
        const unsigned block = 0;
        H5Pset_chunk(creation, 4, chunkDims);
        H5Pset_filter(creation, 32004, 0, 1, &block);
        datasets.push_back(H5Dcreate2(file, LevelDatasetPath(l, channel).c_str(), H5T_STD_U8LE, space, H5P_DEFAULT,
                                      creation, H5P_DEFAULT));
        H5Pclose(creation);
        H5Sclose(space);
    }
    return file;
}

inline void PutBigEndian(uint64_t value, uint8_t* out, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i, value >>= 8) out[i] = static_cast<uint8_t>(value);
}

inline uint64_t GetBigEndian(const uint8_t* in, int bytes)
{
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | in[i];
    return value;
}

// Encodes raw as one LZ4 block into stored (sized to fit); the bytes used.
inline size_t Encode(const std::vector<uint8_t>& raw, std::vector<uint8_t>& stored)
{
    const int bound = LZ4_compressBound(static_cast<int>(raw.size()));
    const size_t needed = kHeaderBytes + static_cast<size_t>(bound);
    if (stored.size() < needed) stored.resize(needed);
    PutBigEndian(raw.size(), stored.data(), 8);
    PutBigEndian(std::min<uint64_t>(kDefaultBlock, raw.size()), stored.data() + 8, 4);
    const int size = LZ4_compress_default(reinterpret_cast<const char*>(raw.data()),
                                          reinterpret_cast<char*>(stored.data() + kHeaderBytes),
                                          static_cast<int>(raw.size()), bound);
    PutBigEndian(static_cast<uint64_t>(size), stored.data() + 12, 4);
    return kHeaderBytes + static_cast<size_t>(size);
}

// Decodes a one-block chunk into raw; false when it does not fit.
inline bool Decode(const uint8_t* stored, size_t size, std::vector<uint8_t>& raw)
{
    if (size < kHeaderBytes || GetBigEndian(stored, 8) != raw.size()) return false;
    const uint64_t block = GetBigEndian(stored + 12, 4);
    if (block > size - kHeaderBytes) return false;
    if (block == raw.size()) {
        std::memcpy(raw.data(), stored + kHeaderBytes, raw.size());
        return true;
    }
    return LZ4_decompress_safe(reinterpret_cast<const char*>(stored + kHeaderBytes),
                               reinterpret_cast<char*>(raw.data()), static_cast<int>(block),
                               static_cast<int>(raw.size())) == static_cast<int>(raw.size());
}

// Every chunk of every level cut from the level's pixels (side x side,
// row-major), encoded once and stored with H5Dwrite_chunk.
inline void WriteChunks(const std::string& path, const std::vector<uint64_t>& sides,
                        const std::vector<std::vector<uint8_t>>& levels, uint64_t chunk, const char* channel)
{
    std::vector<hid_t> datasets;
    const hid_t file = CreatePyramid(path, sides, chunk, channel, datasets);
    std::vector<uint8_t> raw(chunk * chunk);
    std::vector<uint8_t> stored;
    for (size_t l = 0; l < sides.size(); ++l) {
        const uint64_t side = sides[l];
        for (uint64_t cy = 0; cy < side; cy += chunk) {
            for (uint64_t cx = 0; cx < side; cx += chunk) {
                for (uint64_t row = 0; row < chunk; ++row) {
                    std::memcpy(raw.data() + row * chunk, levels[l].data() + (cy + row) * side + cx, chunk);
                }
                const size_t size = Encode(raw, stored);
                const hsize_t offset[4] = {cy, cx, 0, 0};
                H5Dwrite_chunk(datasets[l], H5P_DEFAULT, 0, offset, size, stored.data());
            }
        }
    }
    for (const hid_t dataset : datasets) H5Dclose(dataset);
    H5Fclose(file);
}

// Every chunk of every level read with H5Dread_chunk and decoded once; the
// number of chunks that decoded.
inline size_t ReadChunks(const std::string& path, const std::vector<uint64_t>& sides, uint64_t chunk,
                         const char* channel)
{
    const hid_t file = H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT);
    std::vector<uint8_t> raw(chunk * chunk);
    std::vector<uint8_t> stored;
    size_t decoded = 0;
    for (size_t l = 0; l < sides.size(); ++l) {
        const hid_t dataset = H5Dopen2(file, LevelDatasetPath(l, channel).c_str(), H5P_DEFAULT);
        for (uint64_t cy = 0; cy < sides[l]; cy += chunk) {
            for (uint64_t cx = 0; cx < sides[l]; cx += chunk) {
                const hsize_t offset[4] = {cy, cx, 0, 0};
                hsize_t size = 0;
                uint32_t mask = 0;
                H5Dget_chunk_storage_size(dataset, offset, &size);
                if (stored.size() < size) stored.resize(size);
                if (H5Dread_chunk(dataset, H5P_DEFAULT, offset, &mask, stored.data()) >= 0 &&
                    Decode(stored.data(), size, raw)) {
                    ++decoded;
                }
            }
        }
        H5Dclose(dataset);
    }
    H5Fclose(file);
    return decoded;
}

}  // namespace bare_lz4
