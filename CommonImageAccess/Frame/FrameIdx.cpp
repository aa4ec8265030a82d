/*
 * Holds a frame's position as four numbers and orders positions so that they can serve as map
 * keys. The coordinate constructor and SubIdx() both go through Field(), which ties a dimension
 * type to its number.
 */
#include "CommonImageAccess/Frame/FrameIdx.h"

#include <tuple>

#include "CommonUtil/Logging.h"

CFrameIdx::CFrameIdx(uint32_t zIndex, uint32_t cIndex, uint32_t lIndex, uint32_t tIndex)
    : Z(zIndex), C(cIndex), L(lIndex), T(tIndex)
{
}

CFrameIdx::CFrameIdx(CCoords& frameDifferentiatorCoords) : Z(0), C(0), L(0), T(0)
{
    for (auto& [type, coordinate] : frameDifferentiatorCoords) {
        VORDAL_ASSERT(coordinate != nullptr);
        Field(type) = coordinate->Index();
    }
}

// The cast lets one switch serve reading and writing; the value is copied out, so the index stays
// unchanged.
uint32_t CFrameIdx::SubIdx(DimensionType::E type) const { return const_cast<CFrameIdx*>(this)->Field(type); }

uint32_t& CFrameIdx::Field(DimensionType::E type)
{
    switch (type) {
    case DimensionType::DimensionType_Z:
        return Z;
    case DimensionType::DimensionType_T:
        return T;
    case DimensionType::DimensionType_L:
        return L;
    case DimensionType::DimensionType_C:
        return C;
    default:
        VORDAL_ASSERT_FAIL();
    }
}

bool CFrameIdx::operator<(const CFrameIdx& other) const
{
    // Z 0, C 5 sorts before Z 1, C 0, because Z decides first.
    return std::tie(Z, C, L, T) < std::tie(other.Z, other.C, other.L, other.T);
}

bool IsFrameDifferentiatorCoordDimension(DimensionType::E type)
{
    return type != DimensionType::DimensionType_X && type != DimensionType::DimensionType_Y &&
           type != DimensionType::DimensionType_P;
}
