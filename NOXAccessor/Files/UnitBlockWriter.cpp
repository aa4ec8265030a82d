/*
 * Builds the stored bytes of the parts of a Nox unit: its header, a framed block and the index
 * area. The functions that return bytes touch no file, so a save can plan all its writes before
 * the first one. The two that take a writer send the same bytes in a single write and pass its
 * result on.
 */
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
    // Other types are stored under the number the reader gives them.
    default:
        return static_cast<int32_t>(type);
    }
}

}  // namespace

std::vector<uint8_t> UnitHeaderBytes(const NOXL_UNIT_HEADER_INFO& old, const UnitHeaderValues& values)
{
    vordal::nox::UnitHeader header;
    header.version = old.headerInfo.fileVersion;
    header.unitSize = values.unitSize;
    header.indexOffset = values.indexOffset;
    header.indexCount = values.indexCount;
    header.thumbnailOffset = values.thumbnailOffset;
    // Copies exactly as many bytes as the new header's tag holds, whether or not the old tag ends
    // earlier.
    std::memcpy(header.creatorTag.data(), old.headerInfo.creatorTag, header.creatorTag.size());
    const vordal::nox::HeaderBytes bytes = vordal::nox::EncodeUnitHeader(header);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

std::vector<uint8_t> BlockBytes(NOXL_BlockType type, const unsigned char* body, uint32_t size)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(vordal::nox::kBlockHeaderSize + size);
    // The size field counts the body alone: a body of 100 bytes stores 100, while the result is
    // kBlockHeaderSize + 100 bytes long.
    vordal::nox::AppendLE<int32_t>(bytes, static_cast<int32_t>(size));
    vordal::nox::AppendLE<int32_t>(bytes, StoredBlockCode(type));
    bytes.insert(bytes.end(), body, body + size);
    return bytes;
}

std::vector<uint8_t> IndexAreaBytes(const std::vector<uint64_t>& offsets)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(vordal::nox::IndexAreaSize(offsets.size()));
    vordal::nox::AppendLE<int32_t>(bytes, vordal::nox::kIndexMarker);
    // Entries keep the order of the vector. Their number is not stored here; it belongs in the
    // header's indexCount, which has to match.
    for (const uint64_t entry : offsets) {
        vordal::nox::AppendLE<uint64_t>(bytes, entry);
    }
    return bytes;
}

int WriteUnitHeader(tagNOXFileHandle* writer, int unit, const NOXL_UNIT_HEADER_INFO& old,
                    const UnitHeaderValues& values)
{
    // One write of the whole header: a unit never shows some of the new
    // fields beside some of the old ones.
    const std::vector<uint8_t> bytes = UnitHeaderBytes(old, values);
    return NOXW_Write(writer, unit, 0, bytes.data(), bytes.size());
}

int WriteIndexArea(tagNOXFileHandle* writer, int unit, uint64_t offset, const std::vector<uint64_t>& offsets)
{
    const std::vector<uint8_t> bytes = IndexAreaBytes(offsets);
    // The header still points to the old index area until it is written with this offset.
    return NOXW_Write(writer, unit, offset, bytes.data(), bytes.size());
}
