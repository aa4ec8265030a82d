#pragma once
// A file set is replaced by several renames and removals (the new unit over
// the main file, the new companion over the old one or the old companion
// removed, old further units removed). The whole change is recorded beside
// the set ("<name>.swap") before its first step, each file with its
// identity; a change that ends half done is carried to its end by the next
// open or write of the set, so no reader ever pairs a main file with a
// companion it was not written with. A recorded change is carried on only
// when its first step was done (the main file is the recorded unit), and
// only on the very files it names: a file put in their place since is
// left alone.
#include <string>
#include <utility>
#include <vector>

#include "NOXAccessor/Saving/RecordOutcome.h"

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

// Records and carries out change on the set whose main file is target (the
// set's real path; every file of the change lies in its folder and is one
// of the set's names). False with the set as it was when the record cannot
// be written or the unit's rename fails; false with the record kept (to be
// finished later) when a later step fails. Once the set is replaced, a
// record of an earlier in-place save of it is void and goes.
bool ApplySetChange(const std::wstring& target, const SetChange& change, SetRename renameUnit);
// Looks at a recorded change of the set of target. With the writer lock
// held (locked), a change whose first step was done is carried to its end
// and a record of a change that is done, or never began, goes; without
// it, a change still to be finished answers kPending and nothing changes.
RecordOutcome FinishInterruptedChange(const std::wstring& target, bool locked);

}  // namespace vordal::nox
