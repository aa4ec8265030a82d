#include "NOXAccessor/Files/UnitBlockWriter.h"

#include <cstring>
#include <string>

#include "NOXLoader/NoxFormat.h"

namespace {

// The reader reports image headers and thumbnails with their stored codes
// exchanged.
int32_t StoredBlockCode(NOXL_BlockType type)
{
    switch (type) {
    case NOXL_BLOCK_IMAGE_HEADER:
        return vordal::nox::kBlockImageHeader;
    case NOXL_BLOCK_THUMBNAIL:
        return vordal::nox::kBlockThumbnail;
    default:
        return static_cast<int32_t>(type);
    }
}

}  // namespace

int WriteUnitHeader(tagNOXFileHandle* writer, int unit, const NOXL_UNIT_HEADER_INFO& old,
                    const UnitHeaderValues& values)
{
    NOXW_HEADER_INFO info{};
    info.fileVersion = old.headerInfo.fileVersion;
    info.productVersion = old.headerInfo.fileVersion;
    std::memcpy(info.creatorTag, old.headerInfo.creatorTag, sizeof info.creatorTag);
    info.unitSize = values.unitSize;
    info.indexOffset = values.indexOffset;
    info.indexCount = values.indexCount;
    info.thumbnailOffset = values.thumbnailOffset;
    return NOXW_SetHeaderInfo(writer, unit, &info);
}

int WriteBlock(tagNOXFileHandle* writer, int unit, uint64_t offset, NOXL_BlockType type, const unsigned char* body,
               uint32_t size)
{
    std::string bytes;
    bytes.reserve(vordal::nox::kBlockHeaderSize + size);
    vordal::nox::AppendLE<int32_t>(bytes, static_cast<int32_t>(size));
    vordal::nox::AppendLE<int32_t>(bytes, StoredBlockCode(type));
    bytes.append(reinterpret_cast<const char*>(body), size);
    return NOXW_Write(writer, unit, offset, bytes.data(), bytes.size());
}

int WriteIndexArea(tagNOXFileHandle* writer, int unit, uint64_t offset, const std::vector<uint64_t>& offsets)
{
    std::string bytes;
    bytes.reserve(vordal::nox::IndexAreaSize(offsets.size()));
    vordal::nox::AppendLE<int32_t>(bytes, vordal::nox::kIndexMarker);
    for (const uint64_t entry : offsets) {
        vordal::nox::AppendLE<uint64_t>(bytes, entry);
    }
    return NOXW_Write(writer, unit, offset, bytes.data(), bytes.size());
}
