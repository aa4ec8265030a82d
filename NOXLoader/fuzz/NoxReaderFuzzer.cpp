// libFuzzer target over the Nox reader: each input is one set of up to three
// units (split at kFuzzUnitSeparator) that the reader opens and reads
// through every call. The converters run for older headers and sections;
// with NOX_FUZZ_WITHOUT_CONVERTERS set they are not started, every
// conversion fails at once, and the reader's own parsing runs many times
// faster.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "CommonUtil/Logging.h"
#include "DataConverter/DataConverter.h"
#include "NOXLoader/fuzz/NoxReaderExercise.h"
#include "PlatformAbstractionLayer/PAL_Resource.h"

namespace {

constexpr char kWithoutConverters[] = "NOX_FUZZ_WITHOUT_CONVERTERS";

std::filesystem::path g_folder;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    EnablePrintfOntoScreen = false;
    InitResources();
    if (getenv(kWithoutConverters) == nullptr) {
        CVT_Initialize();
    }
    std::string folder = (std::filesystem::temp_directory_path() / "nox-fuzz-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        abort();
    }
    g_folder = folder;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto units = vordal::noxl::SplitFuzzInput(data, size);
    vordal::noxl::ExerciseNoxReader(vordal::noxl::WriteFuzzUnits(g_folder, units));
    return 0;
}
