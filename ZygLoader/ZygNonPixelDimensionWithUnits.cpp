/*
 * Answers questions about one Z, T or L axis from a record copied in at construction, so later
 * changes to the builder's record don't reach it. The gap decides the kind of axis: first point,
 * count and gap go through the even-spacing check before they are read, while the point list is
 * handed out as stored. Names and units depend on the axis type alone.
 */
#include "ZygLoader/ZygNonPixelDimensionWithUnits.h"

#include <cerrno>
#include <cmath>

#include "CommonUtil/Logging.h"
#include "ZygLoader/ZygMultiDimImage.h"

CZygNonPixelDimensionWithUnits::CZygNonPixelDimensionWithUnits(DimensionType::E type, CZygMultiDimImage& parent,
                                                               const CZygNonPixDimWithUnits_MetaData& metaData)
    : CDimension(type, parent), MetaData(metaData)
{
}

const wchar_t* CZygNonPixelDimensionWithUnits::Name()
{
    switch (Type()) {
    case DimensionType::DimensionType_Z:
        return L"Z Dimension (Height from base of slide)";
    case DimensionType::DimensionType_T:
        return L"Time Dimension";
    case DimensionType::DimensionType_L:
        return L"Lambda (Wavelength) Dimension";
    default:
        VORDAL_ASSERT_FAIL();
    }
}

const wchar_t* CZygNonPixelDimensionWithUnits::NativeUnits()
{
    switch (Type()) {
    case DimensionType::DimensionType_Z:
        return kMicrometreUnits;
    case DimensionType::DimensionType_T:
        return kMillisecondUnits;
    case DimensionType::DimensionType_L:
        return kNanometreUnits;
    default:
        VORDAL_ASSERT_FAIL();
    }
}

bool CZygNonPixelDimensionWithUnits::HasEvenlySpacedPoints_init(bool& out)
{
    out = !(MetaData.GapBetweenPoints() == 0.0);  // NaN counts as a gap
    // The two forms exclude each other: an axis with a gap lists no points, and one with gap 0
    // must list at least one.
    VORDAL_ASSERT(out == MetaData.Points.empty());
    return true;
}

void CZygNonPixelDimensionWithUnits::AssertEvenlySpaced()
{
    // errno must be 0 as well, so an error number still set from earlier work trips this check
    // even on an evenly spaced axis.
    VORDAL_ASSERT(HasEvenlySpacedPoints() && errno == 0);
}

bool CZygNonPixelDimensionWithUnits::FirstPoint_init(double& out)
{
    AssertEvenlySpaced();
    out = MetaData.FirstPoint();
    VORDAL_ASSERT(!std::isnan(out));
    return true;
}

bool CZygNonPixelDimensionWithUnits::NumOfPoints_init(uint32_t& out)
{
    AssertEvenlySpaced();
    out = MetaData.NumOfPoints;
    return true;
}

bool CZygNonPixelDimensionWithUnits::GapBetweenPoints_init(double& out)
{
    AssertEvenlySpaced();
    out = MetaData.GapBetweenPoints();
    return true;
}

bool CZygNonPixelDimensionWithUnits::Points_init(std::vector<double>& out)
{
    out = MetaData.Points;
    // False here means the axis has no list, as for an evenly spaced one; errno is not set.
    return !out.empty();
}

bool CZygNonPixelDimensionWithUnits::IsEachPointAPixel_init(bool& out)
{
    out = false;
    return true;
}
