#pragma once
// Where a frame lies on the frame dimensions of its image: one point index
// each on Z, C, L and T (0 along a dimension the image does not have).
#include <cstdint>
#include <map>

#include "CommonImageAccess/Coordinate/Coordinate.h"
#include "CommonImageAccess/Dimension/DimensionType.h"

class CFrame;

class CFrameIdx {
public:
    CFrameIdx(uint32_t zIndex, uint32_t cIndex, uint32_t lIndex, uint32_t tIndex);
    // The Index() of each coordinate; 0 where the map has none. A
    // coordinate on X, Y or P is an assertion.
    explicit CFrameIdx(CCoords& frameDifferentiatorCoords);

    // The index along Z, T, L or C; any other type is an assertion.
    uint32_t SubIdx(DimensionType::E type) const;

    // Z first, then C, then L, then T.
    bool operator<(const CFrameIdx& other) const;

    uint32_t Z;
    uint32_t C;
    uint32_t L;
    uint32_t T;

private:
    // The field of Z, T, L or C; any other type is an assertion.
    uint32_t& Field(DimensionType::E type);
};

// Whether points of this type tell an image's frames apart: false for X, Y
// and P, true for every other type.
bool IsFrameDifferentiatorCoordDimension(DimensionType::E type);

// An image's frames by index; the image owns them.
using CFrames = std::map<CFrameIdx, CFrame*>;
