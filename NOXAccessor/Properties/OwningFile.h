#pragma once
// What the property code asks of the file an area belongs to.
#include "NOXAccessor/Handles/AccessorRecords.h"

// The file the area belongs to; null when the chain is incomplete.
tagFILE_HANDLE* OwningFileOf(const tagAREA_HANDLE* area);
// The owning file was opened for writing (mode 1).
bool IsWriteMode(const tagAREA_HANDLE* area);
// The owning file carries an HDF5 pyramid companion.
bool IsHdf5(const tagAREA_HANDLE* area);
