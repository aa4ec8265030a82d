/*
 * Answers the base dimension's questions from two sources: the number of points from the parent
 * stack's pixel size, the gap and its unit text from the stack's properties volume. The gap
 * depends on the unit, because only a length can be converted, so GapBetweenPoints_init goes
 * through NativeUnits, which keeps a text once found. That text is not copied: the pointer handed
 * out leads into the array the properties volume returned.
 */
#include "ZygLoader/ZygDimensionWithPixels.h"

#include <cwchar>

#include "CommonImageAccess/Document/ImgDoc.h"
#include "CommonImageAccess/UnitStrings.h"
#include "CommonImageAccess/VordaUnits.h"
#include "CommonUtil/Logging.h"
#include "ZygLoader/ZYGFormat.h"
#include "ZygLoader/ZygMultiDimImage.h"

namespace {

// One pixel size along X, one along Y.
constexpr uint32_t kScaleCount = 2;
// A scale in a unit other than a length may only say "one pixel".
constexpr double kOnePixel = 1.0;
constexpr const char* kTooLong = "unexpected: string length longer than array size!";

bool IsX(DimensionType::E type) { return type == DimensionType::DimensionType_X; }

// The text's terminating NUL lies inside the field.
bool EndsInside(const CArrayStartAndSize<wchar_t>& text)
{
    // wcsnlen stops at Size, so a text without a NUL yields Size itself and fails: "um" gives 2 <
    // 3 in a field of three characters, but 2 < 2 in a field of two.
    return text.Arr != nullptr && wcsnlen(text.Arr, text.Size) < text.Size;
}

}  // namespace

CZygDimensionWithPixels::CZygDimensionWithPixels(DimensionType::E type, CZygMultiDimImage& parent,
                                                 CZygMetaDataForMultiDimImgProps& metaData)
    : CPixelDimension(type, parent), MetaData(metaData)
{
}

bool CZygDimensionWithPixels::HasEvenlySpacedPoints_init(bool& out)
{
    out = true;
    return true;
}

bool CZygDimensionWithPixels::NumOfPoints_init(uint32_t& out)
{
    switch (Type()) {
    case DimensionType::DimensionType_X:
        out = ParentMultiDimImg().PixelWidth();
        return true;
    case DimensionType::DimensionType_Y:
        out = ParentMultiDimImg().PixelHeight();
        return true;
    default:
        VORDAL_ASSERT_FAIL();
    }
}

bool CZygDimensionWithPixels::GapBetweenPoints_init(double& out)
{
    CArrayStartAndSize<double>* scale = MetaData.ImgFrameScaleRWC();
    if (scale == nullptr) {
        VLOG("Missing mandatory tag 2001\\2005\\2019!!!");
        if (ParentMultiDimImg().ParentImgDoc().MultiDimImages().size() != 1) {
            return false;
        }
        VLOG("This is acceptable if there is just one multi-dim image: the pixel size is taken as 1.");
        out = kOnePixel;
        return true;
    }
    VORDAL_ASSERT(scale->Size == kScaleCount);
    VORDAL_ASSERT(Type() == DimensionType::DimensionType_X || Type() == DimensionType::DimensionType_Y);
    // Element 0 is the X size and element 1 the Y size, hence the exact count asserted above.
    out = scale->Arr[IsX(Type()) ? 0 : 1];
    const wchar_t* units = NativeUnits();
    // The unit is required even when the scale is 1; without it the gap stays unanswered.
    if (units == nullptr) {
        return false;
    }
    if (IsValidUnitOfLength(units)) {
        out = ConvertToVordaXyDimUnits(out, units);
        return true;
    }
    // Nothing can be converted here, so the comparison is exact: a stored 1.0 passes as it is, 0.5
    // asserts.
    VORDAL_ASSERT(out == kOnePixel);
    return true;
}

bool CZygDimensionWithPixels::Points_init(std::vector<double>& out)
{
    VORDAL_ASSERT(out.empty());
    return false;
}

const wchar_t* CZygDimensionWithPixels::NativeUnits()
{
    if (_NativeUnits == nullptr && !NativeUnits_init(_NativeUnits)) {
        // NativeUnits_init may have set the shared text before it failed on the Y text; clearing
        // it keeps that half result from being returned and lets the next call search again.
        _NativeUnits = nullptr;
    }
    return _NativeUnits;
}

bool CZygDimensionWithPixels::NativeUnits_init(const wchar_t*& out)
{
    VORDAL_ASSERT(out == nullptr);
    CArrayStartAndSize<wchar_t>* common = MetaData.ImgFrameUnitRWC();
    if (common == nullptr) {
        VLOG("WARNING: Could not find units for dim '%s'!", IsX(Type()) ? "X" : "Y");
        return false;
    }
    if (!EndsInside(*common)) {
        VLOG(kTooLong);
        return false;
    }
    // The shared unit is the answer for X and the fallback for Y when Y has no text of its own.
    out = common->Arr;
    if (IsX(Type())) {
        return true;
    }
    CArrayStartAndSize<wchar_t>* own = MetaData.ImgFrameYUnitRWC();
    if (own == nullptr) {
        return true;
    }
    // A Y text that is present but not terminated fails the lookup; it does not fall back to the
    // shared unit.
    if (!EndsInside(*own)) {
        VLOG(kTooLong);
        return false;
    }
    out = own->Arr;
    return true;
}
