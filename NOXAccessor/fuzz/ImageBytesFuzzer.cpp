// libFuzzer target over a Nox file's image bytes: reference image
// information sections and the header and data bodies of fragments.
#include "NOXAccessor/fuzz/ImageBytesExercise.h"
#include "tests/fuzz/FuzzEntry.h"

namespace {

void SetUp() {}

}  // namespace

VORDAL_FUZZ_ENTRY(SetUp, ExerciseImageBytes)
