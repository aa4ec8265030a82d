// libFuzzer target over the TIFF tile reads: JPEG strips rebuilt from
// strip and table bytes of the input, and tiles and parts of tiles of an
// input TIFF file. Assertions are clean refusals; a crash, a hang, a leak or
// a read past a buffer is a finding.
#include <tiffio.h>

#include <cstddef>
#include <cstdint>

#include "CommonImageAccess/fuzz/TiffTileReadExercise.h"
#include "CommonUtil/Logging.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    EnablePrintfOntoScreen = false;
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    vordal::cia::ExerciseTiffTileRead(data, size);
    return 0;
}
