#pragma once
// An in-place save overwrites bytes of a unit. Before it does, the bytes it
// is about to overwrite and the unit's size are kept in a record beside the
// set ("<name>.rollback"); the record goes once the save is complete. A
// save that ends before that is undone from the record by the next open
// or write of the set, so the unit is either the old one or the new one.
#include <cstdint>
#include <string>
#include <vector>

namespace vordal::nox {

struct ByteRange {
    uint64_t offset = 0;
    uint64_t size = 0;
};

std::wstring RollbackName(const std::wstring& main);

// Records the bytes of unitPath in ranges (cut at unitSize: bytes past the
// end go when the unit is cut back to unitSize). False when the record
// cannot be written; the unit must then stay untouched.
bool RecordRollback(const std::wstring& main, const std::wstring& unitPath, uint64_t unitSize,
                    const std::vector<ByteRange>& ranges);
// The save is complete: the record goes.
void DropRollback(const std::wstring& main);
// Puts back the unit of a save of main that did not complete; true when no
// record is left (none was there, it was cut short, or it was applied).
bool RollBackInterruptedSave(const std::wstring& main);

}  // namespace vordal::nox
