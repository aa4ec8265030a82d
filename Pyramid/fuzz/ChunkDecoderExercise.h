#pragma once
// The chunk decoders driven by one fuzz input: byte 0 picks the codec, byte
// 1 the chunk shape, the rest is the stored chunk. A chunk that decodes is
// encoded again and, for the lossless codecs, must decode to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vordal::pyramid {

// What one input did.
enum class ChunkExerciseResult { Refused, Decoded };

ChunkExerciseResult ExerciseChunkDecoders(const uint8_t* data, size_t size);

// One valid input per codec and shape, made with the encoders.
std::vector<std::string> ChunkDecoderSeeds();

}  // namespace vordal::pyramid
