#pragma once
// Runs every reader and in-place edit of the metadata generator over one
// section text from outside. Used by the fuzz target and by the tests that
// replay its corpus. A text the generator refuses (parse exception or
// internal assertion) is a failure the accessor reports; anything else that
// leaves is a fault.
#include <cstddef>
#include <cstdint>
#include <string>

namespace vordal::xmlgen {

struct XmlGeneratorExerciseSummary {
    size_t calls = 0;
    size_t refused = 0;  // calls that ended in a parse exception or an assertion
};

XmlGeneratorExerciseSummary ExerciseXmlGenerator(const std::string& text);

}  // namespace vordal::xmlgen
