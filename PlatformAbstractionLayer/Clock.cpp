/*
 * Emulates the Windows tick count and performance counter on top of CLOCK_MONOTONIC, so changes to
 * the wall clock do not move either of them. GetTickCount cuts the time down to wrapping
 * milliseconds, while QueryPerformanceCounter keeps full nanoseconds. The reported frequency must
 * stay at one tick per nanosecond to match that counter.
 */
#include <ctime>

#include "PlatformAbstractionLayer/PAL_nonwin_thread.h"
#include "PlatformAbstractionLayer/ThreadWaits.h"

namespace {

constexpr uint64_t kMillisecPerSecond = 1000;
constexpr uint64_t kNanosecPerMillisec = 1000000;
constexpr uint64_t kNanosecPerSecond = 1000000000;
// GetTickCount reduces its value modulo this number.
constexpr uint64_t kTickCountModulus = 0xFFFFFFFF;

timespec MonotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

}  // namespace

// Constant-initialised, so it is never 0, even to code that runs while the
// library is still being loaded.
uint64_t TicksPerMillisecond = kNanosecPerSecond / kMillisecPerSecond;

namespace vordal::pal {

// The value wraps after about 49.7 days: 4294967295 is returned as it is, and 4294967296 becomes
// 1.
DWORD TickCountFromMilliseconds(uint64_t milliseconds)
{
    return static_cast<DWORD>(milliseconds > kTickCountModulus ? milliseconds % kTickCountModulus : milliseconds);
}

}  // namespace vordal::pal

DWORD GetTickCount()
{
    const timespec now = MonotonicNow();
    // The division drops part milliseconds: 12 s and 345678901 ns give 12345.
    return vordal::pal::TickCountFromMilliseconds(static_cast<uint64_t>(now.tv_sec) * kMillisecPerSecond +
                                                  static_cast<uint64_t>(now.tv_nsec) / kNanosecPerMillisec);
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency)
{
    if (lpFrequency == nullptr) {
        return FALSE;
    }
    lpFrequency->QuadPart = static_cast<LONGLONG>(kNanosecPerSecond);
    return TRUE;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount)
{
    if (lpPerformanceCount == nullptr) {
        return FALSE;
    }
    const timespec now = MonotonicNow();
    // One tick is one nanosecond, so 2 s and 500 ns give 2000000500.
    lpPerformanceCount->QuadPart =
        static_cast<LONGLONG>(static_cast<uint64_t>(now.tv_sec) * kNanosecPerSecond + static_cast<uint64_t>(now.tv_nsec));
    return TRUE;
}

uint64_t GetTicksPerMillisecond()
{
    LARGE_INTEGER frequency{};
    QueryPerformanceFrequency(&frequency);
    // 1000000000 / 1000 gives 1000000, the value TicksPerMillisecond starts with.
    return static_cast<uint64_t>(frequency.QuadPart) / kMillisecPerSecond;
}
