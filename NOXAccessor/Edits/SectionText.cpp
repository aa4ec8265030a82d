// Section texts of an area's editable section set: read with their length
// checked against the body, stored back as a new body.
#include <cstring>
#include <limits>
#include <new>

#include "NOXAccessor/Edits/StoredEdits.h"
#include "NOXAccessor/ImageSetMetaInfo.h"

namespace {

constexpr size_t kLengthWordSize = 4;
constexpr unsigned kBitsPerByte = 8;

// Built byte by byte, so neither the host's byte order nor the alignment of bytes matters: 05 01
// 00 00 gives 5 + 256 = 261.
uint32_t ReadLittleEndian32(const unsigned char* bytes)
{
    uint32_t value = 0;
    for (size_t i = 0; i < kLengthWordSize; ++i) {
        // The cast comes before the shift: a plain byte would be promoted to signed int, and a top
        // byte of 0x80 or more would reach its sign bit.
        value |= static_cast<uint32_t>(bytes[i]) << (kBitsPerByte * i);
    }
    return value;
}

void WriteLittleEndian32(uint32_t value, unsigned char* bytes)
{
    for (size_t i = 0; i < kLengthWordSize; ++i) {
        bytes[i] = static_cast<unsigned char>(value >> (kBitsPerByte * i));
    }
}

}  // namespace

AC_Result ReadEditableSectionText(const tagAREA_HANDLE* area, NOXL_SectionType type, std::string& text)
{
    const CImageSetMetaInfo* sections = area->pimage_set_meta_info;
    const unsigned char* body = sections != nullptr ? sections->GetSectionBody(type) : nullptr;
    if (body == nullptr) {
        return AC_RESULT_NO_SECTION;
    }
    const int size = sections->GetSectionSize(type);
    // A negative size becomes 0 and is then refused as corrupt; cast directly, it would turn into
    // a huge size that passes the length checks.
    return XmlSectionTextOf(body, size < 0 ? 0 : static_cast<size_t>(size), text);
}

AC_Result XmlSectionTextIn(const unsigned char* body, size_t size, std::string_view& text)
{
    if (body == nullptr || size < kLengthWordSize) {
        return AC_RESULT_FILE_CORRUPT;
    }
    const uint32_t length = ReadLittleEndian32(body);
    // The subtraction cannot wrap, since size is at least 4 here. With size 10, a length of 6
    // passes and 7 is refused; bytes after the counted text are ignored.
    if (length > size - kLengthWordSize) {
        return AC_RESULT_FILE_CORRUPT;
    }
    // The view borrows body and has no terminating NUL, so it must not be used once the section's
    // body is replaced.
    text = std::string_view(reinterpret_cast<const char*>(body) + kLengthWordSize, length);
    return AC_RESULT_SUCCESS;
}

AC_Result XmlSectionTextOf(const unsigned char* body, size_t size, std::string& text)
{
    std::string_view view;
    const AC_Result found = XmlSectionTextIn(body, size, view);
    if (found == AC_RESULT_SUCCESS) {
        // Assigned only on success, so a failed read leaves the caller's text as it was.
        text.assign(view);
    }
    return found;
}

AC_Result UpdateSectionDataInImageSetMetaInfo(tagAREA_HANDLE* area, const char* text, int type)
{
    CImageSetMetaInfo* sections = area->pimage_set_meta_info;
    if (sections == nullptr || sections->GetSectionBody(type) == nullptr) {
        return AC_RESULT_NO_SECTION;
    }
    if (text == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    const size_t length = std::strlen(text);
    // The whole body, length word included, must fit the int size passed on below.
    if (length > static_cast<size_t>(std::numeric_limits<int>::max()) - kLengthWordSize) {
        return AC_RESULT_INVALID_PARAM;
    }
    auto* body = new (std::nothrow) unsigned char[kLengthWordSize + length];
    if (body == nullptr) {
        return AC_RESULT_ALLOCATION_FAILED;
    }
    WriteLittleEndian32(static_cast<uint32_t>(length), body);
    std::memcpy(body + kLengthWordSize, text, length);
    // The new body is complete before it is handed over, and the failures above return before this
    // point, leaving the old body in place. The text "<a/>" makes 8 bytes: 04 00 00 00 and its
    // four characters.
    sections->UpdateSectionData(type, body, static_cast<int>(kLengthWordSize + length));
    return AC_RESULT_SUCCESS;
}
