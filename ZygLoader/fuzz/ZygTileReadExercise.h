#pragma once
// Drives the tile reads over one input: a tile-data file beside a fixed
// container of one stack over Z of two planes. The document is opened, the
// file is written into the stack's folder and a stack whose channels have a
// grey pixel reads a chosen tile (whole and a rectangle), the tiles stored
// after it, and the first tiles of the chosen frame; then the document goes.
// Used by the fuzz target and by the tests that replay its corpus.
//
// Input layout: byte 0 chooses the file (bit 0: 0 a Kuv file, 1 an OME-TIFF
// file) and the stack's size (bit 1: 64 x 32 or 1000 x 600 pixels). The
// tile file follows. Its last nine bytes also choose the reads: bytes per
// pixel (modulo 9, 0 for one not known), the frame (modulo the frames), the
// tile's column and row (signed), its level, and the rectangle's x, y,
// width and height.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "ZygLoader/fuzz/TileReads.h"

namespace vordal::zyg {

enum class TileReadFile : uint8_t { Kuv = 0, OmeTiff = 1 };

struct TileReadChoice {
    uint8_t bytesPerPixel = 1;
    uint8_t frame = 0;
    int8_t column = 0;
    int8_t row = 0;
    uint8_t level = 0;
    uint8_t x = 0;
    uint8_t y = 0;
    uint8_t width = 0;
    uint8_t height = 0;
};

// The input for a tile file of this kind, with the choice appended.
std::string ZygTileReadInput(TileReadFile kind, bool largeStack, const std::string& tileFile,
                             const TileReadChoice& choice);

struct ZygTileReadSummary : TileReadCounts {
    size_t frames = 0;
    // Whether the chosen tile was found in its frame.
    bool chosenTileFound = false;
};

ZygTileReadSummary ExerciseZygTileRead(const std::filesystem::path& folder, const uint8_t* data, size_t size);

}  // namespace vordal::zyg
