#pragma once
// A file set is replaced by several renames and removals (the new unit over
// the main file, the new companion over the old one or the old companion
// removed, old further units removed). The whole change is recorded beside
// the set ("<name>.swap") before its first step; a change that ends half
// done is carried to its end by the next open or write of the set, so no
// reader ever pairs a main file with a companion it was not written with.
#include <string>
#include <utility>
#include <vector>

namespace vordal::nox {

struct SetChange {
    // The new unit, renamed over the set's main file: the first step. When
    // it fails nothing has changed.
    std::wstring unit;
    // Then: (from, to) renames, and files removed.
    std::vector<std::pair<std::wstring, std::wstring>> renames;
    std::vector<std::wstring> removals;
};

std::wstring SetChangeName(const std::wstring& target);

// The rename of the new unit over the main file (0 on success).
using SetRename = int (*)(const wchar_t* from, const wchar_t* to);

// Records and carries out change on the set whose main file is target.
// False with the set as it was when the record cannot be written or the
// unit's rename fails; false with the record kept (to be finished later)
// when a later step fails.
bool ApplySetChange(const std::wstring& target, const SetChange& change, SetRename renameUnit);
// Carries a recorded change of the set of target to its end; true when no
// record is left.
bool FinishInterruptedChange(const std::wstring& target);

}  // namespace vordal::nox
