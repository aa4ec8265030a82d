#pragma once
// Rewrites the last unit of a set of arbitrary units the way a modified
// metainfo block is saved: the reader tells where the last unit's index
// area begins (else its end is taken), the writer opens the unit in place,
// marks its header incomplete, writes a new block there followed by an index
// area with one more entry, completes the header and cuts the unit. The
// reader then reads the result through every call.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "NOXLoader/fuzz/NoxReaderExercise.h"

namespace vordal::fuzz {

struct NoxAppendOutcome {
    bool rewritten = false;                // every write of the rewrite succeeded
    vordal::noxl::NoxExerciseSummary read;  // the reading afterwards
};

NoxAppendOutcome ExerciseNoxAppend(const std::filesystem::path& folder, const uint8_t* data, size_t size);

}  // namespace vordal::fuzz
