#pragma once
// Large Nox units for benchmarks: written block by block through the NOXW_
// writer, so a unit of any size needs no more memory than one fragment.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace vordal::test {

struct NoxLargeUnitLayout {
    std::vector<uint64_t> blockOffsets;
    std::vector<int32_t> blockTypes;      // file codes
    std::vector<uint64_t> blockBodySizes;
    uint64_t unitSize = 0;
};

// A complete unit holding about imageBytes of pixel data: frames of
// fragmentsPerFrame fragments of fragmentSize bytes, each frame a
// frame-properties block followed by an image header and an image data
// block per fragment, between the two metainfo blocks, a commit line per
// frame and the thumbnail. The frame properties carry the section version
// the reader expects by default, so reading them converts nothing.
NoxLargeUnitLayout WriteLargeImageUnit(const std::filesystem::path& path, uint64_t imageBytes,
                                       uint32_t fragmentSize, int fragmentsPerFrame);

}  // namespace vordal::test
