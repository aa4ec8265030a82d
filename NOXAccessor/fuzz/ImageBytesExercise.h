#pragma once
// One fuzz input through the readers of a Nox file's image bytes. The first
// byte picks the reader: even, the rest is a reference image information
// section body merged into reference XML files in folder (none may remain
// once the area lets them go); odd, the next byte is the length of an
// image-header body, then that body, then a coded fragment body.
#include <cstddef>
#include <cstdint>
#include <filesystem>

void ExerciseImageBytes(const std::filesystem::path& folder, const uint8_t* data, size_t size);
