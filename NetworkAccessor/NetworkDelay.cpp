// The simulated transfer time of the network-delay wrapper.
#include <atomic>

#include "NetworkAccessor/NetworkAccessor.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace {

constexpr float kMillisecondsPerSecond = 1000.0f;
// A rate below one byte per second truncates to a divisor of 0: no delay.
constexpr float kSmallestUsableRate = 1.0f;
// Rates from 2^64 on exceed every byte count: no delay either (and they do
// not fit the integer divisor).
constexpr float kRateBeyondAnyCount = 18446744073709551616.0f;
// No single operation sleeps longer than this, whatever the count.
constexpr uint32_t kMaxDelayMilliseconds = 60000;
constexpr uint64_t kMaxDelaySeconds = kMaxDelayMilliseconds / 1000;

void SleepForReal(uint32_t milliseconds)
{
    Sleep(milliseconds);
}

std::atomic<NW_SleepFunction> g_sleep{SleepForReal};

}  // namespace

uint32_t NW_DelayMilliseconds(float rate, uint64_t byteCount)
{
    if (!(rate >= kSmallestUsableRate) || rate >= kRateBeyondAnyCount) {
        return 0;
    }
    const uint64_t divisor = static_cast<uint64_t>(rate);
    const uint64_t wholeSeconds = byteCount / divisor;
    if (wholeSeconds >= kMaxDelaySeconds) {
        return kMaxDelayMilliseconds;
    }
    return static_cast<uint32_t>(static_cast<float>(wholeSeconds) * kMillisecondsPerSecond);
}

void InsertDelay(AC_ACCESSOR* pAccessor, uint64_t byteCount)
{
    g_sleep.load()(NW_DelayMilliseconds(pAccessor->fKBytePerSec, byteCount));
}

NW_SleepFunction NW_SetSleepFunction(NW_SleepFunction sleep)
{
    return g_sleep.exchange(sleep != nullptr ? sleep : SleepForReal);
}
