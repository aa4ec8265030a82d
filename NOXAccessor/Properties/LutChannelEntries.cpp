/*
 * Appends a channel to an area's look-up-table section by building a complete new body beside the
 * old one and swapping it in at the end. The body is a 4-byte entry count followed by entries of
 * id length, id, XML length and XML, with lengths stored low byte first. AddLutChannel has the
 * colour tables turned into hex text, the text into XML, and then lays out the new entry. Until
 * the final handover the section keeps its old body, which is why a failure leaves it intact.
 */
#include "NOXAccessor/Properties/LutChannelEntries.h"

#include <climits>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "CommonUtil/Logging.h"
#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/ImageSetMetaInfo.h"
#include "NOXLoader/NoxFormat.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace {

constexpr char kNoTables[] = " ";
constexpr int kCharactersPerEntry = 8;
constexpr char kHexDigits[] = "0123456789abcdef";
constexpr size_t kLengthBytes = sizeof(uint32_t);
// Written behind the new body and checked after it is assembled.
constexpr size_t kGuardBytes = 4;

// Values outside 0 to 255 wrap to their low byte: 171 gives "ab", 256 gives "00" and -1 gives
// "ff".
void PutHexByte(char* out, int value)
{
    const auto byte = static_cast<unsigned char>(value & 0xFF);
    out[0] = kHexDigits[byte >> 4];
    out[1] = kHexDigits[byte & 0x0F];
}

// Shifting fixes the byte order whatever the machine's own: 258 is stored as 2, 1, 0, 0.
void PutLength(unsigned char* out, uint32_t value)
{
    for (size_t i = 0; i < kLengthBytes; ++i) {
        out[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

uint32_t GetLength(const unsigned char* in)
{
    return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 | static_cast<uint32_t>(in[2]) << 16 |
           static_cast<uint32_t>(in[3]) << 24;
}

}  // namespace

char* CreateLutTableDataString(const int* red, const int* green, const int* blue, int count)
{
    if (red == nullptr || green == nullptr || blue == nullptr || count <= 0) {
        char* text = new (std::nothrow) char[sizeof(kNoTables)];
        if (text != nullptr) {
            std::memcpy(text, kNoTables, sizeof(kNoTables));
        }
        return text;
    }
    // Computed in size_t so that a large count does not overflow int; 256 entries take 2048
    // characters plus the terminator.
    const size_t length = static_cast<size_t>(count) * kCharactersPerEntry;
    char* text = new (std::nothrow) char[length + 1];
    if (text == nullptr) {
        return nullptr;
    }
    for (int i = 0; i < count; ++i) {
        char* entry = text + static_cast<size_t>(i) * kCharactersPerEntry;
        PutHexByte(entry, red[i]);
        PutHexByte(entry + 2, green[i]);
        PutHexByte(entry + 4, blue[i]);
        entry[6] = '0';
        entry[7] = '0';
    }
    text[length] = '\0';
    return text;
}

AC_Result AddLutChannel(tagAREA_HANDLE* area, const wchar_t* channelId, const int* red, const int* green,
                        const int* blue, int count)
{
    CImageSetMetaInfo* sections = area != nullptr ? area->pimage_set_meta_info : nullptr;
    const unsigned char* oldBody = sections != nullptr ? sections->GetSectionBody(NOXL_SECTION_LUT) : nullptr;
    const int oldSize = oldBody != nullptr ? sections->GetSectionSize(NOXL_SECTION_LUT) : -1;
    if (oldBody == nullptr || oldSize < static_cast<int>(kLengthBytes) || channelId == nullptr) {
        return AC_RESULT_ILLEGAL_STATE;
    }

    const std::unique_ptr<char[]> table(CreateLutTableDataString(red, green, blue, count));
    if (!table) {
        NOXA_LOG_ERROR(L"MEMORY ALLOCATION FAILED");
        return AC_RESULT_ALLOCATION_FAILED;
    }
    std::string xml;
    CNOXXmlGenerator::CreateLutInfo(table.get(), xml);
    const std::string id = Utf16ToUtf8(channelId);

    // The two extra lengths belong to the id and the XML. An empty section of 4 bytes with a
    // 2-byte id and 10 bytes of XML grows to 4 + 2 + 10 + 8 = 24.
    const size_t newSize = static_cast<size_t>(oldSize) + id.size() + xml.size() + 2 * kLengthBytes;
    // The section's size is handed over as an int, so a larger body could not be described.
    if (newSize > static_cast<size_t>(INT_MAX) || id.size() > UINT32_MAX || xml.size() > UINT32_MAX) {
        NOXA_LOG_ERROR(L"MEMORY ALLOCATION FAILED: the LUT section would exceed its size limit");
        return AC_RESULT_ALLOCATION_FAILED;
    }
    std::unique_ptr<unsigned char[]> body(new (std::nothrow) unsigned char[newSize + kGuardBytes]);
    if (!body) {
        NOXA_LOG_ERROR(L"MEMORY ALLOCATION FAILED: std::bad_alloc");
        return AC_RESULT_ALLOCATION_FAILED;
    }
    // The guard lies past newSize and is not part of the section.
    std::memcpy(body.get() + newSize, vordal::nox::kMagic, kGuardBytes);

    unsigned char* out = body.get();
    std::memcpy(out, oldBody, static_cast<size_t>(oldSize));
    out += oldSize;
    PutLength(out, static_cast<uint32_t>(id.size()));
    std::memcpy(out + kLengthBytes, id.data(), id.size());
    out += kLengthBytes + id.size();
    PutLength(out, static_cast<uint32_t>(xml.size()));
    std::memcpy(out + kLengthBytes, xml.data(), xml.size());
    // The copied body still starts with the old count, which is raised in place.
    PutLength(body.get(), GetLength(body.get()) + 1);

    if (std::memcmp(body.get() + newSize, vordal::nox::kMagic, kGuardBytes) != 0) {
        BreakOrThrow(AssertionMessage(__FILE__, __LINE__));
    }
    // Ownership of the new body passes to the section here.
    sections->UpdateSectionData(NOXL_SECTION_LUT, body.release(), static_cast<int>(newSize));
    return AC_RESULT_SUCCESS;
}
