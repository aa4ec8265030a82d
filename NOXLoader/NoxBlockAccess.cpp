/*
 * Turns a position in a unit into a registered block handle. One MakeBlock reads the stored header
 * and hands it to the other, which checks it against the unit's size, moves the chosen cursors and
 * fills the handle. For a metainfo block it also runs LoadImageSetMetaInfoSection, which notes
 * where each section lies. Both depend on the file's one stream being open on the unit in
 * question, and on unit being a valid index into file.units.
 */
#include "NOXLoader/NoxBlockAccess.h"

#include <memory>
#include <new>

#include "NOXLoader/NoxBoundedReader.h"
#include "NOXLoader/NoxReaderRegistry.h"
#include "NOXLoader/NoxSectionLayout.h"

namespace vordal::noxl {

// An unknown code gives NOXL_BLOCK_INVALID, which MakeBlock does not treat as a failure: the block
// still gets a handle, so a walk can step over it.
NOXL_BlockType BlockTypeFromFileCode(int32_t fileCode)
{
    switch (fileCode) {
    case nox::kBlockMetainfo:
        return NOXL_BLOCK_IMAGE_SET_METAINFO;
    case nox::kBlockFrameProperties:
        return NOXL_BLOCK_FRAME_PROPERTIES;
    case nox::kBlockThumbnail:
        return NOXL_BLOCK_THUMBNAIL;
    case nox::kBlockImageHeader:
        return NOXL_BLOCK_IMAGE_HEADER;
    case nox::kBlockImageData:
        return NOXL_BLOCK_IMAGE_DATA;
    case nox::kBlockCommitLine:
        return NOXL_BLOCK_COMMIT_LINE;
    default:
        return NOXL_BLOCK_INVALID;
    }
}

NOXL_Result MakeBlock(tagNOX_FILE_INFO& file, int unit, uint64_t blockNumber, uint64_t offset, BlockCursorUse use,
                      tagNOXL_BLOCK** out)
{
    const uint64_t fileSize = file.units[static_cast<size_t>(unit)]->fileSize;
    // An offset past the end of the unit makes an empty span here, so no header could be read from
    // it.
    CBoundedReader reader(file.reader, offset, fileSize);
    BlockHeader header;
    if (offset > fileSize || !reader.ReadInt32(header.bodySize) || !reader.ReadInt32(header.type)) {
        return NOXL_RESULT_NO_DATA;
    }
    return MakeBlock(file, unit, blockNumber, offset, header, use, out);
}

// The header is taken as given and not read again, so it must be the one stored at offset. The
// checks run in an order that keeps the unsigned subtractions from wrapping: offset is compared
// with fileSize before it is subtracted, and the header size is known to fit before it is taken
// off too.
NOXL_Result MakeBlock(tagNOX_FILE_INFO& file, int unit, uint64_t blockNumber, uint64_t offset,
                      const BlockHeader& header, BlockCursorUse use, tagNOXL_BLOCK** out)
{
    const uint64_t fileSize = file.units[static_cast<size_t>(unit)]->fileSize;
    const int32_t bodySize = header.bodySize;
    const int32_t type = header.type;
    // A negative size, or one the unit cannot hold, is no block.
    if (offset > fileSize || fileSize - offset < nox::kBlockHeaderSize || bodySize < 0 ||
        static_cast<uint64_t>(bodySize) > fileSize - offset - nox::kBlockHeaderSize) {
        return NOXL_RESULT_NO_DATA;
    }
    // With an 8-byte header, a block at offset 100 with a body of 40 bytes puts the next block at
    // 148.
    const uint64_t next = offset + nox::kBlockHeaderSize + static_cast<uint64_t>(bodySize);
    // The cursors move before the handle is allocated and its sections are loaded, so they stand
    // behind this block even when one of those steps fails.
    if (use != BlockCursorUse::kSecondary) {
        file.blockCursor[0] = next;
    }
    if (use != BlockCursorUse::kPrimary) {
        file.blockCursor[1] = next;
    }

    std::unique_ptr<tagNOXL_BLOCK> block;
    try {
        block = std::make_unique<tagNOXL_BLOCK>();
    } catch (const std::bad_alloc&) {
        return NOXL_RESULT_MEMORY_ALLOCATION_FAILED;
    }
    block->blockNumber = blockNumber;
    block->offset = offset;
    block->unit = unit;
    block->blockType = BlockTypeFromFileCode(type);
    block->bodySize = bodySize;
    block->owner = &file;
    // Sections are loaded while the unique_ptr still owns the block, so a failure frees it before
    // it was ever registered and leaves the current block number alone.
    if (block->blockType == NOXL_BLOCK_IMAGE_SET_METAINFO) {
        NOXL_Result loaded;
        try {
            loaded = LoadImageSetMetaInfoSection(file, *block);
        } catch (const std::bad_alloc&) {
            loaded = NOXL_RESULT_MEMORY_ALLOCATION_FAILED;
        }
        if (loaded != NOXL_RESULT_SUCCESS) {
            return loaded;
        }
    }
    RegisterBlock(block.get());
    file.currentBlockNumber = blockNumber;
    *out = block.release();
    return NOXL_RESULT_SUCCESS;
}

// Walks the body section by section until the span is used up; an empty body succeeds with no
// sections. The first failure ends the walk, and sections recorded up to then stay in the block,
// which MakeBlock then discards.
NOXL_Result LoadImageSetMetaInfoSection(tagNOX_FILE_INFO& file, tagNOXL_BLOCK& block)
{
    const uint64_t bodyStart = block.offset + nox::kBlockHeaderSize;
    CBoundedReader reader(file.reader, bodyStart, bodyStart + static_cast<uint64_t>(block.bodySize));
    const nox::SectionHeaderForm form = nox::SectionHeaderFormFor(file.fileVersion.base);
    if (form == nox::SectionHeaderForm::kUndefined) {
        return NOXL_RESULT_UNSUPPORTED_VERSION;
    }
    size_t headerlessIndex = 0;
    while (reader.Remaining() > 0) {
        SectionHeaderRecord header;
        NOXL_Result result = ReadSectionHeader(reader, form, headerlessIndex, header);
        if (result != NOXL_RESULT_SUCCESS) {
            return result;
        }
        const NOXL_SectionType type = NOXL_GetSectionTypeFromInt(static_cast<int>(header.fileCode));
        // One unknown section type fails the whole block rather than being skipped.
        if (type == NOXL_SECTION_INVALID) {
            return NOXL_RESULT_INVALID_BLOCK_NUMBER;
        }
        tagNOXL_SECTION section;
        section.sectionType = type;
        // Taken after the header and before the scan, because the scan moves the reader on.
        section.bodyOffset = reader.Position();
        uint64_t size = 0;
        result = ScanSectionBody(reader, header.fileCode, size);
        if (result != NOXL_RESULT_SUCCESS) {
            return result;
        }
        section.bodySize = static_cast<int32_t>(size);
        section.version = header.version;
        section.first = header.first;
        section.second = header.second;
        section.owner = &file;
        section.unit = block.unit;
        // A type met again replaces the earlier occurrence.
        block.sections[type] = std::move(section);
    }
    return NOXL_RESULT_SUCCESS;
}

}  // namespace vordal::noxl
