// libFuzzer target over the Nox writer's in-place mode on arbitrary units:
// each input is one set of up to three units (split as for the reader's
// target), whose last unit gets a rewritten block.
#include "DataConverter/DataConverter.h"
#include "NOXWriter/fuzz/NoxAppendExercise.h"
#include "PlatformAbstractionLayer/PAL_Resource.h"
#include "tests/fuzz/FuzzEntry.h"

namespace {

void Setup()
{
    InitResources();
    CVT_Initialize();
}

}  // namespace

VORDAL_FUZZ_ENTRY(Setup, vordal::fuzz::ExerciseNoxAppend)
