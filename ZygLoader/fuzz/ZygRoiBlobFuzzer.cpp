// libFuzzer target over the region-of-interest reading: each input is one
// measurement blob (ROI XML or object tag trees) in one of the four places
// a stack reads, inside a minimal container; the stack's regions are asked
// twice. Internal errors are clean refusals; a crash, a hang, a leak or a
// read past a buffer is a finding.
#include <cstddef>
#include <cstdint>

#include "ZygLoader/fuzz/ZygRoiBlobExercise.h"
#include "tests/fuzz/FuzzEntry.h"

namespace {

void Setup() {}

void Exercise(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    vordal::zyg::ExerciseZygRoiBlob(folder, data, size);
}

}  // namespace

VORDAL_FUZZ_ENTRY(Setup, Exercise)
