#pragma once
// Handles of the reader that free themselves, and reads that follow the
// size-then-read pattern, for the reader's tests.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "NOXLoader/NOXLoader.h"

namespace vordal::test {

struct NoxFileCloser {
    void operator()(tagNOX_FILE_INFO* file) const { NOXL_Close(file); }
};
struct NoxBlockReleaser {
    void operator()(tagNOXL_BLOCK* block) const { NOXL_ReleaseBlock(block); }
};
struct NoxSectionReleaser {
    void operator()(tagNOXL_SECTION* section) const { NOXL_ReleaseSection(section); }
};
using NoxFile = std::unique_ptr<tagNOX_FILE_INFO, NoxFileCloser>;
using NoxBlockHandle = std::unique_ptr<tagNOXL_BLOCK, NoxBlockReleaser>;
using NoxSectionHandle = std::unique_ptr<tagNOXL_SECTION, NoxSectionReleaser>;

// NOXL_Open of path with the flags; result gets the code.
NoxFile OpenNox(const std::filesystem::path& path, NOXL_Result& result, int flags = 0,
                const CMN_VERSION_INFO* expected = nullptr, const tagNOXL_SECTION_VERSION* sections = nullptr,
                int sectionCount = 0);
// The same, asserting success.
NoxFile OpenNoxOrFail(const std::filesystem::path& path, int flags = 0);

// One block met by a walk.
struct WalkedBlock {
    int unit = 0;
    uint64_t number = 0;
    uint64_t offset = 0;
    NOXL_BlockType type = NOXL_BLOCK_INVALID;
    int64_t bodySize = 0;
};

// Walks the set with NOXL_GetNextBlock on the cursor until it fails; last
// gets the failing result.
std::vector<WalkedBlock> WalkBlocks(tagNOX_FILE_INFO* file, NOXL_Result& last, int cursor = NOXL_PRIMARY_CURSOR);

// Size-then-read of a section body; result gets the last code.
std::string ReadSectionBody(tagNOXL_SECTION* section, NOXL_Result& result, CMN_VERSION_INFO* version = nullptr);
// Size-then-read of a block body.
std::string ReadBlockBody(tagNOXL_BLOCK* block, NOXL_Result& result);

// The section types a walk over a block's sections meets, in order.
std::vector<NOXL_SectionType> SectionWalk(tagNOXL_BLOCK* block, int cursor, NOXL_Result& last);

// "<int32 n><n bytes>" of an XML text.
std::string XmlBodyOf(const std::string& xml);

}  // namespace vordal::test
