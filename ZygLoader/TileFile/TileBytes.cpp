/*
 * Answers the size question of a tile read first, then packs the wanted rows into the caller's
 * buffer.
 */
#include "ZygLoader/TileFile/TileBytes.h"

#include <cerrno>
#include <cstring>

namespace vordal::zyg {

bool RefuseTile(int error)
{
    errno = error;
    return false;
}

bool BufferTakes(CArrayStartAndSize<unsigned char>& buf, uint64_t needed)
{
    // Capacity must be saved before Size is overwritten with the need.
    const uint64_t capacity = buf.Size;
    buf.Size = static_cast<uint32_t>(needed);
    return buf.Arr != nullptr && capacity >= needed;
}

void CopyRows(const unsigned char* tile, const TileGeometry& g, const CPixelRect& rect, unsigned char* out)
{
    const uint64_t rowBytes = static_cast<uint64_t>(rect.Width()) * g.bytesPerPixel;
    const uint64_t stride = g.width * g.bytesPerPixel;
    // Width 256, 3 bytes per pixel, X 10, Y 2: (512 + 10) * 3 = 1566.
    uint64_t from = (g.width * rect.Y() + rect.X()) * g.bytesPerPixel;
    for (uint32_t row = 0; row < rect.Height(); ++row, from += stride) {
        std::memcpy(out + row * rowBytes, tile + from, rowBytes);
    }
}

}  // namespace vordal::zyg
