// The plug-in's copy of the shared code, linked as the plug-in twin beside
// the shared core library: its assertions write the core library's ErrMsg,
// under the core library's lock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "CommonUtil/Logging.h"
#include "tests/support/LogCapture.h"

namespace {

using ::testing::StartsWith;
using vordal::test::LogCapture;

// Follows one assertion to the three places where its text must agree: the thrown pointer, ErrMsg
// and the log.
TEST(PluginSharedCode, AssertionIsLoggedByThePluginAndStoredInTheCoresErrMsg)
{
    LogCapture capture;
    int line = 0;
    try {
        // The assertion must stay on the very next line, or the expected number is wrong.
        line = __LINE__ + 1;
        VORDAL_ASSERT_FAIL();
    } catch (const char* thrown) {
        const std::string expected = "Assertion failed: file SharedCodeTests.cpp, line " + std::to_string(line);
        EXPECT_EQ(std::string(thrown), expected);
        std::lock_guard<std::mutex> hold(g_ErrMsgMutex);
        EXPECT_EQ(ErrMsg, expected);
    }
    EXPECT_TRUE(capture.Contains(L"Assertion failed: file SharedCodeTests.cpp, line " + std::to_wstring(line)));
}

TEST(PluginSharedCode, AssertionWaitsForTheSharedLock)
{
    {
        std::lock_guard<std::mutex> hold(g_ErrMsgMutex);
        ErrMsg = "before";
    }
    std::atomic<bool> done{false};
    std::thread writer;
    {
        std::lock_guard<std::mutex> hold(g_ErrMsgMutex);
        // Started while this thread holds the lock, so the writer cannot store its message yet.
        writer = std::thread([&done] {
            try {
                // Caught inside the thread, since an exception leaving it would end the process.
                BreakOrThrow("from the plug-in");
            } catch (const char*) {
            }
            done = true;
        });
        // Gives the writer time to reach the lock; a write that ignored it would show in the
        // checks below.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_FALSE(done);
        EXPECT_EQ(ErrMsg, "before");
    }
    // Joined only after the lock is released; joining inside the block would wait forever.
    writer.join();
    std::lock_guard<std::mutex> hold(g_ErrMsgMutex);
    EXPECT_EQ(ErrMsg, "from the plug-in");
}

}  // namespace
