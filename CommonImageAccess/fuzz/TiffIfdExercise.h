#pragma once
// Drives the plug-in's binary reader and TIFF directory parser over one
// file: the first directory at the offset in bytes 4-7, the chain walked to
// its end, every directory and entry described. Used by the fuzz target and
// by the tests that replay its corpus.
#include <cstddef>
#include <filesystem>

namespace vordal::cia {

struct TiffIfdExerciseSummary {
    // An assertion refused the file (a clean refusal, never a crash).
    bool refused = false;
    size_t directories = 0;
    size_t entries = 0;
};

TiffIfdExerciseSummary ExerciseTiffIfdChain(const std::filesystem::path& file);

}  // namespace vordal::cia
