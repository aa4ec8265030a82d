// Block handles: by index number, by position, in file order across the
// units, and the unit's valid metainfo block; block facts, bodies and the
// thumbnail.
#include <cstdio>
#include <new>

#include "NOXLoader/NoxBlockAccess.h"
#include "NOXLoader/NoxReaderRegistry.h"
#include "NOXLoader/NoxSectionLayout.h"
#include "NOXLoader/NoxUnitAccess.h"

namespace nox = vordal::nox;
using namespace vordal::noxl;

namespace {

constexpr char kBodyUnregistered[] = "NOXL_GetBlockBody pBlock err1";
constexpr char kBodyWithoutOwner[] = "NOXL_GetBlockBody err1";
constexpr char kNormalBodyMissing[] = "NOXL_GetNormalBlockBody err1";
constexpr char kNormalBodyBufferShort[] = "NOXL_GetNormalBlockBody err2";

// A handle that is registered and whose file is still open.
tagNOXL_BLOCK* OwnedBlock(tagNOXL_BLOCK* handle)
{
    // The lookup comes first because the handle may be dereferenced only once it is known to be
    // registered. A block that outlives its file has a null owner, since NOXL_Close disowns it,
    // and is turned away here too.
    tagNOXL_BLOCK* const block = NOXL_GetBlockFromBlockHandle(handle);
    return block != nullptr && block->owner != nullptr ? block : nullptr;
}

// Reads the int32 at position of the open unit, when it lies in the file.
bool ReadInt32At(tagNOX_FILE_INFO& file, uint64_t position, int32_t& value)
{
    CBoundedReader reader(file.reader, position, file.units[static_cast<size_t>(file.currentUnit)]->fileSize);
    return reader.ReadInt32(value);
}

// Copies the stored body of a block that holds no sections.
NOXL_Result ReadStoredBody(tagNOX_FILE_INFO& file, const tagNOXL_BLOCK& block, void* buffer, uint64_t bufferSize,
                           uint64_t* size)
{
    const uint64_t fileSize = file.units[static_cast<size_t>(block.unit)]->fileSize;
    const uint64_t bodyStart = block.offset + nox::kBlockHeaderSize;
    const auto bodySize = static_cast<uint64_t>(block.bodySize);
    // The order of the tests keeps the unsigned subtractions from wrapping: first the offset, then
    // room for the header, then the body. In a file of 1000 bytes with the body starting at 900, a
    // body of 100 bytes passes and one of 101 fails. A size below zero becomes a huge value in the
    // cast and fails as well.
    if (block.offset > fileSize || fileSize - block.offset < nox::kBlockHeaderSize ||
        fileSize - bodyStart < bodySize) {
        std::puts(kNormalBodyMissing);
        return NOXL_RESULT_NO_DATA;
    }
    *size = bodySize;
    // The size is already set at this point, so a null buffer asks for the size only, and a buffer
    // that is too short still leaves the caller knowing how much is needed.
    if (buffer == nullptr) {
        return NOXL_RESULT_SUCCESS;
    }
    if (bufferSize < bodySize) {
        std::puts(kNormalBodyBufferShort);
        return NOXL_RESULT_INSUFFICIENT_BUFFER;
    }
    CBoundedReader reader(file.reader, bodyStart, bodyStart + bodySize);
    return reader.ReadBytes(buffer, bodySize) ? NOXL_RESULT_SUCCESS : NOXL_RESULT_NO_DATA;
}

}  // namespace

NOXL_Result NOXL_GetBlock(tagNOX_FILE_INFO* handle, int unit, uint64_t blockNumber, tagNOXL_BLOCK** block)
{
    tagNOX_FILE_INFO* const file = NOXL_GetFileInfoFromHandle(handle);
    if (file == nullptr || block == nullptr) {
        return NOXL_RESULT_INVALID_PARAM;
    }
    if (!file->reader.IsValidFileHandle() || !IsUnitInRange(*file, unit)) {
        return NOXL_RESULT_FILE_NOT_FOUND;
    }
    tagNOX_FILE_UNIT& record = *file->units[static_cast<size_t>(unit)];
    // The zero test guards the subtraction, which would wrap to the largest uint64_t for an empty
    // index. With an indexCount of 5 the numbers 0 to 4 pass.
    if (record.indexCount == 0 || blockNumber > record.indexCount - 1) {
        return NOXL_RESULT_INVALID_BLOCK_NUMBER;
    }
    const NOXL_Result loaded = ReadIndexAreaOfFileUnit(*file, unit);
    if (loaded != NOXL_RESULT_SUCCESS) {
        return loaded;
    }
    if (record.index.Size() == 0) {
        return NOXL_RESULT_NO_DATA;
    }
    // The first test used the count from the unit header; this one uses the entries that were
    // loaded, which is the bound GetAt depends on.
    if (blockNumber >= record.index.Size()) {
        return NOXL_RESULT_INVALID_BLOCK_NUMBER;
    }
    return MakeBlock(*file, unit, blockNumber, record.index.GetAt(blockNumber), BlockCursorUse::kPrimary, block);
}

// Unlike NOXL_GetBlock, this takes the offset from the caller and does not load the index. The
// pair is taken as given, so the caller must pass a number and an offset that belong together.
NOXL_Result NOXL_GetBlockByPosition(tagNOX_FILE_INFO* handle, int unit, uint64_t blockNumber, uint64_t offset,
                                    tagNOXL_BLOCK** block)
{
    tagNOX_FILE_INFO* const file = NOXL_GetFileInfoFromHandle(handle);
    if (file == nullptr || block == nullptr) {
        return NOXL_RESULT_INVALID_PARAM;
    }
    if (!file->reader.IsValidFileHandle() || !IsUnitInRange(*file, unit)) {
        return NOXL_RESULT_FILE_NOT_FOUND;
    }
    const tagNOX_FILE_UNIT& record = *file->units[static_cast<size_t>(unit)];
    if (record.indexCount == 0 || blockNumber > record.indexCount - 1) {
        return NOXL_RESULT_INVALID_BLOCK_NUMBER;
    }
    if (!SwitchToUnit(*file, unit)) {
        return NOXL_RESULT_FILE_NOT_FOUND;
    }
    return MakeBlock(*file, unit, blockNumber, offset, BlockCursorUse::kPrimary, block);
}

// Walks the blocks by position instead of by index: from the chosen cursor it steps over the ends
// of units until it finds a block header or runs out of units.
NOXL_Result NOXL_GetNextBlock(tagNOX_FILE_INFO* handle, tagNOXL_BLOCK** block, int cursor)
{
    tagNOX_FILE_INFO* const file = NOXL_GetFileInfoFromHandle(handle);
    if (file == nullptr || block == nullptr) {
        return NOXL_RESULT_INVALID_PARAM;
    }
    if (!file->reader.IsValidFileHandle() || !IsUnitInRange(*file, file->currentUnit)) {
        return NOXL_RESULT_FILE_NOT_FOUND;
    }
    const int slot = CursorIndex(cursor);
    uint64_t position = file->blockCursor[slot] != 0 ? file->blockCursor[slot] : FirstBlockOffset(*file);
    BlockHeader header;
    for (;;) {
        const uint64_t fileSize = file->units[static_cast<size_t>(file->currentUnit)]->fileSize;
        // The index marker ends a unit's blocks; so does the file's end in
        // a unit that was never completed and has no index.
        const bool atEnd = position == fileSize;
        CBoundedReader reader(file->reader, position, fileSize);
        // A size that can't be read short of the file's end means a block cut off in its header,
        // which is reported as NO_DATA and not as the end of the blocks.
        if (!atEnd && !reader.ReadInt32(header.bodySize)) {
            return NOXL_RESULT_NO_DATA;
        }
        if (!atEnd && header.bodySize != nox::kIndexMarker) {
            if (!reader.ReadInt32(header.type)) {
                return NOXL_RESULT_NO_DATA;
            }
            break;
        }
        if (file->currentUnit + 1 >= file->unitCount) {
            return NOXL_RESULT_NO_MORE_BLOCKS;
        }
        if (!SwitchToUnit(*file, file->currentUnit + 1)) {
            return NOXL_RESULT_FILE_NOT_FOUND;
        }
        // The old position was an offset in the previous unit and says nothing about this one. The
        // number restarts too, so the first block taken after the switch carries number 1.
        position = FirstBlockOffset(*file);
        file->currentBlockNumber = 0;
    }
    const BlockCursorUse use = slot == 0 ? BlockCursorUse::kBoth : BlockCursorUse::kSecondary;
    // The new block carries the current block number + 1, which MakeBlock
    // then makes the current block number.
    return MakeBlock(*file, file->currentUnit, file->currentBlockNumber + 1, position, header, use, block);
}

// Puts both cursors back on the start of the given block, so that the next NOXL_GetNextBlock reads
// that same block again, through either cursor. The block must belong to this file, as its unit
// and offset mean nothing in another set.
NOXL_Result NOXL_RewindBlock(tagNOX_FILE_INFO* handle, tagNOXL_BLOCK* blockHandle)
{
    tagNOX_FILE_INFO* const file = NOXL_GetFileInfoFromHandle(handle);
    tagNOXL_BLOCK* const block = NOXL_GetBlockFromBlockHandle(blockHandle);
    if (file == nullptr || block == nullptr || block->owner != file) {
        return NOXL_RESULT_INVALID_PARAM;
    }
    if (!file->reader.IsValidFileHandle()) {
        return NOXL_RESULT_FILE_NOT_FOUND;
    }
    // The cursors are positions in the unit the stream has open.
    if (!SwitchToUnit(*file, block->unit)) {
        return NOXL_RESULT_FILE_NOT_FOUND;
    }
    file->blockCursor[0] = block->offset;
    file->blockCursor[1] = block->offset;
    file->currentBlockNumber = block->blockNumber;
    return NOXL_RESULT_SUCCESS;
}

// Finds the unit's metainfo block once and keeps it in the unit record. Callers share that handle:
// releasable is cleared, so NOXL_ReleaseBlock leaves it alone, and FreeFile deletes it when the
// file closes.
NOXL_Result NOXL_GetImageSetMetaInfoBlock(tagNOX_FILE_INFO* handle, int unit, tagNOXL_BLOCK** block)
{
    tagNOX_FILE_INFO* const file = NOXL_GetFileInfoFromHandle(handle);
    if (file == nullptr || block == nullptr || !IsUnitInRange(*file, unit)) {
        return NOXL_RESULT_INVALID_PARAM;
    }
    if (!file->reader.IsValidFileHandle()) {
        return NOXL_RESULT_FILE_NOT_FOUND;
    }
    const NOXL_Result loaded = ReadIndexAreaOfFileUnit(*file, unit);
    if (loaded != NOXL_RESULT_SUCCESS) {
        return loaded;
    }
    tagNOX_FILE_UNIT& record = *file->units[static_cast<size_t>(unit)];
    {
        // The lookup inside takes g_BlockMutex again, so this depends on the mutex being
        // re-entrant. The cached block is shared, so its section cursors go back to 0 before it is
        // handed out again.
        CLock lock(g_BlockMutex);
        if (record.metaInfoBlock != nullptr && NOXL_GetBlockFromBlockHandle(record.metaInfoBlock) != nullptr) {
            record.metaInfoBlock->sectionCursor[0] = 0;
            record.metaInfoBlock->sectionCursor[1] = 0;
            *block = record.metaInfoBlock;
            return NOXL_RESULT_SUCCESS;
        }
    }
    // Runs from the last entry to the first, so the last metainfo block in the index wins: with
    // such blocks at 1 and 4 of 5 entries, i starts at 4 and block 1 is never looked at. Testing
    // before the decrement lets the unsigned i stop at 0 and skips an empty index.
    for (uint64_t i = record.index.Size(); i-- > 0;) {
        int32_t type = 0;
        // Only the type field is read, without making a block for each entry passed over. An entry
        // whose type can't be read is skipped and doesn't end the search.
        if (!ReadInt32At(*file, record.index.GetAt(i) + nox::kBlockTypeOffset, type) ||
            BlockTypeFromFileCode(type) != NOXL_BLOCK_IMAGE_SET_METAINFO) {
            continue;
        }
        tagNOXL_BLOCK* found = nullptr;
        const NOXL_Result result = NOXL_GetBlock(file, unit, i, &found);
        if (result != NOXL_RESULT_SUCCESS) {
            return result;
        }
        found->releasable = false;
        record.metaInfoBlock = found;
        *block = found;
        return NOXL_RESULT_SUCCESS;
    }
    return NOXL_RESULT_NO_DATA;
}

NOXL_Result NOXL_GetBlockType(tagNOXL_BLOCK* handle, NOXL_BlockType* type)
{
    tagNOXL_BLOCK* const block = OwnedBlock(handle);
    if (block == nullptr || type == nullptr) {
        return NOXL_RESULT_INVALID_PARAM;
    }
    *type = block->blockType;
    return NOXL_RESULT_SUCCESS;
}

NOXL_Result NOXL_GetUnitNumber(tagNOXL_BLOCK* handle, int* unit)
{
    tagNOXL_BLOCK* const block = OwnedBlock(handle);
    if (block == nullptr || unit == nullptr) {
        return NOXL_RESULT_INVALID_PARAM;
    }
    *unit = block->unit;
    return NOXL_RESULT_SUCCESS;
}

NOXL_Result NOXL_GetBlockInfo(tagNOXL_BLOCK* handle, NOXL_BLOCK_INFO* info)
{
    tagNOXL_BLOCK* const block = OwnedBlock(handle);
    if (block == nullptr || info == nullptr) {
        return NOXL_RESULT_INVALID_PARAM;
    }
    info->bodySize = block->bodySize;
    info->offset = block->offset;
    info->blockNumber = block->blockNumber;
    info->unit = block->unit;
    info->blockType = block->blockType;
    return NOXL_RESULT_SUCCESS;
}

NOXL_Result NOXL_GetBlockBody(tagNOXL_BLOCK* handle, void* buffer, uint64_t bufferSize, uint64_t* size)
{
    tagNOXL_BLOCK* const block = NOXL_GetBlockFromBlockHandle(handle);
    if (block == nullptr) {
        std::puts(kBodyUnregistered);
        return NOXL_RESULT_INVALID_PARAM;
    }
    if (block->owner == nullptr) {
        std::puts(kBodyWithoutOwner);
        return NOXL_RESULT_INVALID_PARAM;
    }
    if (size == nullptr) {
        return NOXL_RESULT_INVALID_PARAM;
    }
    tagNOX_FILE_INFO& file = *block->owner;
    if (!SwitchToUnit(file, block->unit)) {
        return NOXL_RESULT_FILE_NOT_FOUND;
    }
    // Producing a body may walk the sections and move these values, so they are saved here and put
    // back on both the normal and the bad_alloc path; the caller's own section walk goes on where
    // it was.
    const uint64_t blockNumber = file.currentBlockNumber;
    const int cursors[2] = {block->sectionCursor[0], block->sectionCursor[1]};
    NOXL_Result result;
    try {
        // These two types hold sections, so their body is left to NOXL_GetMetainfoBlockBody;
        // blocks of other types are copied as stored.
        if (block->blockType == NOXL_BLOCK_IMAGE_SET_METAINFO || block->blockType == NOXL_BLOCK_FRAME_PROPERTIES) {
            result = NOXL_GetMetainfoBlockBody(block, buffer, bufferSize, size);
        } else {
            result = ReadStoredBody(file, *block, buffer, bufferSize, size);
        }
    } catch (const std::bad_alloc&) {
        result = NOXL_RESULT_MEMORY_ALLOCATION_FAILED;
    }
    file.currentBlockNumber = blockNumber;
    block->sectionCursor[0] = cursors[0];
    block->sectionCursor[1] = cursors[1];
    return result;
}

NOXL_Result NOXL_ReleaseBlock(tagNOXL_BLOCK* handle)
{
    // The mutex is held from the lookup to the delete, so two threads releasing the same handle
    // can't both find it. An unknown handle, or a cached metainfo block with releasable cleared,
    // is left untouched and also returns SUCCESS.
    CLock lock(g_BlockMutex);
    tagNOXL_BLOCK* const block = NOXL_GetBlockFromBlockHandle(handle);
    if (block != nullptr && block->releasable) {
        UnregisterBlock(block);
        delete block;
    }
    return NOXL_RESULT_SUCCESS;
}

NOXL_Result NOXL_GetThumbnailData(tagNOX_FILE_INFO* handle, void* buffer, uint64_t bufferSize, uint64_t* size)
{
    tagNOX_FILE_INFO* const file = NOXL_GetFileInfoFromHandle(handle);
    if (file == nullptr || size == nullptr) {
        return NOXL_RESULT_INVALID_PARAM;
    }
    if (!file->reader.IsValidFileHandle()) {
        return NOXL_RESULT_FILE_NOT_FOUND;
    }
    if (file->currentUnit != 0 && !SwitchToUnit(*file, 0)) {
        return NOXL_RESULT_INVALID_PARAM;
    }
    const tagNOX_FILE_UNIT& main = *file->units.front();
    const uint64_t offset = main.thumbnailOffset;
    if (offset == nox::kIncomplete) {
        return NOXL_RESULT_NO_DATA;
    }
    CBoundedReader reader(file->reader, offset, main.fileSize);
    int32_t bodySize = 0;
    int32_t type = 0;
    if (offset > main.fileSize || !reader.ReadInt32(bodySize) || !reader.ReadInt32(type)) {
        return NOXL_RESULT_NO_DATA;
    }
    if (BlockTypeFromFileCode(type) != NOXL_BLOCK_THUMBNAIL) {
        return NOXL_RESULT_READ_FAILED;
    }
    // The stored body is a tag followed by the bitmap, so it must be at least as long as the tag
    // or the subtraction below would wrap. The caller gets the bitmap's length alone; a body of
    // just the tag gives 0.
    if (bodySize < static_cast<int32_t>(nox::kThumbnailTagSize) ||
        static_cast<uint64_t>(bodySize) > reader.Remaining()) {
        return NOXL_RESULT_NO_DATA;
    }
    const uint64_t bitmapSize = static_cast<uint64_t>(bodySize) - nox::kThumbnailTagSize;
    *size = bitmapSize;
    if (buffer == nullptr) {
        return NOXL_RESULT_SUCCESS;
    }
    if (bufferSize < bitmapSize) {
        return NOXL_RESULT_INSUFFICIENT_BUFFER;
    }
    return reader.Skip(nox::kThumbnailTagSize) && reader.ReadBytes(buffer, bitmapSize) ? NOXL_RESULT_SUCCESS
                                                                                       : NOXL_RESULT_NO_DATA;
}
