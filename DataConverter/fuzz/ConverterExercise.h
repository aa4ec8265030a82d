#pragma once
// Runs one conversion of the built-in converters over arbitrary bytes:
// the first input byte picks the converter, the section and the versions
// (a file-unit header, each section with an embedded stylesheet, the
// reference-image envelope), the second the size of the output buffer, the
// rest is the data. Each conversion is asked for its size first and then
// delivered, as the reader does.
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace vordal::fuzz {

// The first byte of an input that picks the case with that index.
constexpr uint8_t kConverterCaseCount = 14;

// CVT_Initialize must have succeeded.
void ExerciseConverters(const std::filesystem::path& folder, const uint8_t* data, size_t size);

}  // namespace vordal::fuzz
