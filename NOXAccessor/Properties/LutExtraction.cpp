/*
 * Finds one channel's entry in the body of a look-up-table section and copies its XML out. The
 * body is walked from its entry count through each entry's name and XML, with a cursor that
 * refuses to step past the end. FindLutEntry reports where the match lies, and
 * AC_GetLutXMLforChannelId turns that place into a new buffer with its own length prefix.
 */
#include "NOXAccessor/Properties/LutExtraction.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>

#include "CommonUtil/CommonUtil.h"
#include "NOXAccessor/Images/ReferenceChannelId.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "PlatformAbstractionLayer/PalLog.h"

namespace {

constexpr size_t kLengthBytes = sizeof(uint32_t);

// Reads the body front to back; every read is checked against the end.
class BodyCursor {
public:
    BodyCursor(const unsigned char* body, size_t size) : m_next(body), m_left(size) {}

    // On failure neither value nor the cursor changes.
    bool ReadLength(uint32_t& value)
    {
        if (m_left < kLengthBytes) {
            return false;
        }
        value = static_cast<uint32_t>(m_next[0]) | static_cast<uint32_t>(m_next[1]) << 8 |
                static_cast<uint32_t>(m_next[2]) << 16 | static_cast<uint32_t>(m_next[3]) << 24;
        Skip(kLengthBytes);
        return true;
    }
    // Hands out a pointer into the body, not a copy, so it is valid as long as the body is.
    // Comparing with the bytes left avoids forming a pointer beyond the end for a huge length.
    bool Take(uint32_t length, const unsigned char*& bytes)
    {
        if (m_left < length) {
            return false;
        }
        bytes = m_next;
        Skip(length);
        return true;
    }

private:
    void Skip(size_t n)
    {
        m_next += n;
        m_left -= n;
    }

    const unsigned char* m_next;
    size_t m_left;
};

// Layout is the 4-byte length, the XML, then a zero byte that the length does not count.
unsigned char* NewLutBuffer(const unsigned char* xml, uint32_t length)
{
    auto* buffer = new (std::nothrow) unsigned char[kLengthBytes + length + 1];
    if (buffer == nullptr) {
        PAL_LOG_ERROR(PAL_LOGERROR_FATAL, L"MEMORY ALLOCATION FAILED");
        return nullptr;
    }
    for (size_t i = 0; i < kLengthBytes; ++i) {
        buffer[i] = static_cast<unsigned char>(length >> (8 * i));
    }
    std::memcpy(buffer + kLengthBytes, xml, length);
    buffer[kLengthBytes + length] = 0;
    return buffer;
}

}  // namespace

LutEntrySearch FindLutEntry(const unsigned char* body, size_t bodySize, const wchar_t* channelId,
                            LutEntryPlace& place)
{
    if (body == nullptr || channelId == nullptr) {
        return LutEntrySearch::kCutShort;
    }
    // A reference channel thus finds the entry of the channel it belongs to.
    const std::wstring wanted = WithoutReferenceSuffix(std::wstring(channelId));
    BodyCursor cursor(body, bodySize);
    uint32_t entries = 0;
    if (!cursor.ReadLength(entries)) {
        return LutEntrySearch::kCutShort;
    }
    for (uint32_t e = 0; e < entries; ++e) {
        uint32_t nameLength = 0;
        uint32_t xmlLength = 0;
        const unsigned char* name = nullptr;
        const unsigned char* xml = nullptr;
        if (!cursor.ReadLength(nameLength) || !cursor.Take(nameLength, name)) {
            return LutEntrySearch::kCutShort;
        }
        // Position of the XML length field: for a first entry named "C1" it is 4 + 4 + 2 = 10.
        const size_t lengthOffset = static_cast<size_t>(name + nameLength - body);
        if (!cursor.ReadLength(xmlLength) || !cursor.Take(xmlLength, xml)) {
            return LutEntrySearch::kCutShort;
        }
        const std::string utf8Name(reinterpret_cast<const char*>(name), nameLength);
        // The first match ends the walk, so a later duplicate is ignored and damage behind the
        // match goes unnoticed.
        if (Utf8ToUtf16(utf8Name) == wanted) {
            place.xmlLengthOffset = lengthOffset;
            place.xmlLength = xmlLength;
            return LutEntrySearch::kFound;
        }
    }
    return LutEntrySearch::kMissing;
}

unsigned char* AC_GetLutXMLforChannelId(const unsigned char* body, size_t bodySize, const wchar_t* channelId,
                                        int& size)
{
    LutEntryPlace place;
    // The length limit keeps prefix, XML and final zero together within an int.
    if (FindLutEntry(body, bodySize, channelId, place) != LutEntrySearch::kFound ||
        place.xmlLength > static_cast<uint32_t>(INT_MAX) - kLengthBytes - 1) {
        return nullptr;
    }
    unsigned char* result = NewLutBuffer(body + place.xmlLengthOffset + kLengthBytes, place.xmlLength);
    if (result != nullptr) {
        // Counts the prefix but not the final zero: 100 bytes of XML give 104. When null is
        // returned, size is left untouched.
        size = static_cast<int>(place.xmlLength + kLengthBytes);
    }
    return result;
}
