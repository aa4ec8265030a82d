// The seed corpus of the in-place writer's fuzz target, replayed.
#include "NOXWriter/fuzz/NoxAppendExercise.h"
#include "tests/support/FuzzCorpus.h"

namespace {

VORDAL_REPLAY_FUZZ_CORPUS(NoxAppendFuzzCorpus, VORDAL_FUZZ_CORPUS_NoxAppendFuzzer, vordal::fuzz::ExerciseNoxAppend);

}  // namespace
