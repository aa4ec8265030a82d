/*
 * Fetches a channel's properties from the deriving class on first use and keeps them; a failed
 * request leaves the marker or a null pointer, so the next call asks again.
 */
#include "CommonImageAccess/Pixel/PixelFrameFormat.h"


#include "CommonImageAccess/Pixel/LazyValue.h"
#include "CommonImageAccess/Pixel/PixelFormat.h"

CPixelFrameFormat::CPixelFrameFormat(CMultiDimImage& parent)
    : _ID(NotKnown<uint32_t>()),
      _ParentMultiDimImg(parent),
      _CompressionType(NotKnown<PixelFrameCompressionType::E>()),
      _CompressionQuality(NotKnown<uint32_t>())
{
}

// Needs the full CPixelFormat type, which the header only forward declares, so that its destructor
// runs.
CPixelFrameFormat::~CPixelFrameFormat() { delete _PixelFormat; }

int CPixelFrameFormat::ID()
{
    // An unknown ID, all bits set, comes out as -1.
    return static_cast<int>(LazyValue(_ID, [this](uint32_t& out) { return ID_init(out); }));
}

const wchar_t* CPixelFrameFormat::Name()
{
    if (_Name == nullptr && !Name_init(_Name)) {
        _Name = nullptr;
    }
    return _Name;
}

CPixelFormat* CPixelFrameFormat::PixelFormat()
{
    return LazyOwned(_PixelFormat, [this](CPixelFormat*& out) { return PixelFormat_init(out); });
}

PixelFrameCompressionType::E CPixelFrameFormat::CompressionType()
{
    return LazyValue(_CompressionType, [this](PixelFrameCompressionType::E& out) { return CompressionType_init(out); });
}

uint32_t CPixelFrameFormat::CompressionQuality()
{
    return LazyValue(_CompressionQuality, [this](uint32_t& out) { return CompressionQuality_init(out); });
}
