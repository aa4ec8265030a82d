// libFuzzer target over the one-walk reading of imaging-region types: each
// input is the text of one image-properties document.
#include "NOXAccessor/fuzz/DocumentExercise.h"
#include "tests/fuzz/FuzzEntry.h"

VORDAL_FUZZ_ENTRY(vordal::fuzz::SetUpDocumentReading, vordal::fuzz::ExerciseRegionDocument)
