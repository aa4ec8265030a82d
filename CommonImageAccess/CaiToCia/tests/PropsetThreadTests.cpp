// A set rebuilt on every request ("ImageSize") read on another thread
// through its handle, which takes no lock.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Accessor/AccessorInterface.h"
#include "CommonImageAccess/VordaPropsetProvider.h"

namespace {

constexpr int kRounds = 500;

// Gives both keys the same fixed value, so a read that meets a set in the middle of its rebuilding
// shows up as a failure, a wrong count or a number other than 256.
class SizeProvider : public CVordaPropsetProvider {
protected:
    bool VordaPropset_init(const wchar_t*, AC_PARAM&, CVordaPropset& out) override
    {
        AC_VALUE width{};
        width.nType = AC_VT_INTEGER;
        width.value.nInteger = 256;
        out[L"width"] = {width};
        out[L"height"] = {width};
        return true;
    }
};

}  // namespace

TEST(EntryPointThreads, ImageSizeReadWhileRequestedAgain)
{
    SizeProvider provider;
    AC_HPROPERTY handle = nullptr;
    // Requested once before the thread starts, so the reader finds a finished handle and a filled
    // set.
    ASSERT_EQ(provider.VordaPropset(L"ImageSize", nullptr, &handle), AC_RESULT_SUCCESS);
    std::atomic<int> wrongReads{0};
    std::thread reader([&] {
        for (int i = 0; i < kRounds; ++i) {
            AC_VALUE value{};
            int count = 0;
            if (_AC_GetPropertyValue(handle, L"width", &value, 1, &count) != AC_RESULT_SUCCESS || count != 1 ||
                value.value.nInteger != 256) {
                ++wrongReads;
            }
        }
    });
    for (int i = 0; i < kRounds; ++i) {
        AC_HPROPERTY again = nullptr;
        EXPECT_EQ(provider.VordaPropset(L"ImageSize", nullptr, &again), AC_RESULT_SUCCESS);
        // Each new request must give the same handle, as the reader keeps using the first one.
        EXPECT_EQ(again, handle);
    }
    // Joined before the count is read and before the provider goes out of scope.
    reader.join();
    EXPECT_EQ(wrongReads.load(), 0);
}
