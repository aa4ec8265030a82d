#pragma once
// P: one point per pyramid level of the image, absent levels included.
#include "CommonImageAccess/Dimension/UnitlessDimension.h"

class CPyramidDimension : public CUnitlessDimension {
public:
    explicit CPyramidDimension(CMultiDimImage& parent);
    const wchar_t* Name() override;

protected:
    // Fails (count not known) for an image without levels.
    bool NumOfPoints_init(uint32_t& out) override;
};
