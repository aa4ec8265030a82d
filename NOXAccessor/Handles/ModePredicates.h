#pragma once
// How the file behind a handle was opened, asked through any handle kind.
// The area forms (IsWriteMode, IsHdf5) are in Properties/OwningFile.h.
#include "NOXAccessor/Handles/AccessorRecords.h"
#include "NOXAccessor/Properties/AreaPropertyHandle.h"
#include "NOXAccessor/Properties/OwningFile.h"

bool IsWriteMode(const tagFILE_HANDLE* file);
bool IsWriteMode(const tagGROUP_HANDLE* group);
bool IsReadMode(const tagGROUP_HANDLE* group);
bool IsAxisUpdate(const tagAREA_HANDLE* area);
bool IsHdf5(const tagFILE_HANDLE* file);
bool IsHdf5(const tagIMAGE_HANDLE* image);
bool IsHdf5(const tagAREA_PROPERTY_HANDLE* property);
