#pragma once
// JPEG chunks of filter 32020. One chunk of width x height pixels with 1 or
// 3 8-bit samples is one self-contained baseline JPEG. The filter's five
// client values are [chunk width, chunk height, bits per sample (8), samples
// (1 or 3), quality]. This file is compiled into the core library and into
// the HDF5 filter plug-in, so it depends on libjpeg and the standard library
// only.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace vordal::jpegchunk {

constexpr size_t kValueCount = 5;
constexpr size_t kValueWidth = 0;
constexpr size_t kValueHeight = 1;
constexpr size_t kValueBitsPerSample = 2;
constexpr size_t kValueSamples = 3;
constexpr size_t kValueQuality = 4;

constexpr unsigned kBitsPerSample = 8;
constexpr unsigned kMinQuality = 1;
constexpr unsigned kMaxQuality = 100;

struct JpegChunkParams {
    unsigned width = 0;
    unsigned height = 0;
    unsigned samples = 0;
    unsigned quality = 0;  // clamped to 1-100

    size_t RawBytes() const { return size_t{width} * height * samples; }
};

// The parameters of exactly five client values with 8 bits per sample, 1 or
// 3 samples and a size JPEG can hold; empty otherwise.
std::optional<JpegChunkParams> ParamsFromValues(const unsigned* values, size_t count);

// True when a chunk of the dataset (dimensions in dataset order [y, x, z,
// samples], element bytes) is what the values describe: 1-byte elements,
// chunk [height, width, 1, samples].
bool ChunkMatches(const JpegChunkParams& params, const uint64_t (&chunkDims)[4], size_t elementBytes);

// Encodes params.RawBytes() bytes of raw pixels (row by row, samples
// interleaved); false when libjpeg fails.
bool EncodeJpegChunk(const JpegChunkParams& params, const uint8_t* raw, std::vector<uint8_t>& stored);

// Decodes a stored chunk into params.RawBytes() bytes at raw. False unless
// it is a baseline JPEG of exactly the chunk's size and samples that decodes
// without a warning.
bool DecodeJpegChunk(const JpegChunkParams& params, const uint8_t* stored, size_t storedSize, uint8_t* raw);

}  // namespace vordal::jpegchunk
