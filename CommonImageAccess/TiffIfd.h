#pragma once
// A classic TIFF image file directory parsed with the plug-in's binary
// reader: its entries and the offset of the next directory, which is parsed
// on demand. A chain that comes back to one of its own directories ends
// there.
#include <cstdint>
#include <string>
#include <vector>

#include "CommonImageAccess/IfdEntry.h"
#include "CommonUtil/PluginOnly/BinaryFileReader.h"

class CTiffIfd {
public:
    // Parses the directory at offset. An entry count larger than the bytes
    // left, and every read the reader refuses, are assertions; nothing of a
    // refused directory stays allocated.
    CTiffIfd(uint32_t offset, CommonUtil::CBinaryFileReader& reader);
    // Deletes the entries and, without recursion, the chain behind.
    virtual ~CTiffIfd();
    CTiffIfd(const CTiffIfd&) = delete;
    CTiffIfd& operator=(const CTiffIfd&) = delete;

    // The next directory, parsed once; null when the offset is 0 or names a
    // directory already in the chain.
    CTiffIfd* NextIfd(CommonUtil::CBinaryFileReader& reader);
    // "Number of entries: 2\n", at most 10 entries described,
    // "OffsetOfNextIfdOr0IfNone = 0".
    std::string ToString() const;

    std::vector<CIfdEntry*> IfdEntries;
    uint32_t OffsetOfNextIfdOr0IfNone = 0;

private:
    // A directory of the chain that precedes this one.
    CTiffIfd(uint32_t offset, CommonUtil::CBinaryFileReader& reader, const CTiffIfd* previous);
    bool ChainHolds(uint32_t offset) const;

    CTiffIfd* _NextIfd = nullptr;
    uint32_t _Offset;
    const CTiffIfd* _PreviousIfd;
};
