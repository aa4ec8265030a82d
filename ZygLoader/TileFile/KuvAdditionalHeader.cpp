/*
 * Stores the pixel description of a tile-data file and translates its component type code into a
 * byte size and a number format. The setters for component count and order assert on values they
 * cannot take. The order check uses the compression and count already stored, so set those two
 * first. A type code is not checked when set; an unknown one shows up only in the two getters at
 * the end.
 */
#include "ZygLoader/TileFile/KuvAdditionalHeader.h"

#include <algorithm>

#include "CommonUtil/Logging.h"

namespace {

struct ComponentTypeInfo {
    uint32_t sizeInBytes;
    PixelComponentFormat::E format;
};

constexpr uint32_t kUnknownComponentSize = 0xFFFFFFFF;

// Indexed by component type code - 1; the codes of the container's simple
// types 1 to 10.
constexpr ComponentTypeInfo kComponentTypes[] = {
    {1, PixelComponentFormat::PixelComponentFormat_IntOfAnySize},
    {1, PixelComponentFormat::PixelComponentFormat_UintOfAnySize},
    {2, PixelComponentFormat::PixelComponentFormat_IntOfAnySize},
    {2, PixelComponentFormat::PixelComponentFormat_UintOfAnySize},
    {4, PixelComponentFormat::PixelComponentFormat_IntOfAnySize},
    {4, PixelComponentFormat::PixelComponentFormat_UintOfAnySize},
    {8, PixelComponentFormat::PixelComponentFormat_IntOfAnySize},
    {8, PixelComponentFormat::PixelComponentFormat_UintOfAnySize},
    {4, PixelComponentFormat::PixelComponentFormat_FloatOfAnySize},
    {8, PixelComponentFormat::PixelComponentFormat_FloatOfAnySize},
};

// Code 0 has to be caught, as code - 1 would wrap in unsigned arithmetic. Code 9 reads index 8, a
// 4-byte float; code 11 is past the ten entries and gives null.
const ComponentTypeInfo* InfoOf(uint32_t componentType)
{
    if (componentType == 0 || componentType > std::size(kComponentTypes)) {
        return nullptr;
    }
    return &kComponentTypes[componentType - 1];
}

}  // namespace

bool IsKnownKuvCompressionFormat(uint32_t code)
{
    switch (code) {
    case KuvCompressionFormat::RAWDATA:
    case KuvCompressionFormat::JPEG:
    case KuvCompressionFormat::J2K:
    case KuvCompressionFormat::JPEG_LOSSLESS:
    case KuvCompressionFormat::PNG:
    case KuvCompressionFormat::BMP:
        return true;
    default:
        return false;
    }
}

// Reads exactly 4 bytes and adds no terminator, so MagicID is not a C string.
void CKuvAdditionalHeader::SetMagicId(const uint8_t* id) { std::copy_n(id, kMagicIdSize, MagicID); }

void CKuvAdditionalHeader::SetComponentCount(uint32_t v)
{
    VORDAL_ASSERT(v == 1 || v == 3);
    ComponentCount = v;
}

void CKuvAdditionalHeader::SetPixelInfoHints(const uint32_t* hints)
{
    std::copy_n(hints, kNumOfPixelInfoHints, m_pixInfoHints);
}

void CKuvAdditionalHeader::SetBackgroundFillColor(const uint32_t* colors)
{
    std::copy_n(colors, kNumOfBackgroundFillColors, m_backgroundFillColor);
}

void CKuvAdditionalHeader::SetComponentOrder(int32_t v)
{
    VORDAL_ASSERT(v >= -1 && v <= 2);
    // Uncompressed pixels of several components need a known order.
    const bool orderUnknown = v == -1 || v == 0;
    // With raw data and 3 components, order 0 fails and 1 passes; with JPEG, or with a single
    // component, 0 passes as well.
    VORDAL_ASSERT(!(orderUnknown && _CompressionFormat == KuvCompressionFormat::RAWDATA && ComponentCount > 1));
    m_componentOrder = v;
}

void CKuvAdditionalHeader::SetICCProfileId(const uint8_t* id)
{
    std::copy_n(id, kICCProfileIdSize, m_profileID);
    // The array has one byte more than the ID, so the text ends in a zero even when all 16 bytes
    // are in use.
    m_profileID[kICCProfileIdSize] = '\0';
}

uint32_t CKuvAdditionalHeader::PixelComponentSizeInBytes() const
{
    const ComponentTypeInfo* info = InfoOf(ComponentType);
    // The unknown size is a very large number, so test for it before multiplying.
    return info != nullptr ? info->sizeInBytes : kUnknownComponentSize;
}

PixelComponentFormat::E CKuvAdditionalHeader::GetPixelComponentFormat() const
{
    const ComponentTypeInfo* info = InfoOf(ComponentType);
    return info != nullptr ? info->format : PixelComponentFormat::PixelComponentFormat_Unknown;
}
