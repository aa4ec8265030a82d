#pragma once
// Drives every read of the Nox reader over one set of units: open, unit and
// index queries, the block walk on both cursors, bodies, sections and their
// bodies, the metainfo blocks and the thumbnail. Used by the fuzz target and
// by the tests that replay its corpus and feed it damaged units.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "NOXLoader/NOXLoader.h"

namespace vordal::noxl {

struct NoxExerciseSummary {
    NOXL_Result open = NOXL_RESULT_SUCCESS;
    // Whether some call answered a failure (the ends of walks aside).
    bool sawFailure = false;
    size_t blocks = 0;
    size_t sections = 0;
};

NoxExerciseSummary ExerciseNoxReader(const std::filesystem::path& mainUnit);

// Splits a fuzz input into the bytes of up to kMaxFuzzUnits units, at the
// separator kFuzzUnitSeparator.
inline constexpr char kFuzzUnitSeparator[] = "@@NOXUNIT@@";
inline constexpr size_t kMaxFuzzUnits = 3;
std::vector<std::string> SplitFuzzInput(const uint8_t* data, size_t size);

// Writes the units of a fuzz input as folder/fuzz.nox and its further units.
std::filesystem::path WriteFuzzUnits(const std::filesystem::path& folder, const std::vector<std::string>& units);

}  // namespace vordal::noxl
