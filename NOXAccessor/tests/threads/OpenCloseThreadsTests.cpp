// Host threads opening and closing files while another validates handles
// that were already released: every open registers exactly once and every
// close removes exactly that registration.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/tests/AccessorTestSupport.h"
#include "tests/support/NoxImageSetBuilder.h"
#include "tests/support/TempDir.h"

namespace {

using vordal::test::TempDir;
using vordal::test::Wide;

// Per host thread, so the two hosts together close 2 * 40 = 80 files.
constexpr int kRounds = 40;

// How often handle is registered right now.
size_t Registrations(AC_HFILE handle)
{
    // The lock covers the whole count, since other threads add and remove entries of this global
    // vector meanwhile.
    CLock lock(g_HfileHandleRegGCVect.mutex);
    return static_cast<size_t>(
        std::count(g_HfileHandleRegGCVect.m_vector.begin(), g_HfileHandleRegGCVect.m_vector.end(), handle));
}

TEST(NoxThreads, OpenAndCloseWhileReleasedHandlesAreValidated)
{
    TempDir dir;
    vordal::test::NoxImageSetSpec spec;
    spec.axes = {{"TIMELAPSE", 4}};
    spec.framesPerUnit = {2, 2};
    vordal::test::WriteImageSet(dir / "a.nox", spec);
    vordal::test::WriteImageSet(dir / "b.nox", spec);
    ASSERT_EQ(_AC_Connect(), AC_RESULT_SUCCESS);
    // The registry is global, so the test compares with its size at the start and does not assume
    // that it was empty.
    const size_t before = g_HfileHandleRegGCVect.Size();

    // Guards the released list, which both hosts append to and the validator copies; the two flags
    // below are atomic and need no lock.
    std::mutex releasedMutex;
    std::vector<AC_HFILE> released;
    std::atomic<int> failures{0};
    std::atomic<bool> done{false};

    const auto host = [&](const std::wstring& path) {
        for (int round = 0; round < kRounds; ++round) {
            AC_HFILE file = nullptr;
            // The checks run in order: the open succeeds, the lookup gives back the same handle,
            // and it is registered once. A failure skips the append below too, so the final count
            // of released handles falls short as well.
            if (_AC_Open(path.c_str(), AC_OM_READ, &file) != AC_RESULT_SUCCESS ||
                NOX_AC_GetFileInfoFromHandle(file) != file || Registrations(file) != 1) {
                ++failures;
                continue;
            }
            // One registration is still allowed after the close: the other host may have been
            // given the same address for a new open before the count is taken.
            if (_AC_Close(file) != AC_RESULT_SUCCESS || Registrations(file) > 1) {
                ++failures;
            }
            std::lock_guard<std::mutex> lock(releasedMutex);
            released.push_back(file);
        }
    };
    std::thread validator([&] {
        while (!done) {
            std::vector<AC_HFILE> stale;
            {
                std::lock_guard<std::mutex> lock(releasedMutex);
                // Copied under the lock and checked outside it, so the hosts can go on appending
                // while the validator walks its list.
                stale = released;
            }
            for (AC_HFILE handle : stale) {
                // A released address may come back for a new open; it is
                // then registered once, never twice.
                if (Registrations(handle) > 1) {
                    ++failures;
                }
                // The result is ignored because either answer can be right, depending on whether
                // the address is in use again. The call is there to run the lookup against
                // concurrent opens and closes.
                NOX_AC_GetFileInfoFromHandle(handle);
            }
            std::this_thread::yield();
        }
    });
    std::thread first(host, Wide(dir / "a.nox"));
    std::thread second(host, Wide(dir / "b.nox"));
    first.join();
    second.join();
    // Set only after both hosts have ended, so validation covers their whole run; without it the
    // validator's loop would not end and its join would hang.
    done = true;
    validator.join();

    EXPECT_EQ(failures, 0);
    // Read without the mutex, as all three threads have been joined.
    EXPECT_EQ(released.size(), 2u * kRounds);
    EXPECT_EQ(g_HfileHandleRegGCVect.Size(), before);
    EXPECT_EQ(_AC_Disconnect(), AC_RESULT_SUCCESS);
}

}  // namespace
