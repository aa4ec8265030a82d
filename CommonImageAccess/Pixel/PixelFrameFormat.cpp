#include "CommonImageAccess/Pixel/PixelFrameFormat.h"

#include <memory>

#include "CommonImageAccess/Pixel/LazyValue.h"
#include "CommonImageAccess/Pixel/PixelFormat.h"
#include "CommonUtil/Logging.h"

CPixelFrameFormat::CPixelFrameFormat(CMultiDimImage& parent)
    : _ID(NotKnown<uint32_t>()),
      _ParentMultiDimImg(parent),
      _CompressionType(NotKnown<PixelFrameCompressionType::E>()),
      _CompressionQuality(NotKnown<uint32_t>())
{
}

CPixelFrameFormat::~CPixelFrameFormat() { delete _PixelFormat; }

int CPixelFrameFormat::ID()
{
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
    if (_PixelFormat == nullptr && !PixelFormat_init(_PixelFormat)) {
        // What a failed init left behind is not kept.
        std::unique_ptr<CPixelFormat> discarded(_PixelFormat);
        _PixelFormat = nullptr;
        VLOG("Error, returning NULL");
    }
    return _PixelFormat;
}

PixelFrameCompressionType::E CPixelFrameFormat::CompressionType()
{
    return LazyValue(_CompressionType, [this](PixelFrameCompressionType::E& out) { return CompressionType_init(out); });
}

uint32_t CPixelFrameFormat::CompressionQuality()
{
    return LazyValue(_CompressionQuality, [this](uint32_t& out) { return CompressionQuality_init(out); });
}
