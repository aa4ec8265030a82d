#pragma once
// A pixel rectangle as the accessor interface passes it to a tile: the
// layout of tagCMN_RECT, so the host's rectangle is used in place. All
// zero means the whole tile.
#include <cstdint>

class CPixelRect {
public:
    CPixelRect(uint32_t x, uint32_t y, uint32_t width, uint32_t height);

    // Each asserts that the stored value fits 32 bits below the not-known
    // value 0xFFFFFFFF.
    uint32_t X() const;
    uint32_t Y() const;
    uint32_t Width() const;
    uint32_t Height() const;

private:
    uint64_t _X;
    uint64_t _Y;
    uint64_t _Width;
    uint64_t _Height;
};
