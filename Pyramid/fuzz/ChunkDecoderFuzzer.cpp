// libFuzzer target over the chunk decoders (plain, deflate, LZ4 and JPEG).
// With PYRAMID_FUZZ_WRITE_SEEDS=<folder> it writes the seed inputs there and
// ends.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Pyramid/fuzz/ChunkDecoderExercise.h"

namespace {

constexpr char kWriteSeeds[] = "PYRAMID_FUZZ_WRITE_SEEDS";

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    const char* folder = std::getenv(kWriteSeeds);
    if (folder != nullptr) {
        int index = 0;
        for (const std::string& seed : vordal::pyramid::ChunkDecoderSeeds()) {
            std::ofstream(std::filesystem::path(folder) / ("seed-" + std::to_string(index++)), std::ios::binary)
                << seed;
        }
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vordal::pyramid::ExerciseChunkDecoders(data, size);
    return 0;
}
