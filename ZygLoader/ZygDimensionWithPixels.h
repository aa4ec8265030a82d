#pragma once
// The X or Y axis of a Zyg image stack: one point per full-resolution
// pixel, the gap being the size of one pixel as the stack properties
// record it, in micrometres.
#include <cstdint>
#include <vector>

#include "CommonImageAccess/Dimension/PixelDimension.h"

class CZygMultiDimImage;
class CZygMetaDataForMultiDimImgProps;

class CZygDimensionWithPixels : public CPixelDimension {
public:
    // metaData: the stack's properties volume, which outlives the dimension.
    CZygDimensionWithPixels(DimensionType::E type, CZygMultiDimImage& parent, CZygMetaDataForMultiDimImgProps& metaData);

    // The unit text of this axis inside the properties volume, or null; a
    // failed lookup is repeated on the next call.
    const wchar_t* NativeUnits() override;

protected:
    bool HasEvenlySpacedPoints_init(bool& out) override;
    bool NumOfPoints_init(uint32_t& out) override;
    bool GapBetweenPoints_init(double& out) override;
    // There is no explicit list: always false.
    bool Points_init(std::vector<double>& out) override;
    bool NativeUnits_init(const wchar_t*& out);

private:
    CZygMetaDataForMultiDimImgProps& MetaData;
    const wchar_t* _NativeUnits = nullptr;
};
