/*
 * Reads one section of a block in two passes: the first asks for the body's size, the second fills
 * a vector of that size. Both public overloads lead to the same helper and differ in whether the
 * section's version records are fetched as well. The output vector counts only on success, since a
 * failure in the second pass leaves it already resized.
 */
#include "NOXAccessor/Handles/SectionBody.h"

#include <new>

#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Handles/ReaderHandles.h"

namespace {

AC_Result ReadBody(tagNOXL_BLOCK* block, NOXL_SectionType type, std::vector<uint8_t>& body, SectionVersions* versions)
{
    tagNOXL_SECTION* raw = nullptr;
    const NOXL_Result got = NOXL_GetSection(block, type, &raw);
    // Wrapped before the result is tested, so the early returns below need no release of their
    // own.
    const SectionPtr section(raw);
    if (got != NOXL_RESULT_SUCCESS) {
        return NOXL_ResultToAC_Result(got);
    }
    uint64_t size = 0;
    // A null buffer of capacity 0 asks for the size alone.
    if (const NOXL_Result sized = NOXL_GetSectionBody(section.get(), nullptr, 0, &size, nullptr);
        sized != NOXL_RESULT_SUCCESS) {
        return NOXL_ResultToAC_Result(sized);
    }
    if (versions != nullptr) {
        if (const NOXL_Result read = NOXL_GetFullSectionVersion(section.get(), &versions->first, &versions->second);
            read != NOXL_RESULT_SUCCESS) {
            return NOXL_ResultToAC_Result(read);
        }
    }
    try {
        body.assign(static_cast<size_t>(size), 0);
    } catch (const std::bad_alloc&) {
        NOXA_LOG_FATAL(L"MEMORY ALLOCATION FAILED");
        return AC_RESULT_ALLOCATION_FAILED;
    }
    uint64_t read = 0;
    if (const NOXL_Result result = NOXL_GetSectionBody(section.get(), body.data(), size, &read, nullptr);
        result != NOXL_RESULT_SUCCESS) {
        return NOXL_ResultToAC_Result(result);
    }
    // If 100 bytes were announced and 60 delivered, the last 40 would be zero filling, so the body
    // is refused as corrupt.
    return read == size ? AC_RESULT_SUCCESS : AC_RESULT_FILE_CORRUPT;
}

}  // namespace

AC_Result ReadSectionBody(tagNOXL_BLOCK* block, NOXL_SectionType type, std::vector<uint8_t>& body)
{
    return ReadBody(block, type, body, nullptr);
}

AC_Result ReadSectionBody(tagNOXL_BLOCK* block, NOXL_SectionType type, std::vector<uint8_t>& body,
                          SectionVersions& versions)
{
    return ReadBody(block, type, body, &versions);
}
