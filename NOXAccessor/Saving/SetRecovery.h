#pragma once
// What a killed save leaves beside a file set is put right by the next
// open or write of the set, unless a live writer holds the set.
#include <string>

namespace vordal::nox {

// With the set's writer lock held: finishes a recorded change of the set
// and undoes an in-place save that did not complete; true when the set is
// whole again.
bool RecoverSetLocked(const std::wstring& target);
// The same for an opener that holds no lock: takes the lock for the time
// of the recovery, and leaves the set to a live writer that holds it.
void RecoverSet(const std::wstring& target);
// With the lock held: removes the temporary files of earlier writes of
// target that were killed before they could ("temp_<name>.<id>",
// "temp_<name>.hdf5.<id>", "<name>.<six letters>.tmp").
void RemoveLeftovers(const std::wstring& target);

}  // namespace vordal::nox
