#pragma once
// An axis whose points are the plain numbers 0, 1, 2, ... without a unit:
// evenly spaced from 0 by 1, no explicit list, no pixels.
#include "CommonImageAccess/Dimension/Dimension.h"

class CUnitlessDimension : public CDimension {
public:
    const wchar_t* NativeUnits() override;

protected:
    CUnitlessDimension(DimensionType::E type, CMultiDimImage& parent);

    bool HasEvenlySpacedPoints_init(bool& out) override;
    bool FirstPoint_init(double& out) override;
    bool GapBetweenPoints_init(double& out) override;
    bool Points_init(std::vector<double>& out) override;
    bool IsEachPointAPixel_init(bool& out) override;
};
