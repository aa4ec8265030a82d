#pragma once
// Drives the container reader over one input written as a container file:
// the open in strict and in lenient mode, then every measurement blob of
// the tree read twice, and the whole metadata schema walked from the
// document's root and from each measurement object's root; the document's
// properties, thumbnail and custom data are asked. Used by the fuzz target
// and by the tests that replay its corpus.
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace vordal::zyg {

struct ZygContainerExerciseSummary {
    // Opens that ended with errno 0, and those an internal error ended.
    int opened = 0;
    int internalErrors = 0;
    size_t measurementBlobs = 0;
    size_t schemaCalls = 0;
    // Thumbnails and custom-data items read whole.
    size_t answers = 0;
};

ZygContainerExerciseSummary ExerciseZygContainer(const std::filesystem::path& folder, const uint8_t* data,
                                                 size_t size);

}  // namespace vordal::zyg
