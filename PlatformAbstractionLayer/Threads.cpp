/*
 * Maps Windows-style thread, lock and sleep calls onto POSIX ones. CreateThread stores the
 * pthread_t itself in the returned HANDLE, so there is no separate object to free, and ThreadOf
 * casts it back. The wait calls join the thread, which also releases it, so a handle must not be
 * waited for again after a successful wait. The pthread calls return their error instead of
 * setting errno, which is why rc is what gets tested and logged.
 */
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>

#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/PAL_nonwin_thread.h"
#include "PlatformAbstractionLayer/ThreadWaits.h"

namespace {

constexpr DWORD kMillisecPerSecond = 1000;
constexpr long kNanosecPerMillisec = 1000000;
// The pause after each join of WaitForSingleObject.
constexpr DWORD kJoinPauseMillisec = 5000;

static_assert(sizeof(pthread_t) <= sizeof(HANDLE), "a thread identifier must fit a handle");

// Atomic, so a swap through SetWaitPause while another thread is waiting is not a data race.
std::atomic<vordal::pal::PauseFunction> g_waitPause{&Sleep};

pthread_t ThreadOf(HANDLE handle) { return reinterpret_cast<pthread_t>(handle); }

// Join errors other than ESRCH (a thread waiting for itself, a thread that
// is not joinable) never clear, so retrying them would hang for ever.
void RequireSettledJoin(int rc)
{
    if (rc != 0 && rc != ESRCH) {
        VLOG("Cannot join the thread: error %d (%s)", rc, strerror(rc));
        VORDAL_ASSERT_FAIL();
    }
}

}  // namespace

namespace vordal::pal {

// Null puts Sleep back, so the stored pointer is never null and WaitForSingleObject can call it
// unchecked.
PauseFunction SetWaitPause(PauseFunction pause) { return g_waitPause.exchange(pause != nullptr ? pause : &Sleep); }

}  // namespace vordal::pal

void Sleep(DWORD millisec)
{
    // 2500 ms becomes 2 s and 500 * 1000000 ns. The remainder is at most 999, which keeps the
    // nanoseconds below the full second that nanosleep would reject.
    timespec remaining{static_cast<time_t>(millisec / kMillisecPerSecond),
                       static_cast<long>(millisec % kMillisecPerSecond) * kNanosecPerMillisec};
    // A signal cuts the pause short; the rest of it is slept after it.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}

void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    const int rc = pthread_mutex_lock(lpCriticalSection);
    if (rc != 0) {
        VLOG("ERROR: EnterCriticalSection Failed!!! ERRNO=%d Error=%s", rc, strerror(rc));
        VORDAL_ASSERT_FAIL();
    }
}

void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection)
{
    const int rc = pthread_mutex_unlock(lpCriticalSection);
    if (rc != 0) {
        VLOG("ERROR: LeaveCriticalSection Failed!!! ERRNO=%d Error=%s", rc, strerror(rc));
        VORDAL_ASSERT_FAIL();
    }
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                    LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter, DWORD dwCreationFlags,
                    LPDWORD lpThreadId)
{
    VORDAL_ASSERT(lpThreadAttributes == nullptr);
    VORDAL_ASSERT(dwStackSize == 0);
    VORDAL_ASSERT(dwCreationFlags == 0);
    VORDAL_ASSERT(lpThreadId == nullptr);
    pthread_t thread{};
    // Default attributes make the thread joinable, which both wait calls depend on.
    if (lpStartAddress == nullptr || pthread_create(&thread, nullptr, lpStartAddress, lpParameter) != 0) {
        VORDAL_ASSERT_FAIL();
    }
    return reinterpret_cast<HANDLE>(thread);
}

DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds)
{
    VORDAL_ASSERT(dwMilliseconds == INFINITE);
    const int rc = pthread_join(ThreadOf(hHandle), nullptr);
    // The pause runs whatever the join returned. ESRCH then passes RequireSettledJoin and reaches
    // the caller as a non-zero result.
    g_waitPause.load()(kJoinPauseMillisec);
    RequireSettledJoin(rc);
    return static_cast<DWORD>(rc);
}

DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL /*bWaitAll*/, DWORD /*dwMilliseconds*/)
{
    VORDAL_ASSERT(nCount == 0 || lpHandles != nullptr);
    int rc = 0;
    for (DWORD i = 0; i < nCount; ++i) {
        // The joins block one after another in array order, so the whole wait lasts about as long
        // as the slowest thread.
        rc = pthread_join(ThreadOf(lpHandles[i]), nullptr);
    }
    RequireSettledJoin(rc);
    return static_cast<DWORD>(rc);
}

DWORD GetCurrentThreadId() { return static_cast<DWORD>(pthread_self()); }

DWORD GetCurrentProcessId() { return static_cast<DWORD>(getpid()); }
