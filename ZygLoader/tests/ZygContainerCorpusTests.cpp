#include <gtest/gtest.h>

#include "ZygLoader/fuzz/ZygContainerExercise.h"
#include "tests/support/FuzzCorpus.h"

namespace {

void ExerciseContainer(const std::filesystem::path& folder, const uint8_t* data, size_t size)
{
    vordal::zyg::ExerciseZygContainer(folder, data, size);
}

VORDAL_REPLAY_FUZZ_CORPUS(ZygContainerCorpus, VORDAL_ZYG_CONTAINER_FUZZ_CORPUS, ExerciseContainer);

}  // namespace
