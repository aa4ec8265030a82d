#pragma once
// Entries of the editable look-up-table section (section 4) of an area: the
// table text of a channel's LUT and the append of a channel entry.
#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Handles/AccessorRecords.h"

// The table text of count entries: per entry the low bytes of red, green and
// blue as two lower-case hex digits each, then "00"; " " when a table is
// missing or count is 0 or less. A new zero-terminated buffer the caller
// frees with delete[]; null when memory is short.
char* CreateLutTableDataString(const int* red, const int* green, const int* blue, int count);

// Appends an entry for channelId (stored as UTF-8) holding the LUT XML the
// area's model makes of the tables (a default LUT without tables) to the
// area's editable LUT section, whose entry count grows by one; the section is
// then marked updated. 0; AC_RESULT_ILLEGAL_STATE when the area has no
// editable LUT section, or its body is too short to hold a count;
// AC_RESULT_ALLOCATION_FAILED (logged) when the new body cannot be had. The
// section is unchanged on failure.
AC_Result AddLutChannel(tagAREA_HANDLE* area, const wchar_t* channelId, const int* red, const int* green,
                        const int* blue, int count);
