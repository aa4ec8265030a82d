#pragma once
// How one pixel of a channel is laid out. The values come from the format;
// component count, colour space, bytes per pixel and significant bits are
// checked against each other when first produced.
#include <cstdint>
#include <vector>

#include "CommonImageAccess/Pixel/PixelTypes.h"

class CPixelFrameFormat;

class CPixelFormat {
public:
    explicit CPixelFormat(CPixelFrameFormat& parent);
    virtual ~CPixelFormat() = default;
    CPixelFormat(const CPixelFormat&) = delete;
    CPixelFormat& operator=(const CPixelFormat&) = delete;

    uint32_t NumOfBitsPerPixelComponent();
    uint32_t NumOfPixelComponents();
    // Bits of a whole pixel, rounded up to bytes.
    uint32_t NumOfBytes();
    uint32_t MaxNumOfUsedBits();
    ColorSpaceType::E ColorSpace();
    virtual PixelComponentFormat::E ComponentFormat();
    // Empty when the format has none (asked again next call).
    std::vector<CColor>& ColorLookupTable();
    CPixelFrameFormat& ParentPixelFrameFormat() { return _ParentPixelFrameFormat; }

protected:
    virtual bool MaxNumOfUsedBits_init(uint32_t& out) = 0;
    virtual bool ColorSpace_init(ColorSpaceType::E& out) = 0;
    virtual bool ColorLookupTable_init(std::vector<CColor>& out) = 0;
    virtual bool NumOfBitsPerPixelComponent_init(uint32_t& out) = 0;
    virtual bool NumOfPixelComponents_init(uint32_t& out) = 0;
    virtual bool ComponentFormat_init(PixelComponentFormat::E& out) = 0;

private:
    bool NumOfPixelComponents_validated(uint32_t& out);
    bool ColorSpace_validated(ColorSpaceType::E& out);
    bool NumOfBytes_validated(uint32_t& out);
    bool MaxNumOfUsedBits_validated(uint32_t& out);
    bool NumOfBytes_init(uint32_t& out);
    void ValidateNumOfPixelComponentsVsColorSpace();
    void ValidateNumOfBytesVsMaxNumOfUsedBits(uint32_t maxNumOfUsedBits);

    uint32_t _NumOfBitsPerPixelComponent;
    uint32_t _NumOfPixelComponents;
    uint32_t _NumOfBytes;
    uint32_t _MaxNumOfUsedBits;
    CPixelFrameFormat& _ParentPixelFrameFormat;
    ColorSpaceType::E _ColorSpace;
    PixelComponentFormat::E _ComponentFormat;
    std::vector<CColor> _ColorLookupTable;
};
