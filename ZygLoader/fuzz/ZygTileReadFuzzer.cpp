// libFuzzer target over the tile reads: each input is a Kuv or OME-TIFF
// tile-data file beside a fixed container; a chosen tile, the tiles stored
// after it and the first tiles of its frame are read whole and as a
// rectangle. Internal errors are clean refusals; a crash, a hang, a leak or
// a read past a buffer is a finding.
#include <cstddef>
#include <cstdint>

#include "ZygLoader/fuzz/ZygTileReadExercise.h"
#include "tests/fuzz/FuzzEntry.h"

namespace {

void Setup() {}

void Exercise(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    vordal::zyg::ExerciseZygTileRead(folder, data, size);
}

}  // namespace

VORDAL_FUZZ_ENTRY(Setup, Exercise)
