#pragma once
// The blocks the accessor appends to a Nox unit it writes, the index area
// that closes the unit and the headers before and after, with the list of
// block sizes from which every offset follows. Appends go to unit 0 at the
// offset the size list gives, which is the unit's end.
#include <cstdint>
#include <string>
#include <vector>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Handles/AccessorRecords.h"
#include "NOXAccessor/Writing/BlockSizes.h"
#include "NOXWriter/NOXWriter.h"

class CImageSetMetaInfo;

// Offset of the next block: the sum of all entries.
uint64_t GetBlockOffset(const BlockSizes& sizes);
// Number of blocks: entries - 1.
uint64_t GetBlockNum(const BlockSizes& sizes);
// Unit size once the index area follows the last block.
uint64_t GetFileSize(const BlockSizes& sizes);

// size + 8 bytes: the block header (size, type), then size bytes of data
// (zeros when data is null, for the caller to fill).
std::vector<unsigned char> CreateBlockHeaderBuffer(const void* data, uint32_t size, int32_t type);
// A frame-properties block of length + 48 bytes: header, section type 1,
// the two versions, length, data.
std::vector<unsigned char> CreateBlockAndSectionHeaderBuffer(const void* data, uint32_t length,
                                                             int32_t blockType, const CMN_VERSION_INFO& first,
                                                             const CMN_VERSION_INFO& second);
// The image header body of one fragment: position, plain size, name.
std::vector<unsigned char> CreateImageHeaderBuffer(int32_t position, int32_t dataSize, const std::string& name);

// Writes a block at the unit's end as the size list gives it.
AC_Result WriteBlockAtEnd(tagNOXFileHandle* writer, const BlockSizes& sizes, const std::vector<unsigned char>& block);
// The same, and on success the block's size is appended to the list.
AC_Result AppendBlock(tagNOXFileHandle* writer, BlockSizes& sizes, const std::vector<unsigned char>& block);

// Each appends one block and reports its whole size (results mapped from
// the writer's).
AC_Result AddCommitLineBlock(tagNOXFileHandle* writer, const BlockSizes& sizes, uint64_t& size);
// 27 and nothing written when the meta info assembles to no body.
AC_Result AddImageSetMetaInfoBlock(CImageSetMetaInfo* metaInfo, tagNOXFileHandle* writer, const BlockSizes& sizes,
                                   uint64_t& size);
AC_Result AddImageBitmapBlock(const void* data, uint32_t length, tagNOXFileHandle* writer, const BlockSizes& sizes,
                              uint64_t& size);
// The index area after the last block: int32 -1 and each block's offset.
AC_Result AddIIndexArea(const BlockSizes& sizes, tagNOXFileHandle* writer);

// The header while the unit is written: version and creator tag of unit 0
// of source (write-mode values without one), -1 in the size and offset
// fields. info receives the header values.
AC_Result AddIncompleteHeader(tagNOX_FILE_INFO* source, tagNOXFileHandle* writer, NOXL_UNIT_HEADER_INFO& info);
// The header of the finished unit, from info.
AC_Result AddCompleteHeader(const NOXL_UNIT_HEADER_INFO& info, tagNOXFileHandle* writer);
