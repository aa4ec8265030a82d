#pragma once
// A stack whose channels have a grey pixel of a given size, for reads of raw
// rectangles at a chosen pixel size whatever the stack's own pixel formats
// would say.
// The channels are the stack's own (IDs, names, compression); only their
// pixel format is this one.
#include <cstdint>
#include <vector>

#include "CommonImageAccess/Pixel/PixelFormat.h"
#include "ZygLoader/ZygChannel.h"
#include "ZygLoader/ZygMultiDimImage.h"

namespace vordal::zyg {

// One grey component of `bytes` bytes; 0 bytes: the size is not known.
class GreyFormat : public CPixelFormat {
public:
    GreyFormat(CPixelFrameFormat& parent, uint32_t bytes) : CPixelFormat(parent), _Bytes(bytes) {}

protected:
    bool MaxNumOfUsedBits_init(uint32_t& out) override { return Bits(out); }
    bool ColorSpace_init(ColorSpaceType::E& out) override
    {
        out = ColorSpaceType::GrayScale;
        return true;
    }
    bool ColorLookupTable_init(std::vector<CColor>&) override { return false; }
    bool NumOfBitsPerPixelComponent_init(uint32_t& out) override { return Bits(out); }
    bool NumOfPixelComponents_init(uint32_t& out) override
    {
        out = 1;
        return true;
    }
    bool ComponentFormat_init(PixelComponentFormat::E& out) override
    {
        out = PixelComponentFormat::PixelComponentFormat_UintOfAnySize;
        return true;
    }

private:
    static constexpr uint32_t kBitsPerByte = 8;
    bool Bits(uint32_t& out) const
    {
        out = kBitsPerByte * _Bytes;
        return _Bytes != 0;
    }
    uint32_t _Bytes;
};

class GreyChannel : public CZygChannel {
public:
    GreyChannel(uint32_t id, CZygMetaDataForDimensionChannel* metaData, CMultiDimImage& stack, uint32_t bytes)
        : CZygChannel(id, metaData, stack), _Bytes(bytes)
    {
    }

protected:
    bool PixelFormat_init(CPixelFormat*& out) override
    {
        out = new GreyFormat(*this, _Bytes);
        return true;
    }

private:
    uint32_t _Bytes;
};

class GreyPixelStack : public CZygMultiDimImage {
public:
    GreyPixelStack(CZygMetaDataForMultiDimImg& metaData, CZygImgDoc& doc, uint32_t bytes)
        : CZygMultiDimImage(metaData, doc), _Bytes(bytes)
    {
    }

protected:
    // The stack's channels, each with the grey pixel.
    bool Channels_init(CChannels& out) override
    {
        if (!CZygMultiDimImage::Channels_init(out)) {
            return false;
        }
        for (auto& [id, channel] : out) {
            auto* own = dynamic_cast<CZygChannel*>(channel);
            auto* grey = new GreyChannel(id, own != nullptr ? own->MetaData() : nullptr, *this, _Bytes);
            delete channel;
            channel = grey;
        }
        return true;
    }

private:
    uint32_t _Bytes;
};

}  // namespace vordal::zyg
