#pragma once
// The levels of a Nox group whose pixels live in the pyramid companion.
#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Handles/AccessorRecords.h"

namespace vordal::nox {

// Reads the group's pyramid from the companion: one level linker per level,
// the level count and a copy of level 0's compression. 25 when the
// companion is refused or holds no such pyramid or no level.
AC_Result OpenPyramidLevels(const tagFILE_HANDLE& file, tagGROUP_HANDLE& group);

}  // namespace vordal::nox
