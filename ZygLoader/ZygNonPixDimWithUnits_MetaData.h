#pragma once
// The facts gathered about one Z, T or L dimension of a stack while its
// dimensions are built: the first point and the gap in accessor units, or,
// for an unevenly spaced dimension (gap 0), the listed points.
#include <cstdint>
#include <map>
#include <vector>

#include "CommonImageAccess/Dimension/DimensionType.h"
#include "CommonUtil/PluginOnly/ArrayStartAndSize.h"

class CZygNonPixDimWithUnits_MetaData {
public:
    // Marks a first point the dimension channel does not give.
    static constexpr double kNoFirstPoint = 4294967295.0;

    CZygNonPixDimWithUnits_MetaData() = default;
    CZygNonPixDimWithUnits_MetaData(double firstPoint, double gapBetweenPoints, DimensionType::E dimType);
    CZygNonPixDimWithUnits_MetaData(const CZygNonPixDimWithUnits_MetaData&) = default;
    CZygNonPixDimWithUnits_MetaData& operator=(const CZygNonPixDimWithUnits_MetaData&) = default;
    virtual ~CZygNonPixDimWithUnits_MetaData() = default;

    double FirstPoint() const { return _FirstPoint; }
    double GapBetweenPoints() const { return _GapBetweenPoints; }
    DimensionType::E DimType() const { return _DimType; }
    // An evenly spaced record (gap not 0) becomes unevenly spaced; a record
    // already unevenly spaced is an assertion.
    void ReMarkAsUnevelySpaced();

    // Set when the dimensions are finalised, from the stored point count.
    uint32_t NumOfPoints = 0;
    // Point values in accessor units, in frame order.
    std::vector<double> Points;

private:
    double _FirstPoint = kNoFirstPoint;
    double _GapBetweenPoints = 0.0;
    DimensionType::E _DimType = DimensionType::DimensionType_Dummy;
};

// The records of one dimension build: Z, T and L only.
using CZygDimMetaDatas = std::map<DimensionType::E, CZygNonPixDimWithUnits_MetaData>;
// Points per existing Z, T, L or C dimension.
using CNumOfPointsPerDim = std::map<DimensionType::E, uint32_t>;

// The value and unit fields of one frame's Z, T or L coordinate; either may
// be absent (null).
struct CZygFrameCoordMetaData {
    double* Value = nullptr;
    CArrayStartAndSize<wchar_t>* Units = nullptr;
};
