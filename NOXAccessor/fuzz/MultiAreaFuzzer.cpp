// libFuzzer target over the multi-area information reader: each input is
// the text of one document.
#include "NOXAccessor/fuzz/DocumentExercise.h"
#include "tests/fuzz/FuzzEntry.h"

VORDAL_FUZZ_ENTRY(vordal::fuzz::SetUpDocumentReading, vordal::fuzz::ExerciseMultiAreaDocument)
