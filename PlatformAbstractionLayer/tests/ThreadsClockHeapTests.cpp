/*
 * Exercises the Windows-style sleep, thread, lock, clock and heap calls. The wait tests swap the
 * pause function for a recorder through a scoped object, so a pause is checked as a value in a
 * shared list and costs no time. The sleep and clock tests do spend real time and mostly check
 * lower bounds, as a busy machine can only make them longer. Unsupported thread arguments are
 * expected as a thrown const char*, refused heap calls as null or FALSE.
 */
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "CommonUtil/ThreadSafe.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "PlatformAbstractionLayer/ThreadWaits.h"
#include "tests/support/LogCapture.h"

using vordal::test::LogCapture;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

// Records the pauses of the waits instead of sleeping them.
std::vector<DWORD> g_pauses;
void RecordPause(DWORD millisec) { g_pauses.push_back(millisec); }

// Installs the recorder for a scope and puts the earlier function back at its end. The list is
// cleared on entry, so pauses of an earlier test don't count. It has no lock: while this is in
// place, waits must not run in several threads at once.
class RecordedWaitPause {
public:
    RecordedWaitPause() : previous_(vordal::pal::SetWaitPause(&RecordPause)) { g_pauses.clear(); }
    ~RecordedWaitPause() { vordal::pal::SetWaitPause(previous_); }
    RecordedWaitPause(const RecordedWaitPause&) = delete;
    RecordedWaitPause& operator=(const RecordedWaitPause&) = delete;

private:
    vordal::pal::PauseFunction previous_;
};

// Adds instead of setting, so the same routine can show that one thread ran or count several.
void* SetFlag(void* flag)
{
    static_cast<std::atomic<int>*>(flag)->fetch_add(1);
    return nullptr;
}

// The cast cuts off fractions: 99.9 ms reads as 99, so a pause that is slightly short cannot pass
// a check for 100.
long ElapsedMs(Clock::time_point start)
{
    return static_cast<long>(std::chrono::duration_cast<milliseconds>(Clock::now() - start).count());
}

// An empty handler is needed: the default action of SIGUSR1 would end the process, and an ignored
// signal would not interrupt the sleep.
void IgnoreSignal(int) {}

}  // namespace

TEST(Sleep, PausesForTheWholeTime)
{
    auto start = Clock::now();
    Sleep(0);
    EXPECT_LT(ElapsedMs(start), 50);
    start = Clock::now();
    Sleep(100);
    EXPECT_GE(ElapsedMs(start), 100);
}

// A signal cuts the system's pause short; the rest is slept after it.
TEST(Sleep, ASignalDoesNotShortenThePause)
{
    struct sigaction action {};
    struct sigaction previous {};
    action.sa_handler = &IgnoreSignal;  // no SA_RESTART: the pause is interrupted
    ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
    // Taken outside the lambda, where pthread_self would name the signalling thread instead.
    const pthread_t sleeper = pthread_self();
    std::thread signaller([sleeper] {
        std::this_thread::sleep_for(milliseconds(30));
        pthread_kill(sleeper, SIGUSR1);
    });
    const auto start = Clock::now();
    Sleep(150);
    const long elapsed = ElapsedMs(start);
    // Joined before the old action is restored; a late signal would otherwise meet that action. If
    // the sleep ended at the signal, elapsed would be near 30 instead of at least 150.
    signaller.join();
    sigaction(SIGUSR1, &previous, nullptr);
    EXPECT_GE(elapsed, 150);
}

TEST(Threads, WaitJoinsTheThreadThenPauses)
{
    const RecordedWaitPause pause;
    std::atomic<int> flag{0};
    HANDLE const thread = CreateThread(nullptr, 0, &SetFlag, &flag, 0, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), 0u);
    EXPECT_EQ(flag.load(), 1);
    // One entry of 5000 ms, which would hold the test up for five seconds without the recorder.
    EXPECT_EQ(g_pauses, std::vector<DWORD>{5000});
}

TEST(Threads, WaitForManyJoinsAllInOrderWithoutPauses)
{
    const RecordedWaitPause pause;
    std::atomic<int> count{0};
    std::vector<HANDLE> threads;
    for (int i = 0; i < 3; ++i) {
        threads.push_back(CreateThread(nullptr, 0, &SetFlag, &count, 0, nullptr));
    }
    EXPECT_EQ(WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, INFINITE), 0u);
    EXPECT_EQ(count.load(), 3);
    EXPECT_TRUE(g_pauses.empty());
}

TEST(Threads, UnsupportedArgumentsAreAssertions)
{
    std::atomic<int> flag{0};
    DWORD id = 0;
    SECURITY_ATTRIBUTES attributes{};
    // Each of the four calls departs from the accepted form in one argument: attributes, stack
    // size, creation flags, thread id. The counter must still be 0 after them.
    EXPECT_THROW(CreateThread(&attributes, 0, &SetFlag, &flag, 0, nullptr), const char*);
    EXPECT_THROW(CreateThread(nullptr, 4096, &SetFlag, &flag, 0, nullptr), const char*);
    EXPECT_THROW(CreateThread(nullptr, 0, &SetFlag, &flag, 1, nullptr), const char*);
    EXPECT_THROW(CreateThread(nullptr, 0, &SetFlag, &flag, 0, &id), const char*);
    EXPECT_EQ(flag.load(), 0);

    const RecordedWaitPause pause;
    HANDLE const thread = CreateThread(nullptr, 0, &SetFlag, &flag, 0, nullptr);
    // A finite timeout is refused before the thread is joined, so the handle is still valid and
    // the next wait has to join it.
    EXPECT_THROW(WaitForSingleObject(thread, 1000), const char*);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), 0u);
}

// Waiting for oneself can never succeed: it is refused instead of retried.
TEST(Threads, AThreadWaitingForItselfRaisesAnAssertion)
{
    const RecordedWaitPause pause;
    std::atomic<bool> raised{false};
    // The exception is caught inside the thread, because one that leaves a thread's function ends
    // the process. The outcome travels out through the atomic.
    std::thread waiter([&raised] {
        try {
            WaitForSingleObject(reinterpret_cast<HANDLE>(pthread_self()), INFINITE);
        } catch (const char*) {
            raised = true;
        }
    });
    waiter.join();
    EXPECT_TRUE(raised.load());
}

TEST(CriticalSection, UnlockByAThreadThatDoesNotHoldItIsAnAssertion)
{
    CMyMutex mutex;
    const LogCapture log;
    EXPECT_THROW(LeaveCriticalSection(&mutex._critSection), const char*);
    // The number and text of EPERM come from the platform, so the expected message is put together
    // here.
    const std::wstring expected =
        L"ERROR: LeaveCriticalSection Failed!!! ERRNO=" + std::to_wstring(EPERM) + L" Error=" +
        Utf8ToUtf16(strerror(EPERM));
    EXPECT_TRUE(log.Contains(expected));

    // The same thread enters twice and must leave twice. This also shows that the refused unlock
    // left the lock usable.
    EnterCriticalSection(&mutex._critSection);
    EnterCriticalSection(&mutex._critSection);
    LeaveCriticalSection(&mutex._critSection);
    LeaveCriticalSection(&mutex._critSection);
}

TEST(Clock, PerformanceCounterCountsNanoseconds)
{
    LARGE_INTEGER frequency{};
    ASSERT_EQ(QueryPerformanceFrequency(&frequency), TRUE);
    EXPECT_EQ(frequency.QuadPart, 1000000000);
    EXPECT_EQ(GetTicksPerMillisecond(), 1000000u);
    EXPECT_EQ(TicksPerMillisecond, 1000000u);

    LARGE_INTEGER before{};
    LARGE_INTEGER after{};
    ASSERT_EQ(QueryPerformanceCounter(&before), TRUE);
    Sleep(20);
    ASSERT_EQ(QueryPerformanceCounter(&after), TRUE);
    // 20 ms at 1000000 ticks each make at least 20000000 ticks.
    EXPECT_GE(after.QuadPart - before.QuadPart, 20 * static_cast<LONGLONG>(TicksPerMillisecond));

    EXPECT_EQ(QueryPerformanceFrequency(nullptr), FALSE);
    EXPECT_EQ(QueryPerformanceCounter(nullptr), FALSE);
}

TEST(Clock, TickCountGrowsInMillisecondsAndWrapsAtAllBitsSet)
{
    const DWORD before = GetTickCount();
    Sleep(20);
    const DWORD elapsed = GetTickCount() - before;
    EXPECT_GE(elapsed, 20u);
    EXPECT_LT(elapsed, 5000u);

    using vordal::pal::TickCountFromMilliseconds;
    EXPECT_EQ(TickCountFromMilliseconds(12345), 12345u);
    // The highest value is kept, and the one after it gives 1, not 0: 4294967296 - 4294967295 = 1.
    // A plain cast to 32 bits would give 0 there, and 3 instead of 5 in the last case.
    EXPECT_EQ(TickCountFromMilliseconds(4294967295ull), 4294967295u);
    EXPECT_EQ(TickCountFromMilliseconds(4294967296ull), 1u);
    EXPECT_EQ(TickCountFromMilliseconds(2 * 4294967295ull + 5), 5u);
}

TEST(Heap, ZeroFlagGivesZeroedBlocks)
{
    HANDLE const heap = HeapCreate(0, 0, 0);
    ASSERT_NE(heap, nullptr);
    constexpr SIZE_T kSize = 4096;
    auto* const block = static_cast<unsigned char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, kSize));
    ASSERT_NE(block, nullptr);
    for (SIZE_T i = 0; i < kSize; ++i) {
        ASSERT_EQ(block[i], 0) << "byte " << i;
    }
    EXPECT_EQ(HeapFree(heap, 0, block), TRUE);
    EXPECT_EQ(HeapDestroy(heap), TRUE);
}

TEST(Heap, UnsupportedFlagsAndNullHeaps)
{
    HANDLE const heap = HeapCreate(0, 0, 0);
    // A valid heap is not enough: without the zero flag the request is refused with null.
    EXPECT_EQ(HeapAlloc(heap, 0, 16), nullptr);
    EXPECT_EQ(HeapAlloc(nullptr, HEAP_ZERO_MEMORY, 16), nullptr);
    EXPECT_EQ(HeapFree(nullptr, 0, nullptr), FALSE);
    EXPECT_EQ(HeapDestroy(nullptr), FALSE);
    EXPECT_EQ(HeapDestroy(heap), TRUE);
}
