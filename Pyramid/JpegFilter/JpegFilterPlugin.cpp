// The HDF5 filter plug-in of JPEG chunks (filter 32020), so that HDF5 can
// create such datasets and other programs can read them. The core library
// codes its own chunks with the same code (Codecs/JpegChunk.cpp) and never
// lets HDF5's pipeline decode them.
#include <H5PLextern.h>
#include <hdf5.h>

#include <cstring>
#include <optional>
#include <vector>

#include "Pyramid/Codecs/JpegChunk.h"

namespace {

using vordal::jpegchunk::JpegChunkParams;

constexpr H5Z_filter_t kJpegFilter = 32020;
constexpr char kFilterName[] = "JPEG chunks";
constexpr int kChunkRank = 4;
// Room for more values than the filter takes, so that a wrong count shows.
constexpr size_t kValueRoom = 8;
constexpr size_t kFilterFailed = 0;

htri_t CanApply(hid_t creation, hid_t type, hid_t /*space*/)
{
    if (H5Tget_size(type) != 1) {
        return 0;
    }
    hsize_t dims[kChunkRank] = {};
    if (H5Pget_chunk(creation, kChunkRank, dims) != kChunkRank) {
        return 0;
    }
    unsigned flags = 0;
    size_t count = kValueRoom;
    unsigned values[kValueRoom] = {};
    if (H5Pget_filter_by_id2(creation, kJpegFilter, &flags, &count, values, 0, nullptr, nullptr) < 0) {
        return -1;
    }
    const std::optional<JpegChunkParams> params = vordal::jpegchunk::ParamsFromValues(values, count);
    const uint64_t chunk[kChunkRank] = {dims[0], dims[1], dims[2], dims[3]};
    return params && vordal::jpegchunk::ChunkMatches(*params, chunk, 1) ? 1 : 0;
}

// Replaces the buffer HDF5 handed in by bytes; its length, or 0.
size_t Hand(const uint8_t* bytes, size_t size, size_t* bufferSize, void** buffer)
{
    void* out = H5allocate_memory(size, false);
    if (out == nullptr) {
        return kFilterFailed;
    }
    std::memcpy(out, bytes, size);
    H5free_memory(*buffer);
    *buffer = out;
    *bufferSize = size;
    return size;
}

size_t Filter(unsigned flags, size_t count, const unsigned values[], size_t bytes, size_t* bufferSize, void** buffer)
{
    const std::optional<JpegChunkParams> params = vordal::jpegchunk::ParamsFromValues(values, count);
    if (!params) {
        return kFilterFailed;
    }
    const auto* in = static_cast<const uint8_t*>(*buffer);
    std::vector<uint8_t> out;
    if ((flags & H5Z_FLAG_REVERSE) != 0) {
        out.resize(params->RawBytes());
        if (!vordal::jpegchunk::DecodeJpegChunk(*params, in, bytes, out.data())) {
            return kFilterFailed;
        }
    } else if (bytes != params->RawBytes() || !vordal::jpegchunk::EncodeJpegChunk(*params, in, out)) {
        return kFilterFailed;
    }
    return Hand(out.data(), out.size(), bufferSize, buffer);
}

size_t FilterWithoutExceptions(unsigned flags, size_t count, const unsigned values[], size_t bytes,
                               size_t* bufferSize, void** buffer)
{
    try {
        return Filter(flags, count, values, bytes, bufferSize, buffer);
    } catch (...) {
        return kFilterFailed;
    }
}

const H5Z_class2_t kJpegFilterClass = {
    H5Z_CLASS_T_VERS, kJpegFilter, 1, 1, kFilterName, CanApply, nullptr, FilterWithoutExceptions,
};

}  // namespace

extern "C" {

__attribute__((visibility("default"))) H5PL_type_t H5PLget_plugin_type(void) { return H5PL_TYPE_FILTER; }

__attribute__((visibility("default"))) const void* H5PLget_plugin_info(void) { return &kJpegFilterClass; }

}
