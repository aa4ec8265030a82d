#pragma once
// An in-place save overwrites bytes of a unit. Before it does, the bytes it
// is about to overwrite, the writes it will make and the unit's identity
// are kept in a record beside the set ("<name>.rollback"); the record goes
// once the save is complete. A save that ends before that is undone from
// the record by the next open or write of the set, so the unit is either
// the old one or the new one. The record acts only on the very unit it was
// made for, and only while that unit holds the old bytes or this save's
// bytes: a file copied over the unit since, or written anew, is left alone.
#include <cstdint>
#include <string>
#include <vector>

#include "NOXAccessor/Saving/RecordOutcome.h"

namespace vordal::nox {

struct ByteRange {
    uint64_t offset = 0;
    uint64_t size = 0;
};

// One write of a save, in the order the save makes them.
struct PlannedWrite {
    uint64_t offset = 0;
    std::vector<uint8_t> bytes;
};

// What an in-place save of a unit will do: the writes, each inside one of
// ranges, then the unit cut to cutTo (none when 0).
struct InPlaceSave {
    std::wstring unitPath;
    std::vector<ByteRange> ranges;
    std::vector<PlannedWrite> writes;
    uint64_t cutTo = 0;
};

std::wstring RollbackName(const std::wstring& main);

// Records save: the unit's identity and size, its bytes in the ranges (and
// those a cut removes), and a checksum of each write. False when the
// record cannot be written or the save is not one of the set's units; the
// unit must then stay untouched.
bool RecordRollback(const std::wstring& main, const InPlaceSave& save);
// The save is complete: the record goes.
void DropRollback(const std::wstring& main);
// Looks at the record of an in-place save of main. With the writer lock
// held (locked), a save of this unit that did not complete is undone and
// a record whose save is wholly done or not begun goes; without it, such
// a record answers kPending and nothing is changed.
RecordOutcome RollBackInterruptedSave(const std::wstring& main, bool locked);
// With the writer lock held, after the save of the record failed (a write
// or the close of the unit): the unit gets its old bytes back even where
// it holds every byte of the save. True when no record is left.
bool UndoFailedSave(const std::wstring& main);

}  // namespace vordal::nox
