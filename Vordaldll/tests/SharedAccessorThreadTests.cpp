// Hosts on several threads obtaining, using and releasing accessors of the
// same registered definitions through GetAccessor, which checks the file
// and asks the definition whether it can read it.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "CommonUtil/CMN_CGlobalContainer.h"
#include "NetworkAccessor/NetworkAccessor.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "Vordaldll/Vordal.h"
#include "tests/support/FakeRegistration.h"
#include "tests/support/TempDir.h"

// Defined elsewhere and declared here so the test can read their sizes at the end, when no handle
// may be left in either.
extern CMN_CGlobalContainerVector<void*> g_VORDAAccessorHandleGCVect;
extern CMN_CGlobalContainerVector<void*> g_ActiveAccessorGCVect;

namespace {

using vordal::test::FakeRegistration;
using vordal::test::TempDir;
using vordal::test::WriteFile;

constexpr int kThreads = 6;
constexpr int kRounds = 100;

// Calls of the shared definitions, counted from every thread.
std::atomic<int> g_connects{0};
std::atomic<int> g_canAccess{0};

// The lambdas capture nothing, which lets them convert to plain function pointers. Both
// registrations therefore add to the same two counters, which are atomic because all threads reach
// them.
AC_ACCESSOR_DEF CountingDefinition()
{
    AC_ACCESSOR_DEF def{};
    def.pfnCanAccess = [](const wchar_t*) -> int {
        ++g_canAccess;
        return 1;
    };
    def.pfnConnect = []() {
        ++g_connects;
        return AC_RESULT_SUCCESS;
    };
    def.pfnGetNumberOfGroup = [](AC_HFILE, int32_t* n) {
        *n = 2;
        return AC_RESULT_SUCCESS;
    };
    return def;
}

class SharedAccessorThreads : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_connects = 0;
        g_canAccess = 0;
        previousSleep_ = NW_SetSleepFunction([](uint32_t) {});
        WriteFile(dir_ / "a.first", "a");
        WriteFile(dir_ / "b.second", "b");
    }
    void TearDown() override
    {
        // Terminate runs while the empty sleep function is still installed and before the members
        // are destroyed, so both registrations and their files still exist at that point.
        Terminate();
        NW_SetSleepFunction(previousSleep_);
    }

    TempDir dir_;
    FakeRegistration first_{L"FIRST", CountingDefinition()};
    FakeRegistration second_{L"SECOND", CountingDefinition()};
    NW_SleepFunction previousSleep_ = nullptr;
};

TEST_F(SharedAccessorThreads, GetUseAndReleaseOnSharedDefinitions)
{
    const std::wstring files[] = {Utf8ToUtf16((dir_ / "a.first").string()),
                                  Utf8ToUtf16((dir_ / "b.second").string())};
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it. Everything else is captured
        // by reference and stays alive until the joins below.
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                // Neighbouring threads start on different files and each thread alternates: thread
                // 0 takes a.first in round 0, thread 1 takes b.second, and in round 1 they swap.
                const std::wstring& file = files[(t + round) % 2];
                VORDA_HANDLE handle = nullptr;
                // Every third handle goes through the network wrapper.
                const int got = round % 3 == 0 ? GetNetworkAccessor(file.c_str(), &handle)
                                               : GetAccessor(file.c_str(), &handle);
                int32_t groups = 0;
                // The chain stops at the first step that fails, so a handle is used only after it
                // was obtained and a round adds at most one failure.
                if (got != VORDA_RESULT_SUCCESS || Connect(handle) != 0 ||
                    GetNumOfGroups(handle, nullptr, &groups) != 0 || groups != 2 ||
                    ReleaseAccessor(&handle) != VORDA_RESULT_SUCCESS) {
                    ++failures;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    // Six threads of 100 rounds make 600 handles, and each must ask pfnCanAccess exactly once,
    // whether it came directly or through the network wrapper.
    EXPECT_EQ(g_canAccess.load(), kThreads * kRounds);
    EXPECT_EQ(g_connects.load(), kThreads * kRounds);
    EXPECT_EQ(g_VORDAAccessorHandleGCVect.Size(), 0u);
    EXPECT_EQ(g_ActiveAccessorGCVect.Size(), 0u);
}

}  // namespace
