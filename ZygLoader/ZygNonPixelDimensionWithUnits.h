#pragma once
// A Z, T or L axis of a Zyg image stack, answered from the finished record
// of the dimension build: evenly spaced (first point, gap, stored count) or
// an explicit list of points, in the accessor units.
#include <cstdint>
#include <vector>

#include "CommonImageAccess/Dimension/Dimension.h"
#include "ZygLoader/ZygNonPixDimWithUnits_MetaData.h"

class CZygMultiDimImage;

class CZygNonPixelDimensionWithUnits : public CDimension {
public:
    CZygNonPixelDimensionWithUnits(DimensionType::E type, CZygMultiDimImage& parent,
                                   const CZygNonPixDimWithUnits_MetaData& metaData);

    const wchar_t* Name() override;
    // The unit the points are held in (seconds are reported as
    // milliseconds by the property sets, hence T's text).
    const wchar_t* NativeUnits() override;

    const CZygNonPixDimWithUnits_MetaData MetaData;

protected:
    bool HasEvenlySpacedPoints_init(bool& out) override;
    bool FirstPoint_init(double& out) override;
    bool NumOfPoints_init(uint32_t& out) override;
    bool GapBetweenPoints_init(double& out) override;
    bool Points_init(std::vector<double>& out) override;
    bool IsEachPointAPixel_init(bool& out) override;

private:
    // First point, count and gap are only asked of an evenly spaced axis.
    void AssertEvenlySpaced();
};
