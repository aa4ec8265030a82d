// libFuzzer target over the Zyg container reader: each input is opened as a
// container in strict and in lenient mode, and every measurement blob of
// its tree is read twice. Internal errors are clean refusals; a crash, a
// hang, a leak or a read past a buffer is a finding.
#include <cstddef>
#include <cstdint>

#include "ZygLoader/fuzz/ZygContainerExercise.h"
#include "tests/fuzz/FuzzEntry.h"

namespace {

void Setup() {}

void Exercise(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    vordal::zyg::ExerciseZygContainer(folder, data, size);
}

}  // namespace

VORDAL_FUZZ_ENTRY(Setup, Exercise)
