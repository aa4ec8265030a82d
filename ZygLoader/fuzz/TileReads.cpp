/*
 * Reads a tile whole and then by rectangle, and asks for its next tile on disk. Each step has its
 * own guard, so a refused read does not end the caller's walk.
 */
#include "ZygLoader/fuzz/TileReads.h"

#include <vector>

namespace vordal::zyg {
namespace {

// The two-call protocol: the size, then the bytes into a buffer of it.
bool ReadBytes(CDeepZoomTile& tile, CPixelRect rect, std::vector<unsigned char>& buffer)
{
    CArrayStartAndSize<unsigned char> sized(nullptr, 0);
    // The size is checked before the buffer grows, so an oversized answer costs no memory.
    if (!tile.PixelBuf(sized, rect) || sized.Size > kMaxReadBytes) {
        return false;
    }
    buffer.resize(sized.Size);
    CArrayStartAndSize<unsigned char> filled(buffer.data(), sized.Size);
    return tile.PixelBuf(filled, rect);
}

}  // namespace

CDeepZoomTile* ReadTileAndStep(CDeepZoomTile& tile, const CPixelRect& rect, TileReadCounts& counts)
{
    std::vector<unsigned char> buffer;
    Guarded(counts, [&] {
        // The empty rectangle asks for the whole tile.
        if (ReadBytes(tile, CPixelRect(0, 0, 0, 0), buffer)) {
            ++counts.wholeTilesRead;
        }
    });
    Guarded(counts, [&] {
        if (ReadBytes(tile, rect, buffer)) {
            ++counts.rectanglesRead;
        }
    });
    CDeepZoomTile* next = nullptr;
    Guarded(counts, [&] { next = tile.NextTileOnDisk(); });
    return next;
}

}  // namespace vordal::zyg
