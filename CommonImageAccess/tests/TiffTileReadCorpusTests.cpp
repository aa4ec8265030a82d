/*
 * Replays the stored fuzz inputs through the tile read exercise, with libtiff's process-wide
 * warning and error handlers switched off so broken inputs print nothing.
 */
#include <gtest/gtest.h>

#include <tiffio.h>

#include <filesystem>

#include "CommonImageAccess/fuzz/TiffTileReadExercise.h"
#include "tests/support/FuzzCorpus.h"

namespace {

void ExerciseTileRead(const std::filesystem::path& /*folder*/, const uint8_t* data, size_t size)
{
    TIFFSetWarningHandler(nullptr);
    TIFFSetErrorHandler(nullptr);
    vordal::cia::ExerciseTiffTileRead(data, size);
}

VORDAL_REPLAY_FUZZ_CORPUS(TiffTileReadCorpus, VORDAL_TIFF_TILE_FUZZ_CORPUS, ExerciseTileRead);

}  // namespace
