// libFuzzer target over the key sections of a metainfo block and the frame
// keys they hold.
#include <cstddef>
#include <cstdint>

#include "CommonUtil/Logging.h"
#include "NOXAccessor/fuzz/KeySectionExercise.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    EnablePrintfOntoScreen = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ExerciseKeySections(data, size);
    return 0;
}
