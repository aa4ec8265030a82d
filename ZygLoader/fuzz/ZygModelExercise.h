#pragma once
// Drives the image-stack model over one input: a container and optionally
// one tile file, written into the given private folder. The document is
// opened and, for each stack, the tile-data decision, the candidate lookup,
// the dimension scan, the point matching and the dimension build run, and
// every dimension is asked its points, gap and units; then through the
// stack's own caches its dimensions, channels (names, compression), croppings,
// levels (columns, rows, tile sizes, cropped sizes) and frames, and of up to
// 32 tiles of up to 8 frames the whole bytes, a rectangle and the next tile;
// then the document goes. Then the container is walked through the plug-in's
// entry points, opened strictly and leniently: every group and level, the
// first and last area of each level, the image of channel 0 at the middle
// of every axis, a bounded walk to the next images and their whole bodies;
// of each group every channel's pixel format (all its answers and its
// look-up table), and of each first image the rectangle as a raw
// sub-rectangle. Through each area every property set is asked and read
// whole: the group sets with the parameters the walk derives (each channel
// ID, each axis name, each region ID the group lists, the plane "all"), the
// document, level and area sets, and the image sets of each first image.
// Used by the fuzz target and by the tests that replay its corpus.
//
// Input layout: byte 0 picks the tile file's name (0 to 5: a candidate
// name, otherwise no tile file); bytes 1 to 4 are the container's length
// (little-endian, clipped); the container follows and the rest is the tile
// file, written into every stack's folder. A shorter input is a container.
// The last five bytes give the rectangle read of each tile (x, y, width,
// height) and, modulo 9, the bytes per pixel of the stack's channels in the
// model part (the entry points use the channels' own pixel formats).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "ZygLoader/fuzz/TileReads.h"

namespace vordal::zyg {

// The input for a container and, when given, a tile file under the
// candidate name of that index.
std::string ZygModelInput(const std::string& container, std::optional<uint8_t> tileName = {},
                          const std::string& tile = {});

struct ZygModelExerciseSummary : TileReadCounts {
    size_t stacks = 0;
    size_t scanned = 0;
    size_t dimensionsBuilt = 0;
    // Through the entry points: documents opened, bodies read whole.
    size_t entryPointOpens = 0;
    size_t entryPointBodies = 0;
    // Channels whose pixel format was made, and rectangles read.
    size_t pixelFormats = 0;
    size_t entryPointRectangles = 0;
    // Property sets answered through the entry points.
    size_t entryPointSets = 0;
};

ZygModelExerciseSummary ExerciseZygModel(const std::filesystem::path& folder, const uint8_t* data, size_t size);

}  // namespace vordal::zyg
