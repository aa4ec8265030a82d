#pragma once
// Lists and unpacks one archive of arbitrary bytes into a fresh folder, and
// aborts when anything was created outside that folder or anything but a
// regular file inside it.
#include <cstddef>
#include <cstdint>
#include <filesystem>

namespace vordal::fuzz {

void ExerciseArchive(const std::filesystem::path& folder, const uint8_t* data, size_t size);

}  // namespace vordal::fuzz
