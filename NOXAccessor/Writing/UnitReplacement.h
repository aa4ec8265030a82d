#pragma once
// A finished unit takes the place of its target only by rename: the old
// units are listed, the unit is renamed over the main unit, and only then
// are the old further units (and the old pyramid companion) deleted. A
// failure leaves the old set as it was.
#include <string>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Handles/AccessorRecords.h"

// Closes the area's reader (forgotten by the records that share it) and its
// writer; the writer's close result.
AC_Result CloseReadAndTempFiles(tagAREA_HANDLE* area);
// Deletes every unit of the set at path; false when the listing fails or a
// unit stays.
bool DeleteFiles(const std::wstring& path);
// Finishes the unit of an area that began writing and moves it over its
// target; the area stays registered on failure. A finished unit whose
// rename failed (31) is kept and moved by the next call. The unit of a file
// opened read-write replaces it only with close mode 1; otherwise it is
// deleted and the file stays as it was. Once the file's companion lost
// pixels (CompanionLost) the unit is deleted and every call answers 31.
AC_Result FinishWrittenArea(tagAREA_HANDLE* area);
// The old set of a write handle on which no area began writing goes, as the
// write open announced; failures are logged.
void RemoveUnwrittenTarget(const tagFILE_HANDLE* file);

namespace vordal::nox {

// The rename of a finished unit over its target (RenameWithRetry by
// default; 0 on success); replaceable by tests. Returns the previous one.
using UnitRename = int (*)(const wchar_t* from, const wchar_t* to);
UnitRename SetUnitRename(UnitRename rename);

}  // namespace vordal::nox
