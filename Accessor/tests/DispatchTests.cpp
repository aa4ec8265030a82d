/*
 * Checks the dispatchers against a fake definition whose entries record their number in a shared
 * log and return a result chosen by the test. A table of dispatchers lets the fixture's tests run
 * the same check over each operation: direct calls, empty entries, dead accessors and network
 * mode. The log and the sleep function are global, so they are set before each fixture test, and
 * the sleep function is put back afterwards. The remaining tests cover the life of an accessor,
 * null arguments and the built-in definition.
 */
#include <gtest/gtest.h>

#include "Accessor/Accessor.h"
#include "NetworkAccessor/NetworkAccessor.h"
#include "PlatformAbstractionLayer/LogSink.h"
#include "tests/support/DispatcherTable.h"
#include "tests/support/FakeAccessor.h"

namespace {

using vordal::test::AllDispatchers;
using vordal::test::DispatcherCase;
using vordal::test::FakeLog;
using vordal::test::Family;

// A result no dispatcher makes up itself: seeing it proves the entry's
// result came back unchanged.
constexpr int kDistinctResult = AC_RESULT_IN_USE;

class Dispatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        FakeLog() = {};
        FakeLog().result = kDistinctResult;
        def_ = vordal::test::MakeFakeDefinition();
        // Replaces the waiting of network mode, so tests that switch it on run without delay. The
        // former function is kept for TearDown.
        previousSleep_ = NW_SetSleepFunction([](uint32_t) {});
    }
    void TearDown() override
    {
        for (AC_ACCESSOR* accessor : made_) {
            AC_DisposeAccessor(accessor);
        }
        NW_SetSleepFunction(previousSleep_);
    }
    // Creates an accessor that TearDown disposes of. The check is an EXPECT because a fatal ASSERT
    // cannot be used in a function that returns a value.
    AC_ACCESSOR* Make(const AC_ACCESSOR_DEF& def)
    {
        AC_ACCESSOR* accessor = nullptr;
        EXPECT_EQ(AC_CreateAccessor(&def, &accessor), AC_RESULT_SUCCESS);
        made_.push_back(accessor);
        return accessor;
    }
    // CanAccess answers an int of its own: the entry's answer or 0.
    static int Refused(const DispatcherCase& c) { return c.entry == 6 ? 0 : AC_RESULT_INVALID_PARAM; }
    static int Unsupported(const DispatcherCase& c) { return c.entry == 6 ? 0 : AC_RESULT_UNSUPPORTED_OPERATION; }

    AC_ACCESSOR_DEF def_{};
    std::vector<AC_ACCESSOR*> made_;
    NW_SleepFunction previousSleep_ = nullptr;
};

TEST_F(Dispatch, EachDispatcherCallsItsOwnEntryAndReturnsItsResult)
{
    AC_ACCESSOR* accessor = Make(def_);
    for (const DispatcherCase& c : AllDispatchers()) {
        FakeLog().calls.clear();
        EXPECT_EQ(c.call(accessor), kDistinctResult) << c.name;
        // Comparing the whole list shows two things at once: the right entry ran, and nothing else
        // ran with it.
        EXPECT_EQ(FakeLog().calls, std::vector<int>{c.entry}) << c.name;
    }
}

TEST_F(Dispatch, AnEmptyEntryIsUnsupportedInBothModes)
{
    for (const DispatcherCase& c : AllDispatchers()) {
        AC_ACCESSOR_DEF def = def_;
        vordal::test::ClearEntry(def, c.entry);
        for (const bool network : {false, true}) {
            // A new accessor is needed for each case, because it holds a copy of the definition
            // and would not notice an entry cleared later.
            AC_ACCESSOR* accessor = Make(def);
            accessor->bNetworkMode = network;
            FakeLog().calls.clear();
            EXPECT_EQ(c.call(accessor), Unsupported(c)) << c.name << " network " << network;
            EXPECT_TRUE(FakeLog().calls.empty()) << c.name;
        }
    }
}

TEST_F(Dispatch, AnAccessorThatIsNotLiveIsRefusedWithoutCalling)
{
    // Nothing is created after this disposal: a new accessor could be given the same address, and
    // the old pointer would then count as live again.
    AC_ACCESSOR* disposed = nullptr;
    ASSERT_EQ(AC_CreateAccessor(&def_, &disposed), AC_RESULT_SUCCESS);
    ASSERT_EQ(AC_DisposeAccessor(disposed), AC_RESULT_SUCCESS);
    // Has every entry filled, so a refusal can only come from its absence from the registry.
    AC_ACCESSOR neverCreated;
    neverCreated.def = def_;
    for (AC_ACCESSOR* accessor : {disposed, &neverCreated, static_cast<AC_ACCESSOR*>(nullptr)}) {
        for (const DispatcherCase& c : AllDispatchers()) {
            FakeLog().calls.clear();
            EXPECT_EQ(c.call(accessor), Refused(c)) << c.name;
            EXPECT_TRUE(FakeLog().calls.empty()) << c.name;
        }
    }
}

TEST_F(Dispatch, NetworkModeWrapsReadsAndRefusesWrites)
{
    // Static because the sleep function is a plain function pointer, which a lambda with captures
    // cannot become.
    static std::vector<uint32_t> sleeps;
    sleeps.clear();
    NW_SetSleepFunction([](uint32_t ms) { sleeps.push_back(ms); });
    AC_ACCESSOR* accessor = Make(def_);
    accessor->bNetworkMode = true;
    for (const DispatcherCase& c : AllDispatchers()) {
        FakeLog().calls.clear();
        sleeps.clear();
        const int result = c.call(accessor);
        // A refused write must neither reach its entry nor wait for the link first.
        if (c.family == Family::Write) {
            EXPECT_EQ(result, AC_RESULT_UNSUPPORTED_OPERATION) << c.name;
            EXPECT_TRUE(FakeLog().calls.empty()) << c.name;
            EXPECT_TRUE(sleeps.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(result, kDistinctResult) << c.name;
        EXPECT_EQ(FakeLog().calls, std::vector<int>{c.entry}) << c.name;
        // Every read but connecting and disconnecting waits for the link.
        const bool delayed = c.entry != 2 && c.entry != 3;
        EXPECT_EQ(sleeps.size(), delayed ? 1u : 0u) << c.name;
    }
}

TEST_F(Dispatch, AreaPositionOfAnAccessorThatIsNotLiveIsLogged)
{
    static std::vector<std::wstring> messages;
    messages.clear();
    const auto previous = vordal::pal::SetLogObserver(
        [](int, const wchar_t* msg, const wchar_t*, long, int) { messages.push_back(msg); });
    // An EXPECT lets the test go on after a failure, so the former observer is always put back.
    EXPECT_EQ(AC_GetAreaPosition(nullptr, nullptr, nullptr), AC_RESULT_INVALID_PARAM);
    vordal::pal::SetLogObserver(previous);
    EXPECT_EQ(messages, std::vector<std::wstring>{L"Error - invalid param - pAccessor is NULL \n"});
}

TEST(AccessorLife, CreateCopiesTheDefinitionAndDisposeEndsIt)
{
    AC_ACCESSOR_DEF def = vordal::test::MakeFakeDefinition();
    AC_ACCESSOR* first = nullptr;
    AC_ACCESSOR* second = nullptr;
    ASSERT_EQ(AC_CreateAccessor(&def, &first), AC_RESULT_SUCCESS);
    ASSERT_EQ(AC_CreateAccessor(&def, &second), AC_RESULT_SUCCESS);
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->bNetworkMode);
    EXPECT_EQ(first->fKBytePerSec, 0.0f);

    // Later changes to the definition leave live accessors alone.
    def.pszName = L"CHANGED";
    def.pfnConnect = nullptr;
    EXPECT_STREQ(AC_GetName(first), L"FAKE");
    // This test has no fixture, so it clears what an earlier test left in the log, the distinct
    // result included.
    FakeLog() = {};
    EXPECT_EQ(AC_Connect(first), AC_RESULT_SUCCESS);

    EXPECT_EQ(AC_DisposeAccessor(first), AC_RESULT_SUCCESS);
    // The pointer is now only looked up, not followed; it is no longer listed, so nothing is
    // deleted twice.
    EXPECT_EQ(AC_DisposeAccessor(first), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(AC_GetName(first), nullptr);
    EXPECT_STREQ(AC_GetName(second), L"FAKE");
    EXPECT_EQ(AC_DisposeAccessor(second), AC_RESULT_SUCCESS);
}

TEST(AccessorLife, NullArgumentsAreRefused)
{
    AC_ACCESSOR_DEF def{};
    AC_ACCESSOR* accessor = nullptr;
    EXPECT_EQ(AC_CreateAccessor(nullptr, &accessor), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(AC_CreateAccessor(&def, nullptr), AC_RESULT_INVALID_PARAM);
    // A refused creation leaves the caller's pointer untouched.
    EXPECT_EQ(accessor, nullptr);
    EXPECT_EQ(AC_DisposeAccessor(nullptr), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(AC_GetName(nullptr), nullptr);
    EXPECT_EQ(AC_LoadDefaultNOXAccessor(nullptr), AC_RESULT_INVALID_PARAM);
}

TEST(BuiltInDefinition, NamedNoxWithEveryEntryFilled)
{
    AC_ACCESSOR_DEF def{};
    ASSERT_EQ(AC_LoadDefaultNOXAccessor(&def), AC_RESULT_SUCCESS);
    EXPECT_STREQ(def.pszName, L"NOX");
    // Entries are numbered by position from 1. The name is number 1, so the functions start at 2.
    // The definition began empty, so an entry the loader forgot would still be null.
    for (int entry = 2; entry <= AC_ACCESSOR_DEF_ENTRY_COUNT; ++entry) {
        EXPECT_NE(vordal::test::EntryOf(def, entry), nullptr) << "entry " << entry;
    }
}

}  // namespace
