#pragma once
// The steps the fuzz exercises share when they read tiles: a step guarded
// so that an internal error is a clean refusal, and the reads of one tile.
#include <cstddef>
#include <cstdint>
#include <typeinfo>

#include "CommonImageAccess/Coordinate/PixelRect.h"
#include "CommonImageAccess/Pyramid/DeepZoomTile.h"

namespace vordal::zyg {

// A whole tile, rectangle or image body is read only up to this size.
constexpr uint32_t kMaxReadBytes = 1 << 20;

struct TileReadCounts {
    // Tiles whose whole bytes, and rectangles whose rows, were read.
    size_t wholeTilesRead = 0;
    size_t rectanglesRead = 0;
    int internalErrors = 0;
};

// Runs one step; an internal error is a clean refusal, and so is the
// schema's bad cast of a value field that is no simple field (the entry
// points' guard catches both).
template <typename Counts, typename Step>
void Guarded(Counts& counts, Step&& step)
{
    try {
        step();
    } catch (const char*) {
        ++counts.internalErrors;
    } catch (const std::bad_cast&) {
        ++counts.internalErrors;
    }
}

// One tile: its size and whole bytes, the rectangle, its next tile on disk
// (returned, null when there is none or the step failed).
CDeepZoomTile* ReadTileAndStep(CDeepZoomTile& tile, const CPixelRect& rect, TileReadCounts& counts);

}  // namespace vordal::zyg
