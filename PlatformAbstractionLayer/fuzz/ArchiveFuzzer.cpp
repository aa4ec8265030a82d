// libFuzzer target over archive listing and unpacking: each input is one
// archive file.
#include "PlatformAbstractionLayer/fuzz/ArchiveExercise.h"
#include "tests/fuzz/FuzzEntry.h"

namespace {
void Setup() {}
}  // namespace

VORDAL_FUZZ_ENTRY(Setup, vordal::fuzz::ExerciseArchive)
