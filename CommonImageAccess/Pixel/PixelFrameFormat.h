#pragma once
// One channel of an image: ID, name, the compression of its stored tiles
// and its pixel format, each supplied by the format on first request.
#include <cstdint>
#include <map>

#include "CommonImageAccess/Pixel/PixelTypes.h"

class CMultiDimImage;
class CPixelFormat;

class CPixelFrameFormat {
public:
    explicit CPixelFrameFormat(CMultiDimImage& parent);
    virtual ~CPixelFrameFormat();
    CPixelFrameFormat(const CPixelFrameFormat&) = delete;
    CPixelFrameFormat& operator=(const CPixelFrameFormat&) = delete;

    int ID();
    const wchar_t* Name();
    // Null (logged) when the format cannot make one.
    CPixelFormat* PixelFormat();
    PixelFrameCompressionType::E CompressionType();
    uint32_t CompressionQuality();
    CMultiDimImage& ParentMultiDimImg() { return _ParentMultiDimImg; }

protected:
    virtual bool ID_init(uint32_t& out) = 0;
    // The text stays the deriving class's.
    virtual bool Name_init(const wchar_t*& out) = 0;
    // Creates the pixel format (new); the channel owns it from then on.
    virtual bool PixelFormat_init(CPixelFormat*& out) = 0;
    virtual bool CompressionType_init(PixelFrameCompressionType::E& out) = 0;
    virtual bool CompressionQuality_init(uint32_t& out) = 0;

private:
    uint32_t _ID;
    const wchar_t* _Name = nullptr;
    CMultiDimImage& _ParentMultiDimImg;
    CPixelFormat* _PixelFormat = nullptr;
    PixelFrameCompressionType::E _CompressionType;
    uint32_t _CompressionQuality;
};
using CChannel = CPixelFrameFormat;
// Channel ID to channel.
using CChannels = std::map<uint32_t, CChannel*>;
