#pragma once
// One fuzz input as a reference-image-information section body through
// every reader of the section; a body that reads whole is written again
// from what was read and must come out byte for byte.
#include <cstddef>
#include <cstdint>
#include <filesystem>

void ExerciseReferenceSection(const std::filesystem::path& folder, const uint8_t* data, size_t size);
