#pragma once
// Images of the test format with pyramid levels and stored tiles, shared by
// the level, tile and area tests.
#include <cstdint>
#include <string>
#include <vector>

#include "FakeFormat.h"

namespace fakefmt {

inline const std::wstring kMicrometres = L"10^-6m^1";

// An image of width x height pixels of 1 µm at (x, y) with one 8-bit grey
// channel and one level per grid.
inline ImageSpec PyramidImage(uint32_t width, uint32_t height, std::vector<LevelSpec> grids, double x = 0,
                              double y = 0)
{
    ImageSpec spec = PlainImage();
    spec.dimensions = {PixelDim(X, width, 1, kMicrometres), PixelDim(Y, height, 1, kMicrometres)};
    spec.position = {{X, x}, {Y, y}};
    spec.pixelWidth = width;
    spec.pixelHeight = height;
    spec.levels.assign(grids.size(), true);
    spec.levelGrids = std::move(grids);
    return spec;
}

// Appends, in file order row by row, one tile per position of the level's
// grid for the frame, the grid starting at (firstCol, firstRow).
inline void AddGridTiles(ImageSpec& spec, const CFrameIdx& frame, uint32_t level, int32_t firstCol = 0,
                         int32_t firstRow = 0, const std::string& bytes = "tile")
{
    const LevelSpec& grid = spec.levelGrids.at(level);
    for (uint32_t r = 0; r < grid.rows; ++r) {
        for (uint32_t c = 0; c < grid.cols; ++c) {
            spec.tiles.push_back({frame, firstCol + static_cast<int32_t>(c), firstRow + static_cast<int32_t>(r),
                                  level, bytes});
        }
    }
}

// Every frame of C only (channels 0 .. n - 1) gets the full grid of every
// level from (0, 0), frame by frame.
inline void AddAllTiles(ImageSpec& spec)
{
    for (uint32_t c = 0; c < spec.channels; ++c) {
        for (uint32_t level = 0; level < spec.levelGrids.size(); ++level) {
            AddGridTiles(spec, CFrameIdx(0, c, 0, 0), level);
        }
    }
}

}  // namespace fakefmt
