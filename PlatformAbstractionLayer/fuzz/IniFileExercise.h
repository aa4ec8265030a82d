#pragma once
// Drives the INI readers over one file of arbitrary bytes the way their
// callers do: every section name listed, every section read, every key of
// it read as text and as a number, and short buffers besides. Aborts when a
// result breaks the layout the readers promise.
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace vordal::fuzz {

void ExerciseIniFile(const std::filesystem::path& folder, const uint8_t* data, size_t size);

}  // namespace vordal::fuzz
