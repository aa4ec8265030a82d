#pragma once
// One fuzz input through the key-section parsers and the key parser: the
// first byte picks the section layout (even: name/value list, odd: unit
// ranges), the rest is the section body. Keys that decode are parsed as
// frame keys; a malformed key may only end in the internal assertion.
#include <cstddef>
#include <cstdint>

void ExerciseKeySections(const uint8_t* data, size_t size);
