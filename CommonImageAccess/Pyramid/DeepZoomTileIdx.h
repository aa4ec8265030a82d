#pragma once
// The key of a stored tile in its frame: tile column and row (negative when
// the format's tile grid reaches left of or above its origin) and level.
#include <cstdint>
#include <tuple>

class CDeepZoomTileIdx {
public:
    CDeepZoomTileIdx(int32_t colIdx, int32_t rowIdx, uint32_t pyramidLevelIdx)
        : _TileColIdx(colIdx), _TileRowIdx(rowIdx), _PyramidLevelIdx(pyramidLevelIdx)
    {
    }

    int32_t TileColIdx() const { return _TileColIdx; }
    int32_t TileRowIdx() const { return _TileRowIdx; }
    uint32_t PyramidLevelIdx() const { return _PyramidLevelIdx; }

    // Column first, then row, then level: a frame's tiles iterate column by
    // column, each column row by row, each position level by level.
    bool operator<(const CDeepZoomTileIdx& other) const
    {
        return std::tie(_TileColIdx, _TileRowIdx, _PyramidLevelIdx) <
               std::tie(other._TileColIdx, other._TileRowIdx, other._PyramidLevelIdx);
    }

private:
    int32_t _TileColIdx;
    int32_t _TileRowIdx;
    uint32_t _PyramidLevelIdx;
};
