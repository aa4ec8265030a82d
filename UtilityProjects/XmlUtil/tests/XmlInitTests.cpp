#include <gtest/gtest.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <cstdlib>
#include <thread>
#include <vector>

#include "UtilityProjects/XmlUtil/XmlUtil.h"

namespace {

constexpr int kThreads = 8;

// Runs in a child process: starts Xerces from many threads at once, then
// stops it once. Had it been started more than once, Xerces would still be
// running after the single stop.
[[noreturn]] void StartFromManyThreadsThenStopOnce()
{
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([] { InitXmlPlatformUtilsIfNeeded(); });
    }
    for (auto& t : threads) {
        t.join();
    }
    const bool started = g_XercesInitFlag && xercesc::XMLPlatformUtils::fgMemoryManager != nullptr;
    TerminateXmlPlatformUtilsIfNeeded();
    const bool stopped = !g_XercesInitFlag && xercesc::XMLPlatformUtils::fgMemoryManager == nullptr;
    InitXmlPlatformUtilsIfNeeded();  // and it starts again after a stop
    const bool restarted = g_XercesInitFlag && xercesc::XMLPlatformUtils::fgMemoryManager != nullptr;
    std::exit(started && stopped && restarted ? 0 : 1);
}

TEST(XmlInitDeathTest, StartsTheParserLibraryOnceAcrossThreads)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(StartFromManyThreadsThenStopOnce(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
