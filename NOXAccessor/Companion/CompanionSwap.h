#pragma once
// The companion built under a temporary name moves in with the finished
// unit as one recorded change of the file set (Saving/SetChange.h); a
// companion whose unit is never finished is dropped.
#include "NOXAccessor/Handles/AccessorRecords.h"

namespace vordal::nox {

// Deletes the file's companion in progress, if any.
void DropCompanionInProgress(tagFILE_HANDLE& file);

}  // namespace vordal::nox
