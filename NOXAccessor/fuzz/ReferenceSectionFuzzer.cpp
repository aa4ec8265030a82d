// libFuzzer target over the reference-image-information section readers.
#include "NOXAccessor/fuzz/ReferenceSectionExercise.h"
#include "tests/fuzz/FuzzEntry.h"

namespace {

void SetUp() {}

}  // namespace

VORDAL_FUZZ_ENTRY(SetUp, ExerciseReferenceSection)
