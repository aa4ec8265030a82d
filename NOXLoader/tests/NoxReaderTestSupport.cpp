/*
 * Opens sets, walks blocks and sections, and reads bodies through the reader's C interface,
 * turning raw pointers into owning handles as soon as they arrive. Walks release each item before
 * fetching the next, and return what they met together with the result that stopped them. Body
 * reads call twice, once for the size and once for the bytes, and hand the last result to the
 * caller, who has to check it.
 */
#include "NOXLoader/tests/NoxReaderTestSupport.h"

#include <gtest/gtest.h>

#include "NOXLoader/NoxSectionBodies.h"

namespace vordal::test {

NoxFile OpenNox(const std::filesystem::path& path, NOXL_Result& result, int flags, const CMN_VERSION_INFO* expected,
                const tagNOXL_SECTION_VERSION* sections, int sectionCount)
{
    tagNOX_FILE_INFO* file = nullptr;
    result = NOXL_Open(path.wstring().c_str(), flags, expected, sections, sectionCount, &file);
    // The pointer is kept only on success, so the handle never closes a file whose opening failed.
    return NoxFile(result == NOXL_RESULT_SUCCESS ? file : nullptr);
}

// The check isn't fatal: after a failed open the test goes on with an empty handle.
NoxFile OpenNoxOrFail(const std::filesystem::path& path, int flags)
{
    NOXL_Result result = NOXL_RESULT_SUCCESS;
    NoxFile file = OpenNox(path, result, flags);
    EXPECT_EQ(result, NOXL_RESULT_SUCCESS) << path;
    return file;
}

std::vector<WalkedBlock> WalkBlocks(tagNOX_FILE_INFO* file, NOXL_Result& last, int cursor)
{
    std::vector<WalkedBlock> blocks;
    for (;;) {
        tagNOXL_BLOCK* raw = nullptr;
        last = NOXL_GetNextBlock(file, &raw, cursor);
        if (last != NOXL_RESULT_SUCCESS) {
            return blocks;
        }
        // Taking ownership at once releases the block at the end of each round. Its information is
        // copied into the list before that.
        const NoxBlockHandle block(raw);
        NOXL_BLOCK_INFO info{};
        EXPECT_EQ(NOXL_GetBlockInfo(raw, &info), NOXL_RESULT_SUCCESS);
        blocks.push_back({info.unit, info.blockNumber, info.offset, info.blockType, info.bodySize});
    }
}

std::string ReadSectionBody(tagNOXL_SECTION* section, NOXL_Result& result, CMN_VERSION_INFO* version)
{
    uint64_t size = 0;
    result = NOXL_GetSectionBody(section, nullptr, 0, &size, version);
    // An incomplete conversion still has a body to deliver, so it is read like a success; other
    // failures end here with an empty string.
    if (result != NOXL_RESULT_SUCCESS && result != NOXL_RESULT_CONVERSION_INCOMPLETE) {
        return {};
    }
    std::string body(size, '\0');
    uint64_t read = 0;
    result = NOXL_GetSectionBody(section, body.data(), body.size(), &read, version);
    // Trims to what the second call reports, but never grows past the allocated size should it
    // report more.
    body.resize(read <= size ? read : size);
    return body;
}

std::string ReadBlockBody(tagNOXL_BLOCK* block, NOXL_Result& result)
{
    uint64_t size = 0;
    result = NOXL_GetBlockBody(block, nullptr, 0, &size);
    if (result != NOXL_RESULT_SUCCESS) {
        return {};
    }
    std::string body(size, '\0');
    uint64_t read = 0;
    result = NOXL_GetBlockBody(block, body.data(), body.size(), &read);
    body.resize(read <= size ? read : size);
    return body;
}

// NO_SECTION is the normal end, but any other failure stops the walk too, with the types met so
// far. Callers tell the two apart by last.
std::vector<NOXL_SectionType> SectionWalk(tagNOXL_BLOCK* block, int cursor, NOXL_Result& last)
{
    std::vector<NOXL_SectionType> types;
    for (;;) {
        tagNOXL_SECTION* raw = nullptr;
        last = NOXL_GetNextSection(block, &raw, cursor);
        if (last != NOXL_RESULT_SUCCESS) {
            return types;
        }
        const NoxSectionHandle section(raw);
        NOXL_SectionType type = NOXL_SECTION_INVALID;
        EXPECT_EQ(NOXL_GetSectionType(raw, &type), NOXL_RESULT_SUCCESS);
        types.push_back(type);
    }
}

std::string XmlBodyOf(const std::string& xml) { return nox::XmlBody(xml); }

}  // namespace vordal::test
