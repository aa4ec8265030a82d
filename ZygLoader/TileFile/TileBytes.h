#pragma once
// Pieces shared by the tile reads of both tile-file kinds: the two-call
// size protocol and the cutting of a rectangle from a tile laid out row
// after row.
#include <cstdint>

#include "CommonImageAccess/Coordinate/PixelRect.h"
#include "CommonUtil/PluginOnly/ArrayStartAndSize.h"

namespace vordal::zyg {

// The largest answer a caller's 32-bit size can carry.
constexpr uint64_t kLargestAnswerBytes = 0xFFFFFFFE;

// A tile's size in pixels and the bytes of one pixel.
struct TileGeometry {
    uint64_t width;
    uint64_t height;
    uint64_t bytesPerPixel;
};

// Sets errno and answers false.
bool RefuseTile(int error);

// Sets the needed size; true when the caller's buffer takes it.
bool BufferTakes(CArrayStartAndSize<unsigned char>& buf, uint64_t needed);

// Rows of a rectangle, packed, from a tile laid out row after row.
void CopyRows(const unsigned char* tile, const TileGeometry& g, const CPixelRect& rect, unsigned char* out);

}  // namespace vordal::zyg
