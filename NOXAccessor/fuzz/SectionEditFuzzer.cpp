// libFuzzer target over the DOM edits of stored section bodies.
#include "NOXAccessor/fuzz/SectionEditExercise.h"
#include "tests/fuzz/FuzzEntry.h"

namespace {

void SetUp() {}

}  // namespace

VORDAL_FUZZ_ENTRY(SetUp, ExerciseSectionEdits)
