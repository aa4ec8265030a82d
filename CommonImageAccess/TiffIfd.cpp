/*
 * Parses one directory in file order, entry count, entries, then the offset of the next directory,
 * and builds the following directories one at a time on request. Each directory owns its entries
 * and its successor, and points back to its predecessor without owning it. Those back pointers let
 * a new offset be compared with the chain so far, which keeps a looping file from being followed
 * endlessly.
 */
#include "CommonImageAccess/TiffIfd.h"

#include <memory>

#include "CommonUtil/CommonUtil.h"
#include "CommonUtil/PluginOnly/Containers.h"

namespace {

using CommonUtil::CBinaryFileReader;

constexpr uint32_t kEntryCountBytes = 2;
constexpr uint32_t kNextOffsetBytes = 4;
constexpr uint32_t kMaxDescribedEntries = 10;

}  // namespace

CTiffIfd::CTiffIfd(uint32_t offset, CBinaryFileReader& reader) : CTiffIfd(offset, reader, nullptr) {}

CTiffIfd::CTiffIfd(uint32_t offset, CBinaryFileReader& reader, const CTiffIfd* previous)
    : _Offset(offset), _PreviousIfd(previous)
{
    VLOG("Going to offset %u", offset);
    reader.Seek(offset, CommonUtil::BfrSeekDirection::BEGIN);
    VORDAL_ASSERT(reader.GetCurrentOffset() == offset);
    const uint16_t numOfIfdEntries = reader.ReadUInt16();
    VLOG("numOfIfdEntries=%u", static_cast<unsigned int>(numOfIfdEntries));
    // The entries and the next offset must be there before any entry is made.
    const uint64_t needed = uint64_t{numOfIfdEntries} * kIfdEntryBytes + kNextOffsetBytes;
    // The count has been read by now, so the file reaches at least 2 bytes past offset and the
    // subtraction cannot wrap. With 12-byte entries, 3 of them need 40 bytes; at offset 8 in a
    // file of 60 bytes, 50 are left.
    VORDAL_ASSERT(needed <= reader.FileSize() - (uint64_t{offset} + kEntryCountBytes));

    // Entries are held by smart pointers while reading can still fail, because the destructor does
    // not run for an object whose constructor throws.
    std::vector<std::unique_ptr<CIfdEntry>> entries;
    entries.reserve(numOfIfdEntries);
    for (uint16_t i = 0; i < numOfIfdEntries; ++i) {
        entries.push_back(std::make_unique<CIfdEntry>(reader));
    }
    VLOG("Done reading all entries");
    OffsetOfNextIfdOr0IfNone = reader.ReadUInt32();
    // With the room reserved, push_back cannot throw between an entry's release and its storage,
    // so no entry is lost.
    IfdEntries.reserve(entries.size());
    for (auto& entry : entries) {
        IfdEntries.push_back(entry.release());
    }
}

CTiffIfd::~CTiffIfd()
{
    CallDeleteOnAllPointersIn(IfdEntries);
    CTiffIfd* next = _NextIfd;
    while (next != nullptr) {
        CTiffIfd* const after = next->_NextIfd;
        // Cutting the link first leaves the deleted directory without a successor, so its own
        // destructor does not descend and a long chain cannot exhaust the stack.
        next->_NextIfd = nullptr;
        delete next;
        next = after;
    }
}

bool CTiffIfd::ChainHolds(uint32_t offset) const
{
    // Walks from this directory back to the first. With directories at 8 and 200, a next offset of
    // 8 read at 200 is found here and ends the chain.
    for (const CTiffIfd* ifd = this; ifd != nullptr; ifd = ifd->_PreviousIfd) {
        if (ifd->_Offset == offset) return true;
    }
    return false;
}

CTiffIfd* CTiffIfd::NextIfd(CBinaryFileReader& reader)
{
    if (OffsetOfNextIfdOr0IfNone == 0 || ChainHolds(OffsetOfNextIfdOr0IfNone)) {
        return nullptr;
    }
    // The successor is kept, so later calls return the same object and do not touch the reader.
    if (_NextIfd == nullptr) {
        _NextIfd = new CTiffIfd(OffsetOfNextIfdOr0IfNone, reader, this);
    }
    return _NextIfd;
}

std::string CTiffIfd::ToString() const
{
    const size_t count = IfdEntries.size();
    VORDAL_ASSERT(count < 0xFFFFFFFFu);
    std::string text = "Number of entries: " + ::ToString<unsigned int>(static_cast<unsigned int>(count)) + "\n";
    size_t described = count;
    if (count >= kMaxDescribedEntries) {
        text += "Printing only the first 10 entries:\n";
        described = kMaxDescribedEntries;
    }
    for (size_t i = 0; i < described; ++i) {
        text += "Entry idx " + ::ToString<unsigned int>(static_cast<unsigned int>(i)) + ":\n" + IfdEntries[i]->ToString();
    }
    return text + "OffsetOfNextIfdOr0IfNone = " + ::ToString<unsigned int>(OffsetOfNextIfdOr0IfNone);
}
