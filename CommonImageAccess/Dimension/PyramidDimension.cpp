/*
 * Makes the pyramid levels of an image an axis numbered from 0, with CUnitlessDimension supplying
 * everything but the name and the count. Three levels give the points 0, 1 and 2.
 */
#include "CommonImageAccess/Dimension/PyramidDimension.h"

#include <cstddef>

#include "CommonImageAccess/Image/MultiDimImage.h"

CPyramidDimension::CPyramidDimension(CMultiDimImage& parent)
    : CUnitlessDimension(DimensionType::DimensionType_P, parent)
{
}

const wchar_t* CPyramidDimension::Name() { return L"Dimension for Deepzoom Pyramid Levels"; }

bool CPyramidDimension::NumOfPoints_init(uint32_t& out)
{
    const size_t levels = ParentMultiDimImg().DeepZoomPyramidLevels().size();
    if (levels == 0) {
        return false;
    }
    out = static_cast<uint32_t>(levels);
    return true;
}
