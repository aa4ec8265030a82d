#pragma once
// C: one point per channel of the image.
#include "CommonImageAccess/Dimension/UnitlessDimension.h"

class CChannelDimension : public CUnitlessDimension {
public:
    explicit CChannelDimension(CMultiDimImage& parent);
    const wchar_t* Name() override;

protected:
    bool NumOfPoints_init(uint32_t& out) override;
};
