#pragma once
// Runs the look-up-table extraction over one body with several channel ids;
// shared by the fuzz target and the replay of its corpus in the tests.
#include <cstddef>
#include <cstdint>

void ExerciseLutBody(const uint8_t* data, size_t size);
