// libFuzzer target over the metadata generator's readers and in-place edits:
// each input is one section text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CommonUtil/Logging.h"
#include "NOXAccessor/fuzz/XmlGeneratorExercise.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    EnablePrintfOntoScreen = false;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vordal::xmlgen::ExerciseXmlGenerator(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
