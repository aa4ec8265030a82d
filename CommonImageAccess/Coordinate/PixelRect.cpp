/*
 * Keeps the rectangle in 64-bit fields and narrows them to 32 bits when read. The range check sits
 * in the getters because a host rectangle used in place never passes through the constructor.
 */
#include "CommonImageAccess/Coordinate/PixelRect.h"

#include <cstddef>
#include <type_traits>

#include "CommonDefinitions/common.h"
#include "CommonUtil/Logging.h"

namespace {

constexpr uint64_t kLargestPixelValue = 0xFFFFFFFE;

uint32_t Checked(uint64_t value)
{
    // Without this 4294967296 would narrow to 0 and pass for a real position or size.
    VORDAL_ASSERT(value <= kLargestPixelValue);
    return static_cast<uint32_t>(value);
}

}  // namespace

CPixelRect::CPixelRect(uint32_t x, uint32_t y, uint32_t width, uint32_t height)
    : _X(x), _Y(y), _Width(width), _Height(height)
{
    // The host's tagCMN_RECT is read as a CPixelRect.
    static_assert(std::is_standard_layout_v<CPixelRect> && std::is_standard_layout_v<tagCMN_RECT>);
    // These checks stand inside a member because the offsets of private fields are not accessible
    // outside the class.
    static_assert(sizeof(CPixelRect) == sizeof(tagCMN_RECT) && alignof(CPixelRect) == alignof(tagCMN_RECT));
    static_assert(offsetof(CPixelRect, _X) == offsetof(tagCMN_RECT, x));
    static_assert(offsetof(CPixelRect, _Y) == offsetof(tagCMN_RECT, y));
    static_assert(offsetof(CPixelRect, _Width) == offsetof(tagCMN_RECT, width));
    static_assert(offsetof(CPixelRect, _Height) == offsetof(tagCMN_RECT, height));
}

uint32_t CPixelRect::X() const { return Checked(_X); }
uint32_t CPixelRect::Y() const { return Checked(_Y); }
uint32_t CPixelRect::Width() const { return Checked(_Width); }
uint32_t CPixelRect::Height() const { return Checked(_Height); }
