#pragma once
#include <cstdint>
#include <map>

// How the pixels of one channel's frames are stored; the image owns its
// channels.
class CPixelFrameFormat {
public:
    CPixelFrameFormat() = default;
    virtual ~CPixelFrameFormat() = default;
    CPixelFrameFormat(const CPixelFrameFormat&) = delete;
    CPixelFrameFormat& operator=(const CPixelFrameFormat&) = delete;
};
using CChannel = CPixelFrameFormat;
// Channel ID to channel.
using CChannels = std::map<uint32_t, CChannel*>;
