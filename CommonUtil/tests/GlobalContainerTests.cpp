/*
 * Tests the global map and vector containers together with the recursive mutex and scope lock used
 * with them. The map tests run once for each of the two map types, so both must behave alike.
 * Pointers made from small integers serve as values; they are compared but never dereferenced.
 * Lock state is observed from a second thread, because the owner of a recursive mutex could take
 * it again and would learn nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <thread>
#include <vector>

#include "CommonUtil/CMN_CGlobalContainer.h"
#include "CommonUtil/ThreadSafe.h"
#include "tests/support/LogCapture.h"

namespace {

void* Ptr(uintptr_t n) { return reinterpret_cast<void*>(n); }

// True when another thread can take the mutex right now.
bool FreeForOtherThreads(CMyMutex& mutex)
{
    bool free = false;
    // trylock returns at once instead of waiting, so the join cannot hang while the caller holds
    // the mutex. A lock it does get is given back by the same thread.
    std::thread probe([&] {
        if (pthread_mutex_trylock(&mutex._critSection) == 0) {
            free = true;
            pthread_mutex_unlock(&mutex._critSection);
        }
    });
    // Only after the join is it certain that the probe has finished with free.
    probe.join();
    return free;
}

template <typename Map>
class GlobalMap : public testing::Test {
protected:
    // gtest builds a new fixture for each test, so the map starts out empty.
    Map map;
};
using MapTypes = testing::Types<CMN_CGlobalContainerMap<std::wstring, void*>,
                                CMN_CGlobalContainerUMap<std::wstring, void*>>;
// Gives the two type instances readable names in place of the indexes gtest would use.
class MapTypeNames {
public:
    template <typename T>
    static std::string GetName(int)
    {
        return std::is_same_v<T, CMN_CGlobalContainerMap<std::wstring, void*>> ? "Map" : "UMap";
    }
};
TYPED_TEST_SUITE(GlobalMap, MapTypes, MapTypeNames);

}  // namespace

TYPED_TEST(GlobalMap, InsertReplacesTheValueOfAKey)
{
    // this-> is needed because map is a member of a base class that depends on the type parameter.
    EXPECT_TRUE(this->map.Insert(L"NOX", Ptr(1)));
    EXPECT_TRUE(this->map.Insert(L"NOX", Ptr(2)));
    EXPECT_EQ(this->map.Size(), 1u);
    EXPECT_EQ(this->map.GetAt(L"NOX"), Ptr(2));
}

// Reading can change the map: the first GetAt of L"ZYG" returns null but leaves an entry, which
// Search then finds. Use Search to ask whether a key exists without adding it.
TYPED_TEST(GlobalMap, GetAtOfAnAbsentKeyAddsADefaultEntry)
{
    EXPECT_FALSE(this->map.Search(L"ZYG"));
    EXPECT_EQ(this->map.GetAt(L"ZYG"), nullptr);
    EXPECT_EQ(this->map.Size(), 1u);
    EXPECT_TRUE(this->map.Search(L"ZYG"));
}

// Keys that differ only in case are separate entries. Erasing an absent key returns false and
// leaves the size alone.
TYPED_TEST(GlobalMap, EraseAndCaseSensitiveKeys)
{
    this->map.Insert(L"nox", Ptr(1));
    this->map.Insert(L"NOX", Ptr(2));
    EXPECT_EQ(this->map.Size(), 2u);
    EXPECT_FALSE(this->map.Erase(L"Nox"));
    EXPECT_EQ(this->map.Size(), 2u);
    EXPECT_TRUE(this->map.Erase(L"nox"));
    EXPECT_FALSE(this->map.Search(L"nox"));
    EXPECT_EQ(this->map.GetAt(L"NOX"), Ptr(2));
    EXPECT_TRUE(this->map.Clear());
    EXPECT_TRUE(this->map.Empty());
}

// Swap leaves a filled map as it is, and an emptied map must still accept entries afterwards.
TYPED_TEST(GlobalMap, SwapReleasesOnlyAnEmptyMap)
{
    this->map.Insert(L"A", Ptr(1));
    this->map.Swap();
    EXPECT_EQ(this->map.Size(), 1u);
    EXPECT_EQ(this->map.GetAt(L"A"), Ptr(1));
    this->map.Clear();
    this->map.Swap();
    EXPECT_TRUE(this->map.Empty());
    this->map.Insert(L"B", Ptr(2));
    EXPECT_EQ(this->map.GetAt(L"B"), Ptr(2));
}

// The index follows ascending keys, not the order of insertion. A negative index gives the first
// entry, and an index equal to the size gives end().
TYPED_TEST(GlobalMap, ReturnitrStepsInKeyOrder)
{
    this->map.Insert(L"c", Ptr(3));
    this->map.Insert(L"a", Ptr(1));
    this->map.Insert(L"b", Ptr(2));
    const std::pair<int, const wchar_t*> cases[] = {{-5, L"a"}, {0, L"a"}, {1, L"b"}, {2, L"c"}};
    for (const auto& [i, key] : cases) {
        EXPECT_EQ(this->map.returnitr(i)->first, key) << i;
    }
    EXPECT_EQ(this->map.returnitr(3), this->map.m_map.end());
}

// Insert and Search must get through while outer holds the mutex, and must not give up outer's
// lock: the probe still finds the mutex taken afterwards.
TYPED_TEST(GlobalMap, OwnerThreadMayReenterWhileHoldingTheMutex)
{
    CLock outer(this->map.mutex);
    this->map.Insert(L"A", Ptr(1));
    EXPECT_TRUE(this->map.Search(L"A"));
    EXPECT_FALSE(FreeForOtherThreads(this->map.mutex));
}

// An index equal to the size already counts as past the end, here 2 for two elements.
TEST(GlobalVector, GetAtPastTheEndIsNull)
{
    CMN_CGlobalContainerVector<void*> vect;
    vect.Insert(Ptr(1));
    vect.Insert(Ptr(2));
    EXPECT_EQ(vect.GetAt(0), Ptr(1));
    EXPECT_EQ(vect.GetAt(1), Ptr(2));
    EXPECT_EQ(vect.GetAt(2), nullptr);
    EXPECT_EQ(vect.GetAt(1000), nullptr);
}

// Deleting 1 from 1, 2, 1, 3 leaves 2, 1, 3: the rest keep their order and the second 1 stays. An
// absent value returns false.
TEST(GlobalVector, DeleteRemovesTheFirstMatchOnly)
{
    CMN_CGlobalContainerVector<void*> vect;
    for (uintptr_t n : {1, 2, 1, 3}) vect.Insert(Ptr(n));
    EXPECT_TRUE(vect.Delete(Ptr(1)));
    ASSERT_EQ(vect.Size(), 3u);
    EXPECT_EQ(vect.GetAt(0), Ptr(2));
    EXPECT_EQ(vect.GetAt(1), Ptr(1));
    EXPECT_EQ(vect.GetAt(2), Ptr(3));
    EXPECT_TRUE(vect.Search(Ptr(1)));
    EXPECT_FALSE(vect.Delete(Ptr(9)));
    EXPECT_EQ(vect.Size(), 3u);
}

// The vector follows the same Swap rule as the maps.
TEST(GlobalVector, SwapReleasesOnlyAnEmptyVector)
{
    CMN_CGlobalContainerVector<void*> vect;
    vect.Insert(Ptr(1));
    vect.Swap();
    EXPECT_EQ(vect.Size(), 1u);
    vect.Delete(Ptr(1));
    vect.Swap();
    EXPECT_EQ(vect.Size(), 0u);
    vect.Insert(Ptr(4));
    EXPECT_EQ(vect.GetAt(0), Ptr(4));
}

// Each of four threads inserts 2000 values from its own range, for instance 2001 to 4000 for t =
// 1. No key occurs twice, so both containers must end with exactly 8000 entries.
TEST(GlobalVector, ConcurrentInsertsLoseNothing)
{
    constexpr int kThreads = 4;
    constexpr int kPerThread = 2000;
    CMN_CGlobalContainerVector<void*> vect;
    CMN_CGlobalContainerMap<std::wstring, void*> map;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kPerThread; ++i) {
                // The + 1 keeps out 0, whose pointer would look like the null that GetAt returns
                // for an absent key.
                const uintptr_t n = static_cast<uintptr_t>(t * kPerThread + i + 1);
                vect.Insert(Ptr(n));
                map.Insert(std::to_wstring(n), Ptr(n));
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(vect.Size(), static_cast<size_t>(kThreads * kPerThread));
    EXPECT_EQ(map.Size(), static_cast<size_t>(kThreads * kPerThread));
    // Steps of 997 sample nine values from 1 to 7977, which avoids a search for each of the 8000.
    for (uintptr_t n = 1; n <= kThreads * kPerThread; n += 997) {
        EXPECT_TRUE(vect.Search(Ptr(n)));
        EXPECT_EQ(map.GetAt(std::to_wstring(n)), Ptr(n));
    }
}

// Two nested locks need two releases. Unwinding destroys second and then first before the handler
// runs, so the mutex is free at the end.
TEST(CMyMutex, IsRecursiveAndCLockReleasesOnException)
{
    CMyMutex mutex;
    try {
        CLock first(mutex);
        CLock second(mutex);
        EXPECT_FALSE(FreeForOtherThreads(mutex));
        throw 1;
    } catch (int) {
    }
    EXPECT_TRUE(FreeForOtherThreads(mutex));
}

// Unlocking a recursive mutex that the thread does not hold fails with EPERM, the ERRNO=1 in the
// log text. The failure must be both logged and thrown.
TEST(CMyMutex, ReleaseWithoutAcquireIsLoggedAndAsserted)
{
    CMyMutex mutex;
    vordal::test::LogCapture capture;
    std::string thrown;
    try {
        mutex.Release();
    } catch (const char* text) {
        thrown = text;
    }
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(thrown.rfind("Assertion failed: file ", 0), 0u) << thrown;
    EXPECT_TRUE(capture.Contains(L"ERROR: LeaveCriticalSection Failed!!! ERRNO=1 Error=Operation not permitted"));
}
