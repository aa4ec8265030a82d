#pragma once
// The file header and the pixel description (additional header) of a Kuv
// tile-data file, as kept after reading.
#include <cstdint>

#include "CommonImageAccess/Pixel/PixelTypes.h"

struct KuvColorSpace {
    enum E : uint32_t { GrayscaleOrZygLUT = 1, PALETTE = 2, STANDARDRGB = 4, HSV = 5, ADOBERGB = 19 };
};

struct KuvCompressionFormat {
    enum E : uint32_t { RAWDATA = 0, JPEG = 2, J2K = 3, JPEG_LOSSLESS = 5, PNG = 8, BMP = 9 };
};

// The stored compression codes; others are refused when read.
bool IsKnownKuvCompressionFormat(uint32_t code);

// The file header; magic and unused words are not kept.
class CKuvVolumeHeader {
public:
    virtual ~CKuvVolumeHeader() = default;

    uint8_t MagicID[4] = {};
    uint32_t HeaderSize = 0;
    uint32_t VolumeVersion = 0;
    uint32_t DimensionCount = 0;
    uint64_t AdditionalHeaderOffset = 0;
    uint32_t AdditionalHeaderSize = 0;
    uint32_t Unused1 = 0;
    int64_t FilePositionOfUsedChunks = 0;
    uint32_t NumberOfUsedChunks = 0;
    uint32_t Unused2 = 0;
    uint64_t FilePositionOfFreeChunks = 0;
    uint32_t NumberOfFreeChunks = 0;
    uint32_t Unused3 = 0;
};

class CKuvAdditionalHeader {
public:
    static constexpr uint32_t kNumOfPixelInfoHints = 17;
    static constexpr uint32_t kNumOfBackgroundFillColors = 10;
    static constexpr uint32_t kMagicIdSize = 4;
    static constexpr uint32_t kICCProfileIdSize = 16;

    virtual ~CKuvAdditionalHeader() = default;

    void SetMagicId(const uint8_t* id);
    void SetHeaderVersion(uint32_t v) { HeaderVersion = v; }
    void SetComponentType(uint32_t v) { ComponentType = v; }
    // 1 or 3; anything else is an assertion.
    void SetComponentCount(uint32_t v);
    void SetColorSpace(uint32_t v) { _ColorSpace = v; }
    void SetCompressionFormat(uint32_t v) { _CompressionFormat = v; }
    void SetCompressionQuality(uint32_t v) { CompressionQuality = v; }
    void SetTileX(uint32_t v) { m_tileX = v; }
    void SetTileY(uint32_t v) { m_tileY = v; }
    void SetTileZ(uint32_t v) { m_tileZ = v; }
    void SetPixelInfoHints(const uint32_t* hints);
    void SetBackgroundFillColor(const uint32_t* colors);
    // -1, 0, 1 or 2, and for uncompressed pixels of several components only
    // 1 or 2 (their order must be known); checked against the compression
    // and component count already stored.
    void SetComponentOrder(int32_t v);
    void SetPyramidOrder(uint32_t v) { m_pyramidUsage = v; }
    void SetICCProfileId(const uint8_t* id);

    const uint32_t* GetPixelInfoHints() const { return m_pixInfoHints; }
    const uint32_t* GetBackgroundFillColor() const { return m_backgroundFillColor; }
    KuvCompressionFormat::E CompressionFormat() const
    {
        return static_cast<KuvCompressionFormat::E>(_CompressionFormat);
    }
    uint32_t GetCompressionQuality() const { return CompressionQuality; }
    uint32_t TilePixelWidth() const { return m_tileX; }
    uint32_t TilePixelHeight() const { return m_tileY; }
    uint32_t NumOfPixelComponents() const { return ComponentCount; }
    KuvColorSpace::E ColorSpace() const { return static_cast<KuvColorSpace::E>(_ColorSpace); }
    int32_t GetComponentOrder() const { return m_componentOrder; }
    // 0xFFFFFFFF for an unknown component type.
    uint32_t PixelComponentSizeInBytes() const;
    PixelComponentFormat::E GetPixelComponentFormat() const;

    uint8_t MagicID[kMagicIdSize] = {};
    uint32_t HeaderVersion = 0;
    uint32_t ComponentType = 0;
    uint32_t ComponentCount = 0;
    uint32_t _ColorSpace = 0;
    uint32_t _CompressionFormat = 0;
    uint32_t CompressionQuality = 0;
    uint32_t m_tileX = 0;
    uint32_t m_tileY = 0;
    uint32_t m_tileZ = 0;
    uint32_t m_pixInfoHints[kNumOfPixelInfoHints] = {};
    uint32_t m_backgroundFillColor[kNumOfBackgroundFillColors] = {};
    int32_t m_componentOrder = 0;
    uint32_t m_pyramidUsage = 0;
    char m_profileID[kICCProfileIdSize + 1] = {};
    uint32_t m_unusedRef[20] = {};
};
