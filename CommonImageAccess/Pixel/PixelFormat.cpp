/*
 * Answers questions about one pixel's layout by asking the deriving class's _init methods on first
 * use and caching the answers through LazyValue. Component count is checked against colour space,
 * and bytes per pixel against significant bits. Checking one value fetches its partner, whose own
 * check asks for the first again; this ends because each _init writes straight into the cache
 * member before the check runs.
 */
#include "CommonImageAccess/Pixel/PixelFormat.h"

#include "CommonImageAccess/Pixel/LazyValue.h"
#include "CommonUtil/Logging.h"

namespace {

constexpr uint32_t kBitsPerByte = 8;

// Components per pixel of each colour space; 0 for a value outside the
// enumeration.
uint32_t ComponentsOf(ColorSpaceType::E space)
{
    switch (space) {
    case ColorSpaceType::GrayScale:
    case ColorSpaceType::Palette:
        return 1;
    case ColorSpaceType::StandardRgb:
    case ColorSpaceType::YCbCr:
    case ColorSpaceType::Hsv:
    case ColorSpaceType::AdobeRgb:
    case ColorSpaceType::Bgr:
        return 3;
    }
    return 0;
}

}  // namespace

CPixelFormat::CPixelFormat(CPixelFrameFormat& parent)
    : _NumOfBitsPerPixelComponent(NotKnown<uint32_t>()),
      _NumOfPixelComponents(NotKnown<uint32_t>()),
      _NumOfBytes(NotKnown<uint32_t>()),
      _MaxNumOfUsedBits(NotKnown<uint32_t>()),
      _ParentPixelFrameFormat(parent),
      _ColorSpace(NotKnown<ColorSpaceType::E>()),
      _ComponentFormat(NotKnown<PixelComponentFormat::E>())
{
}

uint32_t CPixelFormat::NumOfBitsPerPixelComponent()
{
    return LazyValue(_NumOfBitsPerPixelComponent,
                     [this](uint32_t& out) { return NumOfBitsPerPixelComponent_init(out); });
}

uint32_t CPixelFormat::NumOfPixelComponents()
{
    return LazyValue(_NumOfPixelComponents, [this](uint32_t& out) { return NumOfPixelComponents_validated(out); });
}

uint32_t CPixelFormat::NumOfBytes()
{
    return LazyValue(_NumOfBytes, [this](uint32_t& out) { return NumOfBytes_validated(out); });
}

uint32_t CPixelFormat::MaxNumOfUsedBits()
{
    return LazyValue(_MaxNumOfUsedBits, [this](uint32_t& out) { return MaxNumOfUsedBits_validated(out); });
}

ColorSpaceType::E CPixelFormat::ColorSpace()
{
    return LazyValue(_ColorSpace, [this](ColorSpaceType::E& out) { return ColorSpace_validated(out); });
}

PixelComponentFormat::E CPixelFormat::ComponentFormat()
{
    return LazyValue(_ComponentFormat, [this](PixelComponentFormat::E& out) { return ComponentFormat_init(out); });
}

std::vector<CColor>& CPixelFormat::ColorLookupTable()
{
    // An init that fails halfway may leave entries behind; clearing them keeps the table empty,
    // which is also what makes the next call ask again.
    if (_ColorLookupTable.empty() && !ColorLookupTable_init(_ColorLookupTable)) {
        _ColorLookupTable.clear();
    }
    return _ColorLookupTable;
}

bool CPixelFormat::NumOfPixelComponents_validated(uint32_t& out)
{
    if (!NumOfPixelComponents_init(out)) {
        return false;
    }
    // out is the cache member itself, so NumOfPixelComponents() inside the check returns the new
    // value instead of starting init again.
    ValidateNumOfPixelComponentsVsColorSpace();
    return true;
}

bool CPixelFormat::ColorSpace_validated(ColorSpaceType::E& out)
{
    if (!ColorSpace_init(out)) {
        return false;
    }
    // Has to come before the comparison: a value outside the enumeration counts 0 components and
    // would match a component count of 0.
    VORDAL_ASSERT(ComponentsOf(out) != 0);
    ValidateNumOfPixelComponentsVsColorSpace();
    return true;
}

bool CPixelFormat::NumOfBytes_validated(uint32_t& out)
{
    if (!NumOfBytes_init(out)) {
        return false;
    }
    ValidateNumOfBytesVsMaxNumOfUsedBits(MaxNumOfUsedBits());
    return true;
}

bool CPixelFormat::MaxNumOfUsedBits_validated(uint32_t& out)
{
    if (!MaxNumOfUsedBits_init(out)) {
        return false;
    }
    ValidateNumOfBytesVsMaxNumOfUsedBits(out);
    return true;
}

bool CPixelFormat::NumOfBytes_init(uint32_t& out)
{
    const uint32_t bits = NumOfBitsPerPixelComponent();
    const uint32_t components = NumOfPixelComponents();
    if (bits == NotKnown<uint32_t>() || components == NotKnown<uint32_t>()) {
        return false;
    }
    // In 64 bits, so a large product cannot wrap before rounding up.
    const uint64_t pixelBits = static_cast<uint64_t>(bits) * components;
    // Adding 7 before dividing rounds up: 3 components of 12 bits are 36 bits, and 43 / 8 gives 5
    // bytes.
    const uint64_t bytes = (pixelBits + kBitsPerByte - 1) / kBitsPerByte;
    // Keeps a real size from equalling the marker, which the cache would take for not known.
    VORDAL_ASSERT(bytes < NotKnown<uint32_t>());
    out = static_cast<uint32_t>(bytes);
    return true;
}

void CPixelFormat::ValidateNumOfPixelComponentsVsColorSpace()
{
    const uint32_t components = NumOfPixelComponents();
    const ColorSpaceType::E space = ColorSpace();
    VORDAL_ASSERT(components != NotKnown<uint32_t>() && ComponentsOf(space) == components);
}

void CPixelFormat::ValidateNumOfBytesVsMaxNumOfUsedBits(uint32_t maxNumOfUsedBits)
{
    // A format that cannot tell its significant bits still gets a byte count; there is just
    // nothing to compare.
    if (maxNumOfUsedBits == NotKnown<uint32_t>()) {
        return;
    }
    // 24 significant bits need at least 3 bytes. An unknown byte count is the largest uint32_t and
    // so passes.
    VORDAL_ASSERT(NumOfBytes() >= maxNumOfUsedBits / kBitsPerByte);
}
