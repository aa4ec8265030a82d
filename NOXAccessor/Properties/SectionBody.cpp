/*
 * Copies a metadata section out of a reader, and creates and frees section texts laid out as a
 * 4-byte length, the text and a NUL. AC_GetSectionBody returns the start of its allocation,
 * whereas NewSectionText returns the address after the length, which is what DeleteSectionText
 * expects.
 */
#include "NOXAccessor/Properties/SectionBody.h"

#include <cstring>
#include <memory>
#include <new>

#include "NOXAccessor/Handles/ReaderHandles.h"

namespace {

constexpr size_t kLengthWordSize = 4;

}  // namespace

unsigned char* AC_GetSectionBody(tagNOX_FILE_INFO* reader, NOXL_SectionType type, uint64_t* bodySize)
{
    int units = 0;
    if (NOXL_GetNumOfFileUnits(reader, &units) != NOXL_RESULT_SUCCESS || units <= 0) {
        return nullptr;
    }
    tagNOXL_BLOCK* block = nullptr;
    if (NOXL_GetImageSetMetaInfoBlock(reader, units - 1, &block) != NOXL_RESULT_SUCCESS) {
        return nullptr;
    }
    tagNOXL_SECTION* raw = nullptr;
    if (NOXL_GetSection(block, type, &raw) != NOXL_RESULT_SUCCESS) {
        return nullptr;
    }
    // Owns the section from here on, so the early returns below release it.
    const SectionPtr section(raw);
    uint64_t size = 0;
    if (NOXL_GetSectionBody(section.get(), nullptr, 0, &size, nullptr) != NOXL_RESULT_SUCCESS) {
        return nullptr;
    }
    std::unique_ptr<unsigned char[]> copy(new (std::nothrow) unsigned char[size + 1]);
    if (!copy) {
        return nullptr;
    }
    uint64_t read = 0;
    // A body of another length than announced is refused, so no partly filled copy gets out.
    if (NOXL_GetSectionBody(section.get(), copy.get(), size, &read, nullptr) != NOXL_RESULT_SUCCESS || read != size) {
        return nullptr;
    }
    copy[size] = 0;
    if (bodySize != nullptr) {
        *bodySize = size;
    }
    return copy.release();
}

void DeleteSectionText(char* text)
{
    if (text != nullptr) {
        delete[] reinterpret_cast<unsigned char*>(text - kLengthWordSize);
    }
}

char* NewSectionText(std::string_view bytes)
{
    // Keeps length word, text and NUL together within 32 bits, so the allocation size cannot wrap.
    if (bytes.size() > UINT32_MAX - kLengthWordSize - 1) {
        return nullptr;
    }
    auto* buffer = new (std::nothrow) unsigned char[kLengthWordSize + bytes.size() + 1];
    if (buffer == nullptr) {
        return nullptr;
    }
    for (size_t i = 0; i < kLengthWordSize; ++i) {
        // Lowest byte first: a size of 300 is stored as 2C 01 00 00.
        buffer[i] = static_cast<unsigned char>(bytes.size() >> (8 * i));
    }
    std::memcpy(buffer + kLengthWordSize, bytes.data(), bytes.size());
    buffer[kLengthWordSize + bytes.size()] = 0;
    return reinterpret_cast<char*>(buffer + kLengthWordSize);
}
