#include "NOXAccessor/Saving/InPlaceRollback.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "NOXAccessor/Saving/FileBytes.h"
#include "NOXAccessor/Saving/FileDescriptor.h"
#include "NOXAccessor/Saving/JournalFile.h"
#include "NOXAccessor/Saving/SetNames.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace vordal::nox {

namespace {

constexpr char kRollbackMagic[] = "VORDARB2";
constexpr wchar_t kRollbackSuffix[] = L".rollback";
// An in-place save writes a header twice, one block and one index area,
// over at most a header and one stretch of its unit (and what a cut
// removes); a record that claims more is none of ours.
constexpr uint32_t kMaxRanges = 4;
constexpr uint32_t kMaxWrites = 8;
constexpr uint64_t kMaxRangeSize = uint64_t{1} << 32;

struct Range {
    uint64_t offset = 0;
    uint64_t size = 0;
    std::vector<uint8_t> old;  // cut at the old end of the unit
};

struct Write {
    uint64_t offset = 0;
    std::vector<uint8_t> bytes;
    uint64_t End() const { return offset + bytes.size(); }
};

struct Record {
    std::string unit;
    uint64_t device = 0;
    uint64_t inode = 0;
    uint64_t oldSize = 0;
    uint64_t cutTo = 0;
    std::vector<Range> ranges;
    std::vector<Write> writes;
};

bool Within(uint64_t offset, uint64_t size, uint64_t limit) { return offset <= limit && size <= limit - offset; }

// The old bytes of [offset, offset + size) that lie before the old end;
// false when no range holds them.
bool OldBytes(const Record& record, uint64_t offset, uint64_t size, std::vector<uint8_t>& out)
{
    const uint64_t end = std::min(offset + size, record.oldSize);
    const uint64_t length = end > offset ? end - offset : 0;
    out.clear();
    if (length == 0) {
        return true;
    }
    for (const Range& range : record.ranges) {
        if (offset >= range.offset && Within(offset - range.offset, length, range.old.size())) {
            const auto from = range.old.begin() + static_cast<std::ptrdiff_t>(offset - range.offset);
            out.assign(from, from + static_cast<std::ptrdiff_t>(length));
            return true;
        }
    }
    return false;
}

// Reads a record and checks that it could only be one that an in-place
// save of the set main wrote: its unit one of the set's, every write in a
// range, every size bounded.
RecordState Load(const std::string& path, const std::string& main, Record& record)
{
    JournalReader reader;
    const RecordState state = reader.Load(path, kRollbackMagic);
    if (state != RecordState::kLoaded) {
        return state;
    }
    uint32_t ranges = 0;
    bool valid = reader.Text(record.unit) && reader.U64(record.device) && reader.U64(record.inode) &&
                 reader.U64(record.oldSize) && reader.U64(record.cutTo) && reader.U32(ranges) && ranges <= kMaxRanges;
    const SetName kind = KindOfSetName(record.unit, main);
    valid = valid && (kind == SetName::kMain || kind == SetName::kFurtherUnit);
    for (uint32_t i = 0; valid && i < ranges; ++i) {
        Range range;
        valid = reader.U64(range.offset) && reader.U64(range.size) && reader.Bytes(range.old) &&
                range.size <= kMaxRangeSize &&
                range.old.size() == (range.offset < record.oldSize
                                         ? std::min(range.size, record.oldSize - range.offset)
                                         : 0);
        record.ranges.push_back(std::move(range));
    }
    uint32_t writes = 0;
    valid = valid && reader.U32(writes) && writes <= kMaxWrites;
    for (uint32_t i = 0; valid && i < writes; ++i) {
        Write write;
        valid = reader.U64(write.offset) && reader.Bytes(write.bytes);
        valid = valid && std::any_of(record.ranges.begin(), record.ranges.end(), [&](const Range& range) {
                    return write.offset >= range.offset &&
                           Within(write.offset - range.offset, write.bytes.size(), range.size);
                });
        record.writes.push_back(std::move(write));
    }
    valid = valid && reader.AtEnd();
    if (valid && record.cutTo != 0) {
        valid = record.cutTo < record.oldSize &&
                std::all_of(record.writes.begin(), record.writes.end(),
                            [&](const Write& write) { return write.End() <= record.cutTo; });
    }
    return valid ? RecordState::kLoaded : RecordState::kDamaged;
}

// Where the unit stands between the old bytes and the saved ones.
enum class UnitState { kForeign, kUntouched, kHalfDone, kSaved };

bool SameWrite(const Write& a, const Write& b) { return a.offset == b.offset && a.bytes.size() == b.bytes.size(); }

// The bytes a place holds after the first done writes: the last of them
// there, or the old bytes (cut at the old end).
const std::vector<uint8_t>& Expected(const Record& record, size_t place, size_t done,
                                     const std::vector<std::vector<uint8_t>>& old)
{
    const std::vector<uint8_t>* expected = &old[place];
    for (size_t j = 0; j < done; ++j) {
        if (SameWrite(record.writes[j], record.writes[place])) {
            expected = &record.writes[j].bytes;
        }
    }
    return *expected;
}

// Whether now is base with its start overwritten by a part of written (a
// write cut short by a full disk or a size limit); the end it reached.
bool PartlyWritten(const std::vector<uint8_t>& now, const std::vector<uint8_t>& base,
                   const std::vector<uint8_t>& written, uint64_t& reached)
{
    size_t prefix = 0;
    while (prefix < now.size() && prefix < written.size() && now[prefix] == written[prefix]) {
        ++prefix;
    }
    reached = prefix;
    // All of it the new bytes: the unit's size tells how far the write got.
    if (now.size() == prefix) {
        return true;
    }
    return now.size() == base.size() && std::equal(now.begin() + static_cast<std::ptrdiff_t>(prefix), now.end(),
                                                   base.begin() + static_cast<std::ptrdiff_t>(prefix));
}

UnitState StateOf(int fd, const Record& record)
{
    struct stat st{};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != record.device || st.st_ino != record.inode) {
        return UnitState::kForeign;
    }
    const auto size = static_cast<uint64_t>(st.st_size);
    const size_t count = record.writes.size();
    // What the unit has at each write's place now, and what it had before.
    std::vector<std::vector<uint8_t>> now(count);
    std::vector<std::vector<uint8_t>> old(count);
    for (size_t i = 0; i < count; ++i) {
        const Write& write = record.writes[i];
        const uint64_t end = std::min(write.End(), size);
        now[i].resize(end > write.offset ? end - write.offset : 0);
        if (!ReadAt(fd, write.offset, now[i].data(), now[i].size()) ||
            !OldBytes(record, write.offset, write.bytes.size(), old[i])) {
            return UnitState::kForeign;
        }
    }
    // The save makes its writes one after the other: the first done ones
    // whole, the next one perhaps in part. A write done whole also reads as
    // the next one begun: the furthest state is taken.
    for (size_t left = count + 1; left > 0; --left) {
        const size_t done = left - 1;
        uint64_t reached = record.oldSize;
        bool matches = true;
        for (size_t i = 0; matches && i < count; ++i) {
            const std::vector<uint8_t>& expected = Expected(record, i, done, old);
            if (i < done && &expected == &record.writes[i].bytes) {
                reached = std::max(reached, record.writes[i].End());
            }
            if (done < count && SameWrite(record.writes[i], record.writes[done])) {
                uint64_t part = 0;
                matches = PartlyWritten(now[i], expected, record.writes[done].bytes, part);
                reached = std::max(reached, record.writes[done].offset + part);
            } else {
                matches = now[i] == expected;
            }
        }
        if (!matches) {
            continue;
        }
        const bool whole = done == count;
        if (whole && record.cutTo != 0 && size == record.cutTo) {
            return UnitState::kSaved;
        }
        if (size != reached) {
            continue;
        }
        if (whole && record.cutTo == 0) {
            return UnitState::kSaved;
        }
        return size == record.oldSize && now == old ? UnitState::kUntouched : UnitState::kHalfDone;
    }
    return UnitState::kForeign;
}

// Puts the old bytes back into the unit that fd reads, opened again for
// writing (the unit may be one that is read-only to this user).
bool PutBack(const std::string& unit, int fd, const Record& record)
{
    const FileDescriptor writable(::open(unit.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat read{};
    struct stat written{};
    if (!writable.valid() || ::fstat(fd, &read) != 0 || ::fstat(writable.get(), &written) != 0 ||
        read.st_dev != written.st_dev || read.st_ino != written.st_ino) {
        return false;
    }
    for (const Range& range : record.ranges) {
        if (!WriteAt(writable.get(), range.offset, range.old.data(), range.old.size())) {
            return false;
        }
    }
    return ::ftruncate(writable.get(), static_cast<off_t>(record.oldSize)) == 0;
}

}  // namespace

std::wstring RollbackName(const std::wstring& main) { return main + kRollbackSuffix; }

bool RecordRollback(const std::wstring& main, const InPlaceSave& save)
{
    const std::string unit = Utf16ToUtf8(save.unitPath);
    const std::string mainPath = Utf16ToUtf8(main);
    const SetName kind = KindOfSetName(NameOf(unit), NameOf(mainPath));
    if (FolderOf(unit) != FolderOf(mainPath) || (kind != SetName::kMain && kind != SetName::kFurtherUnit)) {
        return false;
    }
    const FileDescriptor fd(::open(unit.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st{};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0) {
        return false;
    }
    const auto oldSize = static_cast<uint64_t>(st.st_size);
    std::vector<ByteRange> ranges = save.ranges;
    if (save.cutTo != 0 && save.cutTo < oldSize) {
        // The bytes a cut removes come back with the others.
        ranges.push_back({save.cutTo, oldSize - save.cutTo});
    }
    JournalWriter record;
    record.Text(NameOf(unit));
    record.U64(st.st_dev);
    record.U64(st.st_ino);
    record.U64(oldSize);
    record.U64(save.cutTo < oldSize ? save.cutTo : 0);
    record.U32(static_cast<uint32_t>(ranges.size()));
    for (const ByteRange& range : ranges) {
        const uint64_t end = std::min(range.offset + range.size, oldSize);
        std::vector<uint8_t> bytes(end > range.offset ? end - range.offset : 0);
        if (!ReadAt(fd.get(), range.offset, bytes.data(), bytes.size())) {
            return false;
        }
        record.U64(range.offset);
        record.U64(range.size);
        record.Bytes(bytes);
    }
    record.U32(static_cast<uint32_t>(save.writes.size()));
    for (const PlannedWrite& write : save.writes) {
        record.U64(write.offset);
        record.Bytes(write.bytes);
    }
    return record.Save(Utf16ToUtf8(RollbackName(main)), kRollbackMagic, mainPath);
}

void DropRollback(const std::wstring& main)
{
    ::unlink(Utf16ToUtf8(RollbackName(main)).c_str());
}

namespace {

// Settles the record of main: a half-done save is undone, and with
// undoSaved a complete one too (its save failed at the close).
RecordOutcome Settle(const std::wstring& main, bool locked, bool undoSaved)
{
    const std::string recordPath = Utf16ToUtf8(RollbackName(main));
    Record record;
    switch (Load(recordPath, NameOf(Utf16ToUtf8(main)), record)) {
    case RecordState::kAbsent:
    case RecordState::kDamaged:
        // Cut short before the save touched the unit, or none of ours.
        return RecordOutcome::kClear;
    case RecordState::kUnreadable:
        return RecordOutcome::kBlocked;
    case RecordState::kLoaded:
        break;
    }
    const std::string unit = FolderOf(recordPath) + record.unit;
    const FileDescriptor fd(::open(unit.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.valid()) {
        return errno == ENOENT || errno == ELOOP ? RecordOutcome::kClear : RecordOutcome::kBlocked;
    }
    const UnitState state = StateOf(fd.get(), record);
    if (state == UnitState::kForeign) {
        // Another file took the unit's place: the record is void.
        return RecordOutcome::kClear;
    }
    const bool undo = state == UnitState::kHalfDone || (undoSaved && state == UnitState::kSaved);
    if (!locked) {
        return undo ? RecordOutcome::kPending : RecordOutcome::kClear;
    }
    if (undo && !PutBack(unit, fd.get(), record)) {
        return RecordOutcome::kBlocked;
    }
    return ::unlink(recordPath.c_str()) == 0 || errno == ENOENT ? RecordOutcome::kClear : RecordOutcome::kBlocked;
}

}  // namespace

RecordOutcome RollBackInterruptedSave(const std::wstring& main, bool locked)
{
    return Settle(main, locked, false);
}

bool UndoFailedSave(const std::wstring& main)
{
    return Settle(main, true, true) == RecordOutcome::kClear;
}

}  // namespace vordal::nox
