/*
 * Supplies the fixed answers for axes that merely count, leaving the name and the number of points
 * to the derived class. With five points the values run from 0 to 4.
 */
#include "CommonImageAccess/Dimension/UnitlessDimension.h"

#include "CommonUtil/Logging.h"

CUnitlessDimension::CUnitlessDimension(DimensionType::E type, CMultiDimImage& parent) : CDimension(type, parent) {}

bool CUnitlessDimension::HasEvenlySpacedPoints_init(bool& out)
{
    out = true;
    return true;
}

bool CUnitlessDimension::FirstPoint_init(double& out)
{
    out = 0;
    return true;
}

bool CUnitlessDimension::GapBetweenPoints_init(double& out)
{
    out = 1;
    return true;
}

// Returns false because there is no list to give; the first point and gap already describe every
// point.
bool CUnitlessDimension::Points_init(std::vector<double>& out)
{
    VORDAL_ASSERT(out.empty());
    return false;
}

bool CUnitlessDimension::IsEachPointAPixel_init(bool& out)
{
    out = false;
    return true;
}

const wchar_t* CUnitlessDimension::NativeUnits()
{
    // Units() of a unitless axis never asks.
    VORDAL_ASSERT_FAIL();
}
