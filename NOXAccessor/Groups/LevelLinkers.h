#pragma once
// The level linkers of pyramid groups, kept per group in
// g_HGroupAreaHandleLinkerMap.
#include <vector>

#include "NOXAccessor/Handles/AccessorRecords.h"

using LinkerVector = std::vector<tagAREA_HANDLE_LINKER*>;

// The group's linkers, made empty and recorded on first use (under
// g_GroupMutex).
LinkerVector* GetAreaHandleLinkerVector(const tagGROUP_HANDLE* group);
// The group's linkers, or null when it never had any.
LinkerVector* FindAreaHandleLinkerVector(const tagGROUP_HANDLE* group);
// Number of linkers of the group (under g_AreaMutex).
size_t GetLevelSizeForHDF5Group(const tagGROUP_HANDLE* group);
// The group's linker of that pyramid level, or null; the caller holds
// g_AreaMutex.
tagAREA_HANDLE_LINKER* FindLevel(const tagGROUP_HANDLE* group, int level);
// Frees the group's vector and forgets it (the linkers must be gone).
void EraseAreaHandleLinkerVector(const tagGROUP_HANDLE* group);
