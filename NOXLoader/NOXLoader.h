#pragma once
// The Nox reader: opens the file units of one image set, walks and reads
// their blocks, and hands out the sections of metainfo and frame-properties
// blocks at the version the caller expects, converting older sections on the
// way. Files, blocks and sections are opaque handles, recorded in registries
// and validated on every call.
#include <stdbool.h>
#include <stdint.h>
#include <wchar.h>

#include "CommonDefinitions/Export.h"
#include "CommonDefinitions/common.h"
#include "NOXLoader/SectionTypes.h"

typedef enum tagNOXL_Result {
    NOXL_RESULT_SUCCESS = 0,
    NOXL_RESULT_INVALID_PARAM = 1,
    NOXL_RESULT_FILE_NOT_FOUND = 2,
    NOXL_RESULT_NO_SECTION = 3,
    NOXL_RESULT_INVALID_BLOCK_NUMBER = 4,
    NOXL_RESULT_READ_FAILED = 5,
    NOXL_RESULT_NO_DATA = 6,
    NOXL_RESULT_UNSUPPORTED_VERSION = 7,
    NOXL_RESULT_NO_MORE_BLOCKS = 9,
    NOXL_RESULT_MEMORY_ALLOCATION_FAILED = 10,
    NOXL_RESULT_HEADER_READ_FAILED = 11,
    NOXL_RESULT_INDEX_READ_FAILED = 12,
    NOXL_RESULT_INSUFFICIENT_BUFFER = 13,
    NOXL_RESULT_INCOMPLETE_FILE = 15,
    NOXL_RESULT_CONVERSION_FAILED = 16,
    NOXL_RESULT_CONVERSION_INCOMPLETE = 17,
    NOXL_RESULT_METAINFO_UPDATED = 18,
} NOXL_Result;

// Block types as the reader reports them (file codes 2 and 3 exchanged).
typedef enum tagNOXL_BlockType {
    NOXL_BLOCK_IMAGE_SET_METAINFO = 0,
    NOXL_BLOCK_FRAME_PROPERTIES = 1,
    NOXL_BLOCK_IMAGE_HEADER = 2,
    NOXL_BLOCK_THUMBNAIL = 3,
    NOXL_BLOCK_IMAGE_DATA = 4,
    NOXL_BLOCK_COMMIT_LINE = 5,
    NOXL_BLOCK_INVALID = 6,
} NOXL_BlockType;

// Flags of NOXL_Open and NOXL_Open2.
// The caller's expected section versions are ignored (the defaults apply).
#define NOXL_OPEN_IGNORE_SECTION_VERSIONS 2
// Units that were never completed are opened too.
#define NOXL_OPEN_ACCEPT_INCOMPLETE 4

// Cursor arguments of NOXL_GetNextBlock and NOXL_GetNextSection.
#define NOXL_PRIMARY_CURSOR 0
#define NOXL_SECONDARY_CURSOR 1

// Length of the creator tag of a unit header.
#define NOXL_CREATOR_TAG_LENGTH 8

typedef struct tagNOXL_HEADER_INFO {
    char creatorTag[NOXL_CREATOR_TAG_LENGTH + 1];  // NUL-terminated
    CMN_VERSION_INFO fileVersion;
} NOXL_HEADER_INFO;

// One unit's header (fields 40, 56, 64, 16, 48 and 32 of the file).
typedef struct tag_NOXL_UNIT_HEADER_INFO {
    int unitNumber;
    uint64_t indexOffset;
    uint64_t constant;
    uint64_t thumbnailOffset;
    uint64_t headerLengthWords;
    uint64_t indexCount;
    uint64_t unitSize;
    NOXL_HEADER_INFO headerInfo;
} NOXL_UNIT_HEADER_INFO;

typedef struct tagNOXL_BLOCK_INFO {
    int64_t bodySize;
    uint64_t offset;
    uint64_t blockNumber;
    int unit;
    NOXL_BlockType blockType;
} NOXL_BLOCK_INFO;

// Opaque handles.
typedef struct tagNOX_FILE_INFO tagNOX_FILE_INFO;
typedef struct tagNOXL_BLOCK tagNOXL_BLOCK;
typedef struct tagNOXL_SECTION tagNOXL_SECTION;

// ---------------------------------------------------------------------------
// Files and units.

// NOXL_Open2 with the completeness check on.
VORDAL_API NOXL_Result NOXL_Open(const wchar_t* path, int flags, const CMN_VERSION_INFO* expectedVersion,
                                 const tagNOXL_SECTION_VERSION* sectionVersions, int sectionVersionCount,
                                 tagNOX_FILE_INFO** file);
// Opens the set whose main unit is path (extension exactly "nox"). The
// expected version defaults to 2.1.-1.-1. With checkComplete, a main unit
// without thumbnail offset is refused unless NOXL_OPEN_ACCEPT_INCOMPLETE.
VORDAL_API NOXL_Result NOXL_Open2(const wchar_t* path, int flags, const CMN_VERSION_INFO* expectedVersion,
                                  const tagNOXL_SECTION_VERSION* sectionVersions, int sectionVersionCount,
                                  tagNOX_FILE_INFO** file, bool checkComplete);
// Frees the file and the cached metainfo blocks of its units. Other blocks
// and sections of the file stay registered but lose their owner: every call
// but their release then fails with NOXL_RESULT_INVALID_PARAM.
VORDAL_API NOXL_Result NOXL_Close(tagNOX_FILE_INFO* file);
VORDAL_API NOXL_Result NOXL_GetHeaderInfo(tagNOX_FILE_INFO* file, NOXL_HEADER_INFO* info);
VORDAL_API NOXL_Result NOXL_GetUnitHeaderInfo(tagNOX_FILE_INFO* file, int unit, NOXL_UNIT_HEADER_INFO* info);
VORDAL_API NOXL_Result NOXL_GetNumOfFileUnits(tagNOX_FILE_INFO* file, int* count);
// The unit's number of index entries as its header gives it.
VORDAL_API NOXL_Result NOXL_GetNumOfBlocks(tagNOX_FILE_INFO* file, int unit, uint64_t* count);
// The unit's index: the entry count always, the block offsets too when
// offsets is given (it must hold the count).
VORDAL_API NOXL_Result NOXL_GetIndexArea(tagNOX_FILE_INFO* file, int unit, uint64_t* offsets, uint64_t* count);
// The unit's path. *size is in bytes: in, the buffer's size; out, the size
// needed, (length + 1) wide characters.
VORDAL_API NOXL_Result NOXL_GetFileName(tagNOX_FILE_INFO* file, int unit, wchar_t* buffer, uint64_t* size);
VORDAL_API NOXL_Result NOXL_OpenMainFileUnit(tagNOX_FILE_INFO* file);
// NOXL_RESULT_METAINFO_UPDATED for every unit in range.
VORDAL_API NOXL_Result NOXL_IsMetaInfoBlockUpdated(tagNOX_FILE_INFO* file, int unit);

// ---------------------------------------------------------------------------
// Blocks.

// Block n of the unit's index (numbered from 0).
VORDAL_API NOXL_Result NOXL_GetBlock(tagNOX_FILE_INFO* file, int unit, uint64_t blockNumber, tagNOXL_BLOCK** block);
VORDAL_API NOXL_Result NOXL_GetBlockByPosition(tagNOX_FILE_INFO* file, int unit, uint64_t blockNumber,
                                               uint64_t offset, tagNOXL_BLOCK** block);
// The next block in file order across the units; NOXL_RESULT_NO_MORE_BLOCKS
// after the last block of the last unit.
VORDAL_API NOXL_Result NOXL_GetNextBlock(tagNOX_FILE_INFO* file, tagNOXL_BLOCK** block, int cursor);
// Makes the next NOXL_GetNextBlock return block again.
VORDAL_API NOXL_Result NOXL_RewindBlock(tagNOX_FILE_INFO* file, tagNOXL_BLOCK* block);
// The unit's valid metainfo block (its last in the index). The handle is
// kept by the file: releasing it does nothing, NOXL_Close frees it.
VORDAL_API NOXL_Result NOXL_GetImageSetMetaInfoBlock(tagNOX_FILE_INFO* file, int unit, tagNOXL_BLOCK** block);
VORDAL_API NOXL_Result NOXL_GetBlockType(tagNOXL_BLOCK* block, NOXL_BlockType* type);
VORDAL_API NOXL_Result NOXL_GetUnitNumber(tagNOXL_BLOCK* block, int* unit);
VORDAL_API NOXL_Result NOXL_GetBlockInfo(tagNOXL_BLOCK* block, NOXL_BLOCK_INFO* info);
// The block's body. Metainfo and frame-properties bodies are rebuilt from
// their sections at the expected versions, behind an 8-byte block header.
VORDAL_API NOXL_Result NOXL_GetBlockBody(tagNOXL_BLOCK* block, void* buffer, uint64_t bufferSize, uint64_t* size);
VORDAL_API NOXL_Result NOXL_ReleaseBlock(tagNOXL_BLOCK* block);
// The main unit's thumbnail bitmap (the block body without its "BMP " tag).
VORDAL_API NOXL_Result NOXL_GetThumbnailData(tagNOX_FILE_INFO* file, void* buffer, uint64_t bufferSize,
                                             uint64_t* size);

// ---------------------------------------------------------------------------
// Sections.

VORDAL_API NOXL_Result NOXL_GetSection(tagNOXL_BLOCK* block, NOXL_SectionType type, tagNOXL_SECTION** section);
VORDAL_API NOXL_Result NOXL_GetNextSection(tagNOXL_BLOCK* block, tagNOXL_SECTION** section, int cursor);
VORDAL_API NOXL_Result NOXL_ReleaseSection(tagNOXL_SECTION* section);
VORDAL_API NOXL_Result NOXL_GetSectionType(tagNOXL_SECTION* section, NOXL_SectionType* type);
// Base of the first version record, base of the second as product.
VORDAL_API NOXL_Result NOXL_GetSectionVersion(tagNOXL_SECTION* section, CMN_VERSION_INFO* version);
VORDAL_API NOXL_Result NOXL_GetFullSectionVersion(tagNOXL_SECTION* section, CMN_VERSION_INFO* first,
                                                  CMN_VERSION_INFO* second);
// The section's body with its stored framing, converted to the expected
// version. Without buffer, the size only; version (may be null) receives
// the version delivered.
VORDAL_API NOXL_Result NOXL_GetSectionBody(tagNOXL_SECTION* section, void* buffer, uint64_t bufferSize,
                                           uint64_t* size, CMN_VERSION_INFO* version);

// A unique temporary file name "VORDA_" + six characters + ".xml" in the
// user's temporary folder; the ".tmp" file of the same stem is created to
// reserve it. buffer holds at least NOXL_TEMP_NAME_CHARS characters; length
// (may be null) receives the characters including the NUL.
#define NOXL_TEMP_NAME_CHARS 4000
VORDAL_API bool NOXL_GetTempFileName(wchar_t* buffer, int* length);

// The reader's result for a converter result (tagCVT_Result).
VORDAL_API NOXL_Result NOXL_ConverterErrorCode(int converterResult);
