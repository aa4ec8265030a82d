// The splice of one channel's LUT XML into a look-up-table section body:
// the entry's XML length and XML are replaced, the entry count, the other
// entries and their order stay byte for byte.
#include <climits>
#include <cstring>
#include <new>

#include "NOXAccessor/Edits/LutEdit.h"
#include "NOXAccessor/Properties/LutExtraction.h"
#include "PlatformAbstractionLayer/PalLog.h"

namespace {

constexpr size_t kLengthBytes = sizeof(uint32_t);

}  // namespace

unsigned char* AC_UpdateLutSection(const unsigned char* body, int size, const wchar_t* channelId, const char* xml,
                                   int xmlLength, int& newSize)
{
    if (body == nullptr || size < 0 || xmlLength < 0 || (xml == nullptr && xmlLength > 0)) {
        return nullptr;
    }
    LutEntryPlace place;
    if (FindLutEntry(body, static_cast<size_t>(size), channelId, place) != LutEntrySearch::kFound) {
        return nullptr;
    }
    const size_t oldSize = static_cast<size_t>(size);
    const size_t tail = place.xmlLengthOffset + kLengthBytes + place.xmlLength;
    const size_t total = oldSize - place.xmlLength + static_cast<size_t>(xmlLength);
    if (total > static_cast<size_t>(INT_MAX)) {
        return nullptr;
    }
    auto* spliced = new (std::nothrow) unsigned char[total];
    if (spliced == nullptr) {
        PAL_LOG_ERROR(PAL_LOGERROR_FATAL, L"MEMORY ALLOCATION FAILED");
        return nullptr;
    }
    std::memcpy(spliced, body, place.xmlLengthOffset);
    unsigned char* out = spliced + place.xmlLengthOffset;
    for (size_t i = 0; i < kLengthBytes; ++i) {
        out[i] = static_cast<unsigned char>(static_cast<uint32_t>(xmlLength) >> (8 * i));
    }
    out += kLengthBytes;
    if (xmlLength > 0) {
        std::memcpy(out, xml, static_cast<size_t>(xmlLength));
    }
    out += xmlLength;
    std::memcpy(out, body + tail, oldSize - tail);
    newSize = static_cast<int>(total);
    return spliced;
}
