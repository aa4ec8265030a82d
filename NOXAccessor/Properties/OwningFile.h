#pragma once
// What the property code asks of the file an area belongs to.
#include <cstddef>

#include "NOXAccessor/Handles/AccessorRecords.h"
#include "NOXLoader/SectionTypes.h"

// The file the area belongs to; null when the chain is incomplete.
tagFILE_HANDLE* OwningFileOf(const tagAREA_HANDLE* area);
// The owning file was opened for writing (mode 1).
bool IsWriteMode(const tagAREA_HANDLE* area);
// The owning file carries an HDF5 pyramid companion.
bool IsHdf5(const tagAREA_HANDLE* area);
// The section as edited on an area of a file opened read-write, before it is
// saved (the file's reader still holds the old one); null, size 0, when the
// file is not read-write or the section is not edited.
const unsigned char* EditedSectionBody(const tagAREA_HANDLE* area, NOXL_SectionType type, size_t& size);
