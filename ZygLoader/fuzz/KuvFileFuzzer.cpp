// libFuzzer target over the Kuv tile-data file readers: the input's first
// byte picks one of a few stack layouts, the rest is the file. Internal
// errors are clean refusals; a crash, a hang, a leak or a read past a buffer
// is a finding.
#include "ZygLoader/fuzz/TileFileExercise.h"
#include "tests/fuzz/FuzzEntry.h"

namespace {

void Setup() {}

void Exercise(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    vordal::zyg::ExerciseKuvFile(folder, data, size);
}

}  // namespace

VORDAL_FUZZ_ENTRY(Setup, Exercise)
