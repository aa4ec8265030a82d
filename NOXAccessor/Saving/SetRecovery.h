#pragma once
// What a killed save leaves beside a file set is put right by the next
// open or write of the set, unless a live writer holds the set. Targets
// are the set's real paths (SetLocation.h).
#include <string>
#include <vector>

#include "Accessor/AccessorInterface.h"

namespace vordal::nox {

// With the set's writer lock held: finishes a recorded change of the set
// and undoes an in-place save that did not complete; true when no record
// of the set stands in the way.
bool RecoverSetLocked(const std::wstring& target);
// The same for an opener that holds no lock: takes the lock only when a
// record of this set needs it. AC_RESULT_INCOMPLETE_FILE, with every file
// left as it is, when a record of the set cannot be read or carried out
// (or a live writer holds the set while one waits); 0 otherwise.
AC_Result RecoverSet(const std::wstring& target);
// With the lock held: removes the temporary files of earlier writes of
// target that were killed before they could ("temp_<name>.<GUID>",
// "temp_<name>.hdf5.<GUID>"), except those named in keep.
void RemoveLeftovers(const std::wstring& target, const std::vector<std::wstring>& keep = {});

}  // namespace vordal::nox
