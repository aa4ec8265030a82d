#include <gtest/gtest.h>

#include "ZygLoader/fuzz/ZygModelExercise.h"
#include "tests/support/FuzzCorpus.h"

namespace {

void ExerciseModel(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    vordal::zyg::ExerciseZygModel(folder, data, size);
}

VORDAL_REPLAY_FUZZ_CORPUS(ZygModelCorpus, VORDAL_ZYG_MODEL_FUZZ_CORPUS, ExerciseModel);

}  // namespace
