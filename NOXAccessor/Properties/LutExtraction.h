#pragma once
// Cuts the look-up-table XML of one channel out of a look-up-table section
// body: a 32-bit entry count, then per entry a 32-bit name length, the
// channel id (UTF-8), a 32-bit XML length and the XML (UTF-8), all
// little-endian without terminators.
#include <cstddef>
#include <cstdint>

// The entry whose name equals channelId (a final "_ref" of the id, which
// marks a reference-image channel, removed first) as a new buffer the
// caller frees with delete[]: the 32-bit XML length L, the L bytes and a
// zero byte; size becomes L + 4. Null, size untouched, when no entry
// matches or the body is cut short before the match (every count and
// length is checked against the bytes left).
unsigned char* AC_GetLutXMLforChannelId(const unsigned char* body, size_t bodySize, const wchar_t* channelId,
                                        int& size);

// Where a channel's entry lies in a look-up-table section body.
enum class LutEntrySearch { kFound, kMissing, kCutShort };
struct LutEntryPlace {
    size_t xmlLengthOffset = 0;  // of the entry's 32-bit XML length
    uint32_t xmlLength = 0;
};
// The first entry (in table order) named channelId, a final "_ref" of the
// id removed first; every count and length up to it is checked against the
// bytes left (kCutShort when one runs past the body).
LutEntrySearch FindLutEntry(const unsigned char* body, size_t bodySize, const wchar_t* channelId,
                            LutEntryPlace& place);
