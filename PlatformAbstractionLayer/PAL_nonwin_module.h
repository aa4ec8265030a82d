#pragma once
// Windows module calls, emulated on Linux.
#include "PlatformAbstractionLayer/PAL_Library.h"

// Stores the canonical path of the running program (not of a library; the
// handle is ignored) into fileName, which holds pathSize wide characters.
// 1 when stored, 0 when the program's path cannot be read.
int GetModuleFileNameW(void* hmodule, wchar_t* fileName, int pathSize);
// Null name: the core library's own handle. Other names are not supported
// (internal error report, null).
PAL_HMODULE GetModuleHandle(const wchar_t* lpModuleName);
