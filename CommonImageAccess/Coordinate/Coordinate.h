#pragma once
// One position on one dimension of an image, by point index or by value;
// the other half is derived on first request and kept. The object recorded
// as creator alone deletes a coordinate; a coordinate without creator is
// temporary and belongs to whoever made it.
#include <cstdint>
#include <map>

#include "CommonImageAccess/Dimension/DimensionType.h"

class CDimension;
class CPixelDimension;
class ObjThatHasCoords;

// C and P: index and value are the same number.
bool IsUnitlessDimension(DimensionType::E type);

class CCoordinate {
public:
    // Any index on X and Y (tiles and areas lie past the image's points);
    // elsewhere it must be a point of the dimension.
    CCoordinate(uint32_t index, CDimension& dim, ObjThatHasCoords* creator);
    // On C and P the value must be a whole point number.
    CCoordinate(CDimension& dim, double value, ObjThatHasCoords* creator);
    virtual ~CCoordinate() = default;
    CCoordinate(const CCoordinate&) = delete;
    CCoordinate& operator=(const CCoordinate&) = delete;

    CDimension& Dimension() { return _Dimension; }
    // std::bad_cast when the dimension is no pixel dimension.
    CPixelDimension& PixDim();
    uint32_t Index();
    double Value();
    // Counted from the display window's origin at this zoom-out factor.
    uint32_t PixelValue(double zoomoutFactor);
    ObjThatHasCoords* Creator() const { return _Creator; }

    // True when built from an index, false when built from a value.
    const bool DbgWasInitedWithIndexOrValue;

private:
    CDimension& _Dimension;
    uint32_t _Index;
    double _Value;
    ObjThatHasCoords* const _Creator;
};

// An object's position on each of its dimensions.
using CCoords = std::map<DimensionType::E, CCoordinate*>;
