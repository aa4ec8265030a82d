// libFuzzer target over the look-up-table section body read by
// AC_GetLutXMLforChannelId.
#include <cstddef>
#include <cstdint>

#include "CommonUtil/Logging.h"
#include "NOXAccessor/fuzz/LutBodyExercise.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    EnablePrintfOntoScreen = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ExerciseLutBody(data, size);
    return 0;
}
