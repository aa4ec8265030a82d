#pragma once
// Pixel descriptions of Kuv tile-data files and look-up-table nodes, for the
// pixel-format tests and the model fuzz target's seeds.
#include <cstdint>
#include <optional>
#include <string>

#include "KuvFileWriter.h"
#include "OmeTiffFixture.h"
#include "ZygContainerWriter.h"
#include "ZygLoader/TileFile/KuvAdditionalHeader.h"

namespace vordal::zygtest {

// The pixel description of a Kuv file's additional header (2-byte grey,
// raw, by default).
struct KuvPixels {
    uint32_t componentType = 4;
    uint32_t count = 1;
    uint32_t colour = 1;
    int32_t order = -1;
    uint32_t compression = 0;
};

// The header's pixel words set to these; tiles of side x side pixels.
inline KuvFileContent KuvHeaderOf(const KuvPixels& p, uint32_t side)
{
    KuvFileContent content;
    content.componentType = p.componentType;
    content.componentCount = p.count;
    content.colorSpace = p.colour;
    content.componentOrder = p.order;
    content.compressionFormat = p.compression;
    content.tileX = side;
    content.tileY = side;
    return content;
}

// Bytes of one pixel; a component of unknown type counts as one byte.
inline uint32_t KuvBytesPerPixel(const KuvPixels& p)
{
    CKuvAdditionalHeader header;
    header.SetComponentType(p.componentType);
    const uint32_t component = header.PixelComponentSizeInBytes();
    return (component == 0xFFFFFFFF ? 1 : component) * p.count;
}

// The pixel tags of a TIFF directory.
struct TiffPixels {
    uint16_t photometric;
    uint16_t samples;
    uint16_t bits;
    std::optional<uint16_t> sampleFormat;
};

inline OmeTiffDirectory WithPixels(OmeTiffDirectory d, const TiffPixels& p)
{
    d.photometric = p.photometric;
    d.samplesPerPixel = p.samples;
    d.bitsPerSample = p.bits;
    d.sampleFormat = p.sampleFormat;
    return d;
}

// Look-up-table nodes: a volume holding the array, or the array itself.
constexpr uint32_t kLutByteArrayType = 8193;
inline ZygField LutVolume(const std::string& bytes)
{
    return Nested(2004, RootOf({Simple(0x10000002, kLutByteArrayType, bytes)}));
}
inline ZygField LutField(const std::string& bytes) { return Simple(2004, kLutByteArrayType, bytes); }

}  // namespace vordal::zygtest
