#pragma once
// The temporary files that live handles of this process are writing, which
// a cleanup of a set's leftovers must keep.
#include <string>
#include <vector>

#include "NOXAccessor/Handles/AccessorRecords.h"

// The temporary units of live areas and the companions in progress of
// live files.
std::vector<std::wstring> TempFilesInUse();
// With the set's writer lock held exclusively: removes what killed writes
// and sessions of the file's set left beside it, keeping what this
// process is writing.
void RemoveLeftoversOf(const tagFILE_HANDLE& file);
