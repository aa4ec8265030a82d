// libFuzzer target over the image-stack model: each input holds a container
// and optionally one tile file; every stack's tile-data decision, candidate
// lookup, dimension scan and point matching run, then the document is
// deleted and the container is walked through the plug-in's entry points
// (open strict and lenient, groups, levels, areas, images, bodies, close). Internal errors are clean refusals; a crash, a hang, a leak or a
// read past a buffer is a finding.
#include <cstddef>
#include <cstdint>

#include "ZygLoader/fuzz/ZygModelExercise.h"
#include "tests/fuzz/FuzzEntry.h"

namespace {

void Setup() {}

void Exercise(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    vordal::zyg::ExerciseZygModel(folder, data, size);
}

}  // namespace

VORDAL_FUZZ_ENTRY(Setup, Exercise)
