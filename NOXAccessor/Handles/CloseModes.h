#pragma once
// Close modes of a file handle (set by _AC_SetCloseMode).
#include <cstdint>

// A file opened read-write keeps its changes when its areas, groups and the
// file are released; any other value discards them.
constexpr int32_t kCloseModeKeepChanges = 1;
constexpr int32_t kCloseModeDiscard = 0;
