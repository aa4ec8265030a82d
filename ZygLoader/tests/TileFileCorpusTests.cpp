/*
 * Hands the inputs of two fuzz corpora, through one small adapter function each, to the exercises
 * for Kuv files and for OME-TIFF tile files.
 */
#include <gtest/gtest.h>

#include "ZygLoader/fuzz/TileFileExercise.h"
#include "tests/support/FuzzCorpus.h"

namespace {

void ExerciseKuv(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    vordal::zyg::ExerciseKuvFile(folder, data, size);
}

void ExerciseOme(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    vordal::zyg::ExerciseOmeTiffTileFile(folder, data, size);
}

VORDAL_REPLAY_FUZZ_CORPUS(KuvFileCorpus, VORDAL_KUV_FILE_FUZZ_CORPUS, ExerciseKuv);
VORDAL_REPLAY_FUZZ_CORPUS(OmeTiffTileFileCorpus, VORDAL_OME_TIFF_FUZZ_CORPUS, ExerciseOme);

}  // namespace
