#pragma once
// A channel of a Zyg stack: one dimension channel of its channel dimension,
// or the single default channel of a stack without one.
#include <cstdint>

#include "CommonImageAccess/Pixel/PixelFrameFormat.h"
#include "ZygLoader/ZYGFormat.h"

class CZygChannel : public CPixelFrameFormat {
public:
    // metaData may be null: the default single channel.
    CZygChannel(uint32_t channelID, CZygMetaDataForDimensionChannel* metaData, CMultiDimImage& stack);
    ~CZygChannel() override = default;

    CZygMetaDataForDimensionChannel* MetaData() { return _MetaData; }

protected:
    bool ID_init(uint32_t& out) override;
    bool Name_init(const wchar_t*& out) override;
    bool PixelFormat_init(CPixelFormat*& out) override;
    bool CompressionType_init(PixelFrameCompressionType::E& out) override;
    bool CompressionQuality_init(uint32_t& out) override;

private:
    uint32_t _ID;
    CZygMetaDataForDimensionChannel* _MetaData;
};
