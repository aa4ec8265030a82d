// The seed corpus of the converter fuzz target, replayed.
#include "DataConverter/DataConverter.h"
#include "DataConverter/fuzz/ConverterExercise.h"
#include "PlatformAbstractionLayer/PAL_Resource.h"
#include "tests/support/FuzzCorpus.h"

namespace {

// Runs one corpus input between CVT_Initialize and CVT_Terminate, so registry state does not pass
// to the next input. The resources come first because they hold the embedded stylesheets.
void Convert(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    InitResources();
    ASSERT_EQ(CVT_Initialize(), CVT_RESULT_SUCCESS);
    vordal::fuzz::ExerciseConverters(folder, data, size);
    CVT_Terminate();
}

VORDAL_REPLAY_FUZZ_CORPUS(ConverterFuzzCorpus, VORDAL_FUZZ_CORPUS_ConverterFuzzer, Convert);

}  // namespace
