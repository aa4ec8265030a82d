#pragma once
// Look-up-table edits: the write-mode record of a channel's table and the
// splice of one channel's LUT XML into a stored LUT section body.
// _AC_SetLUT itself is declared with the other entry points.
#include <string>

#include "NOXAccessor/Handles/AccessorRecords.h"
#include "NOXAccessor/Properties/AreaPropertyHandle.h"

// The key whose rule and LUT section hold the channel's table:
// "ReferenceLUTInfo" for an id ending in "_ref", else "LUTInfo".
const wchar_t* LutKeyOfChannel(const std::wstring& channelId);

// The key a read-write edit through the handle works under: a "LUTInfo"
// edit of a channel id ending in "_ref" goes to the reference table, as
// _AC_SetLUT and write mode address it; any other handle keeps its key.
std::wstring StoredEditKey(const tagAREA_PROPERTY_HANDLE& handle);

// A new LUT section body (delete[]) in which the channel's entry (matched
// exactly after a final "_ref" of the id is removed) holds xml; the entry
// count, the other entries and their order are kept byte for byte. Null
// when the body has no entry for the channel, when a count or length before
// it runs past size, or when memory is short. newSize receives the size.
unsigned char* AC_UpdateLutSection(const unsigned char* body, int size, const wchar_t* channelId, const char* xml,
                                   int xmlLength, int& newSize);

// Sets the table text of the channel's write-mode LUT record (an id ending
// in "_ref" addresses the reference image's record). Returns 0.
AC_Result SetLutForWriteMode(tagAREA_HANDLE* area, const wchar_t* channelId, const std::string& table);
