/*
 * Checks the simulated network delay in two steps: first the conversion from bytes and rate to
 * milliseconds, then the byte counts that the network wrappers charge. For the second step a fake
 * accessor definition answers from g_reply, and a replaced sleep function records the requested
 * milliseconds in g_sleeps instead of waiting. A test sets g_reply, clears g_sleeps, makes a call
 * through the public AC_ functions and compares what was recorded. Because this state is global,
 * g_reply has to be set before the call that uses it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "Accessor/Accessor.h"
#include "NetworkAccessor/NetworkAccessor.h"

namespace {

// One row of the conversion table. The rate divides the byte count directly: 12 bytes at rate 4
// take 3 seconds.
struct DelayCase {
    float rate;
    uint64_t bytes;
    uint32_t expectedMs;
};

// Upper limit of a single delay. At rate 1, 59 bytes still give 59000 ms, while 61 bytes are held
// at this value.
constexpr uint32_t kCapMs = 60000;

// Whole seconds per whole multiple of the truncated rate; no usable rate, no delay.
const DelayCase kDelayCases[] = {
    {4.0f, 12, 3000},
    {4.0f, 11, 2000},
    {4.0f, 32, 8000},
    {2.9f, 4, 2000},  // the divisor is 2
    {100.0f, 99, 0},
    {100.0f, 250, 2000},
    {1.0f, 0, 0},
    {0.0f, 1000, 0},  // never connected
    {0.5f, 1000, 0},  // truncates to 0: no division by zero
    {std::numeric_limits<float>::quiet_NaN(), 1000, 0},
    {3.0e38f, std::numeric_limits<uint64_t>::max(), 0},  // beyond any count
    {1.0f, std::numeric_limits<uint64_t>::max(), kCapMs},
    {1.0f, 61, kCapMs},
    {1.0f, 59, 59000},
};

TEST(NetworkDelay, MillisecondsFollowTheRate)
{
    for (const DelayCase& c : kDelayCases) {
        // The rate and byte count are added to the message because all rows share this line;
        // without them a failure would not show which row it belongs to. EXPECT_EQ lets the
        // remaining rows run.
        EXPECT_EQ(NW_DelayMilliseconds(c.rate, c.bytes), c.expectedMs) << "rate " << c.rate << " bytes " << c.bytes;
    }
}

// ---- byte counts of the wrappers ----

// What the fake entries answer and write.
struct Reply {
    // The cases below fill these members by position, so their order matters: {kFail, 0, 20} is a
    // failure with a size of 20. Members left out keep the defaults given here.
    AC_Result result = AC_RESULT_SUCCESS;
    int count = 0;
    uint64_t size = 0;
    uint32_t thumbnailSize = 0;
};
// The fake entries are lambdas without captures, used as plain function pointers, so their answers
// have to reach them through a global.
Reply g_reply;
// Filled by the sleep function that SetUp installs. An empty list means that the call did not
// sleep at all.
std::vector<uint32_t> g_sleeps;

// Accepts a null output so that cases can leave it out, as the one without a size output does.
template <typename T>
void Write(T* out, T value)
{
    if (out != nullptr) *out = value;
}

// Shared by the entries that report a count. The handle is ignored, so the cases can pass nullptr
// for it.
AC_Result CountEntry(void*, int* count)
{
    Write(count, g_reply.count);
    return g_reply.result;
}

AC_ACCESSOR_DEF PayloadDefinition()
{
    // Entries not assigned below stay null. A new case for another wrapper needs its fake entry
    // added here first.
    AC_ACCESSOR_DEF def{};
    def.pfnOpen = [](const wchar_t*, int, AC_HFILE*) { return g_reply.result; };
    // The configured result doubles as the accept answer, which lets ResultsPassThroughUnchanged
    // check the returned int.
    def.pfnCanAccess = [](const wchar_t*) { return static_cast<int>(g_reply.result); };
    def.pfnClose = [](AC_HFILE) { return g_reply.result; };
    def.pfnGetNumberOfGroup = [](AC_HFILE h, int32_t* n) { return CountEntry(h, n); };
    def.pfnGetNumberOfLevels = [](AC_HGROUP h, int* n) { return CountEntry(h, n); };
    def.pfnGetPropertyValue = [](AC_HPROPERTY h, const wchar_t*, AC_VALUE*, int, int* n) { return CountEntry(h, n); };
    def.pfnGetPropertyKeyList = [](AC_HPROPERTY h, const wchar_t**, int, int* n) { return CountEntry(h, n); };
    def.pfnGetImageAxis = [](AC_HIMAGE h, AC_AXIS_INFO*, int, int* n) { return CountEntry(h, n); };
    def.pfnGetImageChannelId = [](AC_HIMAGE h, wchar_t*, int, int* n) { return CountEntry(h, n); };
    def.pfnGetAxisName = [](AC_AxisType, wchar_t*, int, int* n) { return CountEntry(nullptr, n); };
    def.pfnGetLut = [](AC_HAREA h, const wchar_t*, int*, int*, int*, int, int* n) { return CountEntry(h, n); };
    def.pfnGetSupportedCustomData = [](AC_HFILE h, AC_CUSTOM_DATA_INFO*, int, int* n) { return CountEntry(h, n); };
    // The size is written even when the configured result is a failure. That lets the failing
    // case, with a size of 20, show that the wrapper ignores it and charges 12 bytes only.
    def.pfnGetImageBody = [](AC_HIMAGE, CMN_RECT*, uint8_t*, uint64_t, uint64_t* size) {
        Write(size, g_reply.size);
        return g_reply.result;
    };
    def.pfnGetCustomData = [](AC_HFILE, const wchar_t*, const AC_PARAM*, uint8_t*, uint64_t, uint64_t* size) {
        Write(size, g_reply.size);
        return g_reply.result;
    };
    def.pfnGetAreaPosition = [](AC_HAREA, CMN_RECT*) { return g_reply.result; };
    def.pfnGetThumbnailData = [](AC_HFILE, uint8_t*, uint32_t, uint32_t* size) {
        Write(size, g_reply.thumbnailSize);
        return g_reply.result;
    };
    return def;
}

// One call with the answer the fake gives and the sleeps it should cause. The call goes through
// the AC_ functions, so the switch to network mode is exercised along with the wrapper.
struct ByteCase {
    const char* what;
    Reply reply;
    std::function<void(AC_ACCESSOR*)> call;
    std::vector<uint32_t> expectedSleeps;  // at rate 4
};

// Targets for the outputs of the calls. The tests do not read them back; they exist so that the
// wrappers find a non-null pointer with the reported number behind it.
int g_out = 0;
uint64_t g_size = 0;
uint32_t g_thumb = 0;
CMN_RECT g_rect{};

const AC_Result kFail = AC_RESULT_FAILURE;

const std::vector<ByteCase>& ByteCases()
{
    // The expected milliseconds are the byte count divided by 4, in whole seconds. For
    // GetImageAxis, 12 + 2 * 16 = 44 bytes give 11000. Counts are mostly chosen so that the sum
    // divides evenly by 4 and a wrong item size changes the result.
    static const std::vector<ByteCase> cases = {
        {"Open succeeds: 12 bytes", {}, [](AC_ACCESSOR* a) { AC_Open(a, L"f", 0, nullptr); }, {3000}},
        {"Open fails: 4 bytes", {kFail}, [](AC_ACCESSOR* a) { AC_Open(a, L"f", 0, nullptr); }, {1000}},
        {"CanAccess: 4 bytes whatever the answer", {AC_RESULT_SUCCESS},
         [](AC_ACCESSOR* a) { AC_CanAccess(a, L"f"); }, {1000}},
        {"Close fails: still 4 bytes", {kFail}, [](AC_ACCESSOR* a) { AC_Close(a, nullptr); }, {1000}},
        {"GetNumberOfGroup succeeds: 12 bytes", {}, [](AC_ACCESSOR* a) { AC_GetNumberOfGroup(a, nullptr, &g_out); },
         {3000}},
        {"GetNumberOfLevels: 12 bytes whatever the count", {AC_RESULT_SUCCESS, 40},
         [](AC_ACCESSOR* a) { AC_GetNumberOfLevels(a, nullptr, &g_out); }, {3000}},
        {"GetPropertyValue: 12 + values", {AC_RESULT_SUCCESS, 8},
         [](AC_ACCESSOR* a) { AC_GetPropertyValue(a, nullptr, L"k", nullptr, 0, &g_out); }, {5000}},
        {"GetPropertyKeyList: 12 + keys", {AC_RESULT_SUCCESS, 4},
         [](AC_ACCESSOR* a) { AC_GetPropertyKeyList(a, nullptr, nullptr, 0, &g_out); }, {4000}},
        {"GetImageAxis: 12 + 16 per axis", {AC_RESULT_SUCCESS, 2},
         [](AC_ACCESSOR* a) { AC_GetImageAxis(a, nullptr, nullptr, 0, &g_out); }, {11000}},
        {"GetImageChannelId: 12 + 4 per character", {AC_RESULT_SUCCESS, 3},
         [](AC_ACCESSOR* a) { AC_GetImageChannelId(a, nullptr, nullptr, 0, &g_out); }, {6000}},
        {"GetAxisName: 12 + 4 per character", {AC_RESULT_SUCCESS, 1},
         [](AC_ACCESSOR* a) { AC_GetAxisName(a, AC_AT_Z, nullptr, 0, &g_out); }, {4000}},
        {"GetLut: 12 + 3 per entry", {AC_RESULT_SUCCESS, 4},
         [](AC_ACCESSOR* a) { AC_GetLut(a, nullptr, L"c", nullptr, nullptr, nullptr, 0, &g_out); }, {6000}},
        {"GetSupportedCustomData: 12 + entries", {AC_RESULT_SUCCESS, 4},
         [](AC_ACCESSOR* a) { AC_GetSupportedCustomData(a, nullptr, nullptr, 0, &g_out); }, {4000}},
        {"GetImageBody succeeds: 12 + size", {AC_RESULT_SUCCESS, 0, 20},
         [](AC_ACCESSOR* a) { AC_GetImageBody(a, nullptr, nullptr, nullptr, 0, &g_size); }, {8000}},
        {"GetImageBody fails: 12", {kFail, 0, 20},
         [](AC_ACCESSOR* a) { AC_GetImageBody(a, nullptr, nullptr, nullptr, 0, &g_size); }, {3000}},
        {"GetImageBody without a size output: 12", {AC_RESULT_SUCCESS, 0, 20},
         [](AC_ACCESSOR* a) { AC_GetImageBody(a, nullptr, nullptr, nullptr, 0, nullptr); }, {3000}},
        {"GetCustomData with a size that overflows: capped", {AC_RESULT_SUCCESS, 0, UINT64_MAX},
         [](AC_ACCESSOR* a) { AC_GetCustomData(a, nullptr, L"k", nullptr, nullptr, 0, &g_size); }, {kCapMs}},
        {"GetAreaPosition succeeds: 44", {}, [](AC_ACCESSOR* a) { AC_GetAreaPosition(a, nullptr, &g_rect); },
         {11000}},
        {"GetAreaPosition fails: 12", {kFail}, [](AC_ACCESSOR* a) { AC_GetAreaPosition(a, nullptr, &g_rect); },
         {3000}},
        {"GetThumbnailData: 12 + size", {AC_RESULT_SUCCESS, 0, 0, 8},
         [](AC_ACCESSOR* a) { AC_GetThumbnailData(a, nullptr, nullptr, 0, &g_thumb); }, {5000}},
        // A negative count gives no usable byte count: no delay at all.
        {"GetPropertyValue with a negative count: no delay", {AC_RESULT_SUCCESS, -5},
         [](AC_ACCESSOR* a) { AC_GetPropertyValue(a, nullptr, L"k", nullptr, 0, &g_out); }, {}},
        {"GetThumbnailData with a size above 2^31: no delay", {AC_RESULT_SUCCESS, 0, 0, 0x80000000u},
         [](AC_ACCESSOR* a) { AC_GetThumbnailData(a, nullptr, nullptr, 0, &g_thumb); }, {}},
    };
    return cases;
}

// Gives each test a fresh accessor in network mode whose sleeps are recorded, so the suite does
// not really wait for the seconds it checks.
class NetworkWrappers : public ::testing::Test {
protected:
    void SetUp() override
    {
        previous_ = NW_SetSleepFunction([](uint32_t ms) { g_sleeps.push_back(ms); });
        const AC_ACCESSOR_DEF def = PayloadDefinition();
        // A fatal assertion, because the lines below dereference accessor_.
        ASSERT_EQ(AC_CreateAccessor(&def, &accessor_), AC_RESULT_SUCCESS);
        // Network mode and rate are set directly on the accessor, without connecting to anything.
        accessor_->bNetworkMode = true;
        // The expected sleeps in ByteCases hold for this rate only; changing it means recomputing
        // them.
        accessor_->fKBytePerSec = 4.0f;
    }
    void TearDown() override
    {
        // Disposal comes before the sleep function is restored, so a delay during disposal would
        // still be recorded and not waited for.
        AC_DisposeAccessor(accessor_);
        NW_SetSleepFunction(previous_);
    }
    AC_ACCESSOR* accessor_ = nullptr;
    NW_SleepFunction previous_ = nullptr;
};

TEST_F(NetworkWrappers, SleepForTheSimulatedBytesOfEachCall)
{
    for (const ByteCase& c : ByteCases()) {
        g_reply = c.reply;
        // Without this the sleeps of earlier cases would be compared too.
        g_sleeps.clear();
        c.call(accessor_);
        EXPECT_EQ(g_sleeps, c.expectedSleeps) << c.what;
    }
}

TEST_F(NetworkWrappers, ResultsPassThroughUnchanged)
{
    // Uses a code that is neither success nor the general failure, so a wrapper that reduced
    // results to those two would be noticed.
    g_reply = {AC_RESULT_IN_USE};
    EXPECT_EQ(AC_GetImageBody(accessor_, nullptr, nullptr, nullptr, 0, &g_size), AC_RESULT_IN_USE);
    g_reply = {AC_RESULT_SUCCESS, 0, 0};
    EXPECT_EQ(AC_CanAccess(accessor_, L"f"), 0);
}

}  // namespace
