/*
 * Converts between the two halves of a position through the dimension's Idx and Value, with
 * kUnknownUint32 and NaN marking the half still missing. On C and P both halves are filled at
 * construction, so these conversions are not needed there. The dimension is held by reference and
 * must outlive the coordinate.
 */
#include "CommonImageAccess/Coordinate/Coordinate.h"

#include <cmath>
#include <limits>

#include "CommonImageAccess/Dimension/Dimension.h"
#include "CommonImageAccess/Dimension/PixelDimension.h"
#include "CommonUtil/Logging.h"

namespace {

// Whole point numbers below the not-known index.
constexpr double kFirstValuePastIndexes = 4294967295.0;

bool IsPixelAxis(DimensionType::E type)
{
    return type == DimensionType::DimensionType_X || type == DimensionType::DimensionType_Y;
}

}  // namespace

bool IsUnitlessDimension(DimensionType::E type)
{
    return type == DimensionType::DimensionType_C || type == DimensionType::DimensionType_P;
}

CCoordinate::CCoordinate(uint32_t index, CDimension& dim, ObjThatHasCoords* creator)
    : DbgWasInitedWithIndexOrValue(true),
      _Dimension(dim),
      _Index(index),
      _Value(std::numeric_limits<double>::quiet_NaN()),
      _Creator(creator)
{
    VORDAL_ASSERT(index != kUnknownUint32);
    // Short-circuits on X and Y, so building a coordinate there does not ask the dimension for its
    // number of points.
    VORDAL_ASSERT(IsPixelAxis(dim.Type()) || index < dim.NumOfPoints());
    if (IsUnitlessDimension(dim.Type())) {
        _Value = index;
    }
}

CCoordinate::CCoordinate(CDimension& dim, double value, ObjThatHasCoords* creator)
    : DbgWasInitedWithIndexOrValue(false), _Dimension(dim), _Index(kUnknownUint32), _Value(value), _Creator(creator)
{
    VORDAL_ASSERT(!std::isnan(value));
    // A pixel axis cannot give its last point while its first point waits
    // for the coordinates being built.
    if (dim.DbgIsCallingLastPointAllowed()) {
        VORDAL_ASSERT(value <= dim.LastPoint());
    }
    if (IsUnitlessDimension(dim.Type())) {
        VORDAL_ASSERT(value >= 0 && value < kFirstValuePastIndexes);
        _Index = static_cast<uint32_t>(value);
        // Refuses fractions: 2.5 is cut to 2, which no longer equals 2.5.
        VORDAL_ASSERT(static_cast<double>(_Index) == value);
    }
}

CPixelDimension& CCoordinate::PixDim() { return dynamic_cast<CPixelDimension&>(_Dimension); }

uint32_t CCoordinate::Index()
{
    if (_Index == kUnknownUint32) {
        // Idx answers kUnknownUint32 for a value outside the dimension's range. The constructor
        // checks the upper end at most, so a value before the first point is caught here.
        const uint32_t index = _Dimension.Idx(_Value);
        VORDAL_ASSERT(index != kUnknownUint32 && index < _Dimension.NumOfPoints());
        _Index = index;
    }
    return _Index;
}

double CCoordinate::Value()
{
    if (std::isnan(_Value)) {
        const double value = _Dimension.Value(_Index);
        VORDAL_ASSERT(!std::isnan(value));
        _Value = value;
    }
    return _Value;
}

uint32_t CCoordinate::PixelValue(double zoomoutFactor)
{
    // The pixel dimension counts from indexes, so a coordinate built from a value is first
    // converted by Index().
    CPixelDimension& dim = PixDim();
    VORDAL_ASSERT(dim.IsEachPointAPixel());
    return dim.CoordInPixelsGivenIdx(Index(), zoomoutFactor);
}
