#pragma once
// Drives the TIFF tile reads over one input. The first byte chooses:
//   even: a JPEG strip rebuild; byte 1 is the strip number, bytes 2-3 the
//         image height, bytes 4-5 the tables' length (big-endian), then the
//         tables, then the strip;
//   odd:  the rest is a TIFF file, read from memory: in each of its first
//         directories, whole tiles and a part of each of the first tiles.
// Used by the fuzz target and by the tests that replay its corpus.
#include <cstddef>
#include <cstdint>

namespace vordal::cia {

struct TiffTileReadExerciseSummary {
    // Reads an assertion refused (clean refusals, never crashes).
    size_t refused = 0;
    // Reads that delivered bytes.
    size_t delivered = 0;
};

TiffTileReadExerciseSummary ExerciseTiffTileRead(const uint8_t* data, size_t size);

}  // namespace vordal::cia
