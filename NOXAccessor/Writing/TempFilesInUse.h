#pragma once
// The temporary files a file handle is writing, which a cleanup of its
// set's leftovers must keep.
#include <string>
#include <vector>

#include "NOXAccessor/Handles/AccessorRecords.h"

// The temporary units of the file's live areas and its companion in
// progress. While the handle holds its set's writer lock exclusively, no
// other handle (of any process) writes temporary files of the set.
std::vector<std::wstring> TempFilesOf(const tagFILE_HANDLE& file);
// With the set's writer lock held exclusively: removes what killed writes
// and sessions of the file's set left beside it, keeping what the handle
// is writing.
void RemoveLeftoversOf(const tagFILE_HANDLE& file);
