#pragma once
// The records behind the reader's handles. Everything the records hold about
// a unit's layout comes from the file and is checked before it is used.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "NOXLoader/BinaryFileReader.h"
#include "NOXLoader/NOXLoader.h"
#include "NOXLoader/NoxFormat.h"

// A fixed-size array of 64-bit values (a unit's block offsets).
class CustomMap {
public:
    // Clears, then makes count zeroed entries.
    void Initialize(uint64_t count);
    // Stores v at i when i is below the count.
    bool Insert(uint64_t i, uint64_t v);
    // The entry at i, or 0 when i is out of range.
    uint64_t GetAt(uint64_t i) const;
    uint64_t Size() const { return m_entries.size(); }
    uint64_t* Data() { return m_entries.data(); }
    const uint64_t* Data() const { return m_entries.data(); }
    void Clear();

private:
    std::vector<uint64_t> m_entries;
};

struct tagNOX_FILE_UNIT {
    std::wstring path;
    // From the unit's (converted) header.
    uint64_t headerLengthWords = 0;
    uint64_t unitSize = vordal::nox::kIncomplete;
    uint64_t indexOffset = vordal::nox::kIncomplete;
    uint64_t indexCount = vordal::nox::kIncomplete;
    uint64_t constant = 0;
    uint64_t thumbnailOffset = vordal::nox::kIncomplete;
    // Block offsets, read on first need.
    CustomMap index;
    bool indexLoaded = false;
    int rawHeaderSize = 0;
    int convertedHeaderSize = 0;
    // Bytes in the unit's file when the stream last opened it: every read
    // of the unit stays below this.
    uint64_t fileSize = 0;
    // The valid metainfo block, once asked for; owned by the file handle.
    tagNOXL_BLOCK* metaInfoBlock = nullptr;
};

// An expected section version given by the caller (the name is not kept).
struct NoxExpectedSectionVersion {
    NOXL_SectionType type = NOXL_SECTION_INVALID;
    CMN_VERSION_INFO version{};
};

struct tagNOX_FILE_INFO {
    std::wstring mainPath;
    std::vector<std::wstring> unitPaths;
    std::vector<std::unique_ptr<tagNOX_FILE_UNIT>> units;
    int unitCount = 0;
    // One stream for the whole set, open on the current unit.
    CBinaryFileReader reader;
    CMN_VERSION_INFO fileVersion{};
    CMN_VERSION_INFO expectedVersion = vordal::nox::kExpectedFileVersion;
    NOXL_HEADER_INFO headerInfo{};
    uint64_t currentBlockNumber = 0;
    int currentUnit = 0;
    // Positions of the next block of the sequential walk, in the current unit.
    uint64_t blockCursor[2] = {0, 0};
    bool acceptIncomplete = false;
    bool ignoreCallerVersions = false;
    std::map<NOXL_SectionType, NoxExpectedSectionVersion> sectionVersions;
};

// The text of a section body converted to the expected version, once a
// conversion made it, with the version it reached.
struct NoxConvertedText {
    std::string text;
    bool present = false;
    CMN_VERSION_INFO version{};
};

struct tagNOXL_SECTION {
    NOXL_SectionType sectionType = NOXL_SECTION_INVALID;
    // Position of the body (after the section header) and its stored size;
    // the body lies within its block.
    uint64_t bodyOffset = 0;
    int32_t bodySize = 0;
    CMN_VERSION_INFO version{};
    CMN_VERSION_INFO first{};
    CMN_VERSION_INFO second{};
    tagNOX_FILE_INFO* owner = nullptr;
    int unit = -1;
    NoxConvertedText converted;
};

struct tagNOXL_BLOCK {
    uint64_t blockNumber = 0;
    uint64_t offset = 0;
    int unit = 0;
    NOXL_BlockType blockType = NOXL_BLOCK_INVALID;
    int32_t bodySize = 0;
    tagNOX_FILE_INFO* owner = nullptr;
    int sectionCursor[2] = {0, 0};
    std::map<int, tagNOXL_SECTION> sections;
    bool releasable = true;
};

namespace vordal::noxl {

// Section cursors of a block: primary (0) or secondary (any other value).
inline int CursorIndex(int cursor) { return cursor == NOXL_PRIMARY_CURSOR ? 0 : 1; }

}  // namespace vordal::noxl
