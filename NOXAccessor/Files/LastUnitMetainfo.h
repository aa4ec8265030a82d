#pragma once
// The accessor's answer when the metainfo block of a file's last unit
// cannot be had.
#include "Accessor/AccessorInterface.h"
#include "NOXLoader/NOXLoader.h"
#include "PlatformAbstractionLayer/PAL.h"

// 12 (index unreadable) gives AC_RESULT_FILE_CORRUPT, 7 (version not
// supported) AC_RESULT_FILE_VERSION_INVALID; any other failure logs "LAST
// FILE UNIT MISSING" at level and gives AC_RESULT_MISSING_FILE.
AC_Result LastUnitMetainfoFailure(NOXL_Result found, PAL_LogError level);
