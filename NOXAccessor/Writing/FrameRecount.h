#pragma once
// A frame a read-write session carries while it writes the frame's channel
// in another number of fragments: a unit holds one fragment count per
// channel, so the frame's stored pixels are read and written again in the
// session's count.
#include <cstdint>
#include <string>
#include <vector>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Handles/AccessorRecords.h"

// One stored fragment: its unit and the block number of its image header
// (the image data block follows it).
struct StoredFragment {
    int unit = 0;
    int32_t headerBlock = 0;
};

// Appends the pixels of the frame's stored fragments (in fragment order,
// named prefix + number) to the area's unit as count fragments of whole
// rows, the first ones equal, and records them under the same prefix. 9
// when the stored pixels are not one frame of the channel as the area
// describes it, or have fewer rows than count.
AC_Result RewriteInCount(tagAREA_HANDLE* area, const std::wstring& channel, const std::wstring& prefix,
                         const std::vector<StoredFragment>& stored, int32_t count);
