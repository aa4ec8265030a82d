/*
 * Turns a byte string into a decode, encode, decode trip through one chunk codec, and builds
 * matching byte strings with the encoders. Two header bytes index the codec and shape tables, so
 * reordering or resizing a table changes what saved inputs mean. Input that cannot be decoded is
 * refused quietly. Once a chunk has decoded, a later failure aborts the process, which is how a
 * fuzzer notices it.
 */
#include "Pyramid/fuzz/ChunkDecoderExercise.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "Pyramid/Codecs/ChunkCodec.h"
#include "Pyramid/PyramidConstants.h"

namespace vordal::pyramid {

namespace {

constexpr size_t kCodecByte = 0;
constexpr size_t kShapeByte = 1;
constexpr size_t kHeaderBytes = 2;

struct Codec {
    int filter;
    std::vector<unsigned> values;  // JPEG values are made from the shape
    bool lossless;
};

const Codec kCodecs[] = {
    {FilterType_None, {}, true},
    {FilterType_Deflate, {6}, true},
    {CustomFilterType_LZ4, {0}, true},
    {CustomFilterType_LZ4, {16}, true},  // many small blocks
    {CustomFilterType_Jpeg, {}, false},
};

constexpr unsigned kJpegQuality = 75;

const ChunkShape kShapes[] = {
    {{8, 8, 1, 1}, 1},
    {{16, 8, 1, 3}, 1},
    {{9, 7, 1, 1}, 1},
    {{4, 4, 2, 1}, 2},
};

// JPEG takes width before height, while dims starts with the height: shape {16, 8, 1, 3} gives {8,
// 16, 8, 3, 75}.
std::vector<unsigned> ValuesFor(const Codec& codec, const ChunkShape& shape)
{
    if (codec.filter != CustomFilterType_Jpeg) {
        return codec.values;
    }
    return {static_cast<unsigned>(shape.dims[1]), static_cast<unsigned>(shape.dims[0]), 8,
            static_cast<unsigned>(shape.dims[3]), kJpegQuality};
}

template <typename T, size_t N>
constexpr size_t CountOf(const T (&)[N])
{
    return N;
}

}  // namespace

ChunkExerciseResult ExerciseChunkDecoders(const uint8_t* data, size_t size)
{
    if (size < kHeaderBytes) {
        return ChunkExerciseResult::Refused;
    }
    // The modulo makes any byte a valid pick: with five codecs, 7 selects entry 2.
    const Codec& codec = kCodecs[data[kCodecByte] % CountOf(kCodecs)];
    const ChunkShape& shape = kShapes[data[kShapeByte] % CountOf(kShapes)];
    const std::unique_ptr<ChunkCodec> coder = MakeChunkCodec(codec.filter, ValuesFor(codec, shape), shape);
    if (!coder) {
        return ChunkExerciseResult::Refused;
    }
    // Exactly the chunk's size, so that a write past it shows.
    std::vector<uint8_t> raw(coder->rawBytes());
    // The size check above keeps the subtraction from wrapping; a two-byte input decodes zero
    // bytes.
    if (!coder->decode(data + kHeaderBytes, size - kHeaderBytes, raw.data())) {
        return ChunkExerciseResult::Refused;
    }
    std::vector<uint8_t> stored;
    if (!coder->encode(raw.data(), stored)) {
        std::abort();
    }
    std::vector<uint8_t> again(coder->rawBytes());
    // A lossy codec need only decode its own output; its pixels may differ.
    if (!coder->decode(stored.data(), stored.size(), again.data()) || (codec.lossless && again != raw)) {
        std::abort();
    }
    return ChunkExerciseResult::Decoded;
}

std::vector<std::string> ChunkDecoderSeeds()
{
    std::vector<std::string> seeds;
    for (size_t c = 0; c < CountOf(kCodecs); ++c) {
        for (size_t s = 0; s < CountOf(kShapes); ++s) {
            const std::unique_ptr<ChunkCodec> coder =
                MakeChunkCodec(kCodecs[c].filter, ValuesFor(kCodecs[c], kShapes[s]), kShapes[s]);
            // Pairs that the factory or the encoder refuses are left out, so there can be fewer
            // than 5 * 4 = 20 seeds.
            if (!coder) {
                continue;
            }
            std::vector<uint8_t> raw(coder->rawBytes());
            for (size_t i = 0; i < raw.size(); ++i) {
                raw[i] = static_cast<uint8_t>(i * 7 / 3);
            }
            std::vector<uint8_t> stored;
            if (!coder->encode(raw.data(), stored)) {
                continue;
            }
            // The braces make a string of these two characters; parentheses would mean a repeat
            // count and a character.
            std::string seed{static_cast<char>(c), static_cast<char>(s)};
            seed.append(stored.begin(), stored.end());
            seeds.push_back(std::move(seed));
        }
    }
    return seeds;
}

}  // namespace vordal::pyramid
