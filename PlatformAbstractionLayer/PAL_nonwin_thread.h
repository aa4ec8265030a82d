#pragma once
// Windows thread, wait, clock and heap calls, emulated on Linux.
#include <pthread.h>
#include <stdint.h>

#include "CommonDefinitions/Export.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "PlatformAbstractionLayer/PAL_nonwin_file.h"
#include "PlatformAbstractionLayer/PAL_nonwin_handle.h"

// The infinite wait, the only time-out the waits accept.
constexpr DWORD INFINITE = 0xFFFFFFFF;
// The only flag HeapAlloc accepts: the block starts zeroed.
constexpr DWORD HEAP_ZERO_MEMORY = 0x00000008;

typedef pthread_mutex_t CRITICAL_SECTION;
typedef pthread_mutex_t* LPCRITICAL_SECTION;

typedef union _LARGE_INTEGER {
    struct {
        DWORD LowPart;
        LONG HighPart;
    };
    struct {
        DWORD LowPart;
        LONG HighPart;
    } u;
    LONGLONG QuadPart;
} LARGE_INTEGER;

// Pauses the calling thread for the whole time, also when a signal arrives.
void Sleep(DWORD millisec);

// Lock and unlock a (recursive) mutex; a failure is logged with its error
// number and raises an assertion.
void EnterCriticalSection(LPCRITICAL_SECTION lpCriticalSection);
void LeaveCriticalSection(LPCRITICAL_SECTION lpCriticalSection);

// Starts a joinable thread running lpStartAddress(lpParameter). Attributes,
// stack size, flags and the thread-id out-pointer must be null or 0.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES lpThreadAttributes, SIZE_T dwStackSize,
                    LPTHREAD_START_ROUTINE lpStartAddress, LPVOID lpParameter, DWORD dwCreationFlags,
                    LPDWORD lpThreadId);
// Joins a thread of CreateThread (INFINITE only), then pauses 5 seconds.
// 0 when joined, 3 (ESRCH) when there is no such thread. A thread may be
// waited for once, and never by itself.
DWORD WaitForSingleObject(HANDLE hHandle, DWORD dwMilliseconds);
// Joins every thread in order; the result is that of the last join.
DWORD WaitForMultipleObjects(DWORD nCount, const HANDLE* lpHandles, BOOL bWaitAll, DWORD dwMilliseconds);

DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();

// Milliseconds of the monotonic clock, reduced modulo 4294967295.
DWORD GetTickCount();
// The performance counter counts nanoseconds of the monotonic clock.
BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency);
BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount);
// Counter ticks per millisecond; never 0.
uint64_t GetTicksPerMillisecond();
extern "C" VORDAL_EXPORT uint64_t TicksPerMillisecond;

// A minimal heap: the handle is only a token; blocks are independent and
// each is freed with HeapFree.
HANDLE HeapCreate(int flOptions, int dwInitialSize, int dwMaximumSize);
// HEAP_ZERO_MEMORY only (anything else: internal error report, null).
LPVOID HeapAlloc(HANDLE h, DWORD d, SIZE_T size);
BOOL HeapFree(HANDLE h, DWORD d, LPVOID buffer);
BOOL HeapDestroy(HANDLE h);
