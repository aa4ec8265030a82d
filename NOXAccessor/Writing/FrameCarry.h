#pragma once
// A read-write session that rewrites some frames writes a new unit that
// replaces the whole file set: the frames and fragments it did not rewrite
// are carried into that unit as they were stored.
#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Handles/AccessorRecords.h"

// Appends to the area's unit every stored frame-properties block, image
// header and image data block of the source that the session did not
// write again, and records them in the area's location maps. Nothing to do
// for a write-mode area or one whose axes were redefined (its frames are
// all new).
AC_Result CarryUnwrittenFrames(tagAREA_HANDLE* area);
