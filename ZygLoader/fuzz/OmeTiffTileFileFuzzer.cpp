// libFuzzer target over the OME-TIFF tile-data file reader: the input is
// the TIFF file; its description is parsed and its directories walked into
// the tile table. Internal errors are clean refusals; a crash, a hang, a
// leak, unbounded memory or a read past a buffer is a finding.
#include <tiffio.h>

#include "ZygLoader/fuzz/TileFileExercise.h"
#include "tests/fuzz/FuzzEntry.h"

namespace {

void Setup()
{
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
}

void Exercise(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    vordal::zyg::ExerciseOmeTiffTileFile(folder, data, size);
}

}  // namespace

VORDAL_FUZZ_ENTRY(Setup, Exercise)
