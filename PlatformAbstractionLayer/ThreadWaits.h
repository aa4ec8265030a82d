#pragma once
// Seams of the thread and clock emulation, for tests.
#include <cstdint>

#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace vordal::pal {

// The pause WaitForSingleObject makes after each join (Sleep by default).
// Returns the pause in use before.
using PauseFunction = void (*)(DWORD millisec);
PauseFunction SetWaitPause(PauseFunction pause);

// GetTickCount's value for a monotonic clock reading in milliseconds.
DWORD TickCountFromMilliseconds(uint64_t milliseconds);

}  // namespace vordal::pal
