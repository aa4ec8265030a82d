#pragma once
// Making block handles and loading the sections of metainfo blocks.
#include <cstdint>

#include "NOXLoader/NoxReaderTypes.h"

namespace vordal::noxl {

// Which block cursors of the file a new block moves to the block after it.
enum class BlockCursorUse { kPrimary, kSecondary, kBoth };

// The reader's block type of a file code.
NOXL_BlockType BlockTypeFromFileCode(int32_t fileCode);

// The two fields of a block header as stored.
struct BlockHeader {
    int32_t bodySize = 0;
    int32_t type = 0;
};

// Makes, loads and registers the handle of the block at offset in unit (the
// stream open on it) and makes blockNumber the file's current block number.
// NOXL_RESULT_NO_DATA when the block does not fit in the unit; a metainfo
// block whose sections cannot be loaded gives the loading failure. No handle
// is made on failure.
NOXL_Result MakeBlock(tagNOX_FILE_INFO& file, int unit, uint64_t blockNumber, uint64_t offset, BlockCursorUse use,
                      tagNOXL_BLOCK** out);
// The same for a block whose header the caller read already.
NOXL_Result MakeBlock(tagNOX_FILE_INFO& file, int unit, uint64_t blockNumber, uint64_t offset,
                      const BlockHeader& header, BlockCursorUse use, tagNOXL_BLOCK** out);

// Records the sections of a metainfo block from the file, without reading
// or converting their bodies (LoadImageSetMetaInfoSection).
NOXL_Result LoadImageSetMetaInfoSection(tagNOX_FILE_INFO& file, tagNOXL_BLOCK& block);

}  // namespace vordal::noxl

// Rebuilds the body of a metainfo or frame-properties block from its
// sections, each at its expected version, behind an 8-byte block header.
NOXL_Result NOXL_GetMetainfoBlockBody(tagNOXL_BLOCK* block, void* buffer, uint64_t bufferSize, uint64_t* size);
