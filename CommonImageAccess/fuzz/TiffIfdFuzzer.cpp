// libFuzzer target over the plug-in's binary reader and TIFF directory
// parser: each input is written to a file whose directory chain is parsed
// and described. Assertions are clean refusals; a crash, a hang, a leak or
// a read past a buffer is a finding.
#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "CommonImageAccess/fuzz/TiffIfdExercise.h"
#include "CommonUtil/Logging.h"

namespace {

std::filesystem::path g_file;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    EnablePrintfOntoScreen = false;
    std::string folder = (std::filesystem::temp_directory_path() / "tiff-ifd-fuzz-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
        abort();
    }
    g_file = std::filesystem::path(folder) / "input.tif";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        std::ofstream out(g_file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    vordal::cia::ExerciseTiffIfdChain(g_file);
    return 0;
}
