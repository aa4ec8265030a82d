#pragma once
// Ending an area's hold on what it shares with its file.
#include "NOXAccessor/Handles/AccessorRecords.h"

// Gives up the area's share of the reader, first block, image-properties
// text, metainfo and metainfo block; the last holder frees them.
void DeleteAreaHandleResource(tagAREA_HANDLE* area);
