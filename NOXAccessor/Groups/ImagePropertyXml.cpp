/*
 * Fetches a reader's first block, then walks from the last unit's metainfo block to its
 * image-properties section and copies that section's body out as text. The body is read in two
 * passes, one for the size and one for the bytes, and a single result variable carries the outcome
 * through both. Failures after the first block are logged and mapped through Failed.
 */
#include "NOXAccessor/Groups/ImagePropertyXml.h"

#include <cstdint>
#include <memory>
#include <new>

#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Handles/ReaderHandles.h"
#include "NOXAccessor/Handles/ResultMapping.h"

namespace {

constexpr uint64_t kLengthWordSize = 4;
constexpr uint64_t kMaxBodySize = INT32_MAX;

AC_Result Failed(const wchar_t* message, int readerResult)
{
    NOXA_LOG_ERROR(message);
    return NOXL_ResultToAC_Result(readerResult);
}

}  // namespace

AC_Result GetImagePropertyXmlData(tagNOX_FILE_INFO* reader, char*& xml, tagNOXL_BLOCK*& firstBlock)
{
    xml = nullptr;
    NOXL_Result result = NOXL_GetNextBlock(reader, &firstBlock, NOXL_SECONDARY_CURSOR);
    if (result != NOXL_RESULT_SUCCESS) {
        return NOXL_ResultToAC_Result(result);
    }
    int units = 0;
    result = NOXL_GetNumOfFileUnits(reader, &units);
    if (result != NOXL_RESULT_SUCCESS) {
        return Failed(L"FAILED TO GET NUMBER OF FILE UNITS", result);
    }
    tagNOXL_BLOCK* metainfo = nullptr;
    // Units count from 0, so with 3 units this asks for unit 2.
    result = NOXL_GetImageSetMetaInfoBlock(reader, units - 1, &metainfo);
    if (result != NOXL_RESULT_SUCCESS) {
        return Failed(L"FAILED TO GET IMAGE SET METAINFO", result);
    }
    tagNOXL_SECTION* raw = nullptr;
    result = NOXL_GetSection(metainfo, NOXL_SECTION_IMAGE_PROPERTIES, &raw);
    if (result != NOXL_RESULT_SUCCESS) {
        return Failed(L"FAILED TO GET IMAGE SET METAINFO", result);
    }
    const SectionPtr section(raw);
    uint64_t size = 0;
    result = NOXL_GetSectionBody(section.get(), nullptr, 0, &size, nullptr);
    // A body too short for its length word would put xml past the text. The range is tested only
    // after a successful size query, so a reader error keeps its own code.
    if (result == NOXL_RESULT_SUCCESS && (size < kLengthWordSize || size > kMaxBodySize)) {
        result = NOXL_RESULT_READ_FAILED;
    }
    std::unique_ptr<unsigned char[]> body;
    if (result == NOXL_RESULT_SUCCESS) {
        // The extra byte holds the terminator: a size of 104 allocates 105 bytes, puts the NUL at
        // index 104 and leaves 100 bytes of text from index 4.
        body.reset(new (std::nothrow) unsigned char[size + 1]);
        result = body ? NOXL_GetSectionBody(section.get(), body.get(), size, &size, nullptr)
                      : NOXL_RESULT_MEMORY_ALLOCATION_FAILED;
    }
    if (result != NOXL_RESULT_SUCCESS) {
        return Failed(L"FAILED TO GET SECTION BODY", result);
    }
    body[size] = '\0';
    // Ownership passes to the caller here. The array starts 4 bytes before xml, so plain delete[]
    // on xml would be wrong.
    xml = reinterpret_cast<char*>(body.release() + kLengthWordSize);
    return AC_RESULT_SUCCESS;
}
