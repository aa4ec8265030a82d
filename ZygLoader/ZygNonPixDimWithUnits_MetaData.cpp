/*
 * Holds the facts of one dimension and a one-way switch that turns an evenly spaced record into an
 * unevenly spaced one by zeroing its gap.
 */
#include "ZygLoader/ZygNonPixDimWithUnits_MetaData.h"

#include "CommonUtil/Logging.h"

CZygNonPixDimWithUnits_MetaData::CZygNonPixDimWithUnits_MetaData(double firstPoint, double gapBetweenPoints,
                                                                 DimensionType::E dimType)
    : _FirstPoint(firstPoint), _GapBetweenPoints(gapBetweenPoints), _DimType(dimType)
{
}

void CZygNonPixDimWithUnits_MetaData::ReMarkAsUnevelySpaced()
{
    // NaN counts as a gap: such a record is evenly spaced too.
    VORDAL_ASSERT(!(_GapBetweenPoints == 0.0));
    // The first point is left as it was; the gap of 0 alone marks the new state.
    _GapBetweenPoints = 0.0;
    VLOG("Warning! found a coordinate absolute value for %s even though this dimension was marked as evenly spaced! "
         "So now re-marking as being unevenly spaced...",
         DimensionTypeToString(_DimType));
}
