// libFuzzer target over the built-in converters with the embedded
// stylesheets: each input is one conversion (see ConverterExercise.h).
#include "DataConverter/DataConverter.h"
#include "DataConverter/fuzz/ConverterExercise.h"
#include "PlatformAbstractionLayer/PAL_Resource.h"
#include "tests/fuzz/FuzzEntry.h"

namespace {

void Setup()
{
    InitResources();
    if (CVT_Initialize() != CVT_RESULT_SUCCESS) {
        abort();
    }
}

}  // namespace

VORDAL_FUZZ_ENTRY(Setup, vordal::fuzz::ExerciseConverters)
