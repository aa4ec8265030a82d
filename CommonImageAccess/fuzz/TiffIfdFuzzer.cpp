// libFuzzer target over the plug-in's binary reader and TIFF directory
// parser: each input is written to a file whose directory chain is parsed
// and described. Assertions are clean refusals; a crash, a hang, a leak or
// a read past a buffer is a finding.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "CommonImageAccess/fuzz/TiffIfdExercise.h"
#include "tests/fuzz/FuzzEntry.h"

namespace {

void Setup() {}

void Exercise(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    const std::filesystem::path file = folder / "input.tif";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    vordal::cia::ExerciseTiffIfdChain(file);
}

}  // namespace

VORDAL_FUZZ_ENTRY(Setup, Exercise)
