// libFuzzer target over the rule result reader: each input is the text of
// one result document.
#include "NOXAccessor/fuzz/DocumentExercise.h"
#include "tests/fuzz/FuzzEntry.h"

VORDAL_FUZZ_ENTRY(vordal::fuzz::SetUpDocumentReading, vordal::fuzz::ExerciseRuleResultDocument)
