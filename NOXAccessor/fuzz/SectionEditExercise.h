#pragma once
// One fuzz input through the DOM edits of a read-write area's stored
// sections: the bytes are the body of both the file-information and the
// image-properties section, and every editor runs once over them. An edit
// that stores must leave a body whose length word matches it.
#include <cstddef>
#include <cstdint>
#include <filesystem>

void ExerciseSectionEdits(const std::filesystem::path& folder, const uint8_t* data, size_t size);
