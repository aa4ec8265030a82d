/*
 * Checks the exported functions linked straight into the test, with a fake accessor behind them
 * that logs the number of each definition entry it is asked for and returns a chosen result. One
 * table of calls, Members, drives the tests that must hold for all handle functions: dispatch,
 * refusal of bad handles and the write ban on network handles. The remaining tests cover preset
 * outputs, argument checks, exceptions, handle life and threads. The fake's log, its result and
 * the library's handle lists are global, so the fixture resets the log before each test and calls
 * Terminate after it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <limits>
#include <thread>

#include "Accessor/Accessor.h"
#include "CommonUtil/CMN_CGlobalContainer.h"
#include "NetworkAccessor/NetworkAccessor.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "Vordaldll/Vordal.h"
#include "tests/support/FakeAccessor.h"
#include "tests/support/FakeRegistration.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/TempDir.h"

// The library's own lists of public handles and active accessors. The tests read their sizes to
// see that nothing is left behind after a release, a failed call or Terminate.
extern CMN_CGlobalContainerVector<void*> g_VORDAAccessorHandleGCVect;
extern CMN_CGlobalContainerVector<void*> g_ActiveAccessorGCVect;

namespace {

using vordal::test::FakeLog;
using vordal::test::FakeRegistration;

// Tells what a network handle does with the member: reads are passed on, writes are refused.
enum class Family { Read, Write };

// One handle function with its expected route. A new function on a handle needs a row in Members
// and a new count in EachMemberReachesItsEntryAndMapsTheResult.
struct MemberCase {
    const char* name;
    int entry;  // the definition entry it must reach
    Family family;
    // Fixes the other arguments, so a test supplies just the handle. They are mostly null or 0 and
    // must still pass the checks the function makes itself, or the call would never reach the
    // fake.
    std::function<int(VORDA_HANDLE)> call;
};

// GetNextImage refuses a null channel list on its own, so its row needs a real array, even with a
// count of 0.
const wchar_t* kChannelIds[] = {L"c0"};

// Returns a table built once, on the first call, and shared by reference. Its 53 rows use the
// entries 2 to 55 without 6, each once: reads lie at 2 to 36, writes at 37 to 55. The calls
// without a handle use 56 and 57 and are tested in CallsWithoutAHandle.
const std::vector<MemberCase>& Members()
{
    static const std::vector<MemberCase> cases = {
        {"Connect", 2, Family::Read, [](VORDA_HANDLE h) { return Connect(h); }},
        {"Disconnect", 3, Family::Read, [](VORDA_HANDLE h) { return Disconnect(h); }},
        {"Open", 4, Family::Read, [](VORDA_HANDLE h) { return Open(h, L"x.fake", 0, nullptr); }},
        {"Close", 33, Family::Read, [](VORDA_HANDLE h) { return Close(h, 0); }},
        {"SetCloseMode", 42, Family::Write, [](VORDA_HANDLE h) { return SetCloseMode(h, 0, 0); }},
        {"SetDataMode", 52, Family::Write, [](VORDA_HANDLE h) { return SetDataMode(h, 0, 0); }},
        {"CopyFiles", 51, Family::Write, [](VORDA_HANDLE h) { return CopyFiles(h, nullptr, nullptr); }},
        {"GetFileVersion", 27, Family::Read, [](VORDA_HANDLE h) { return GetFileVersion(h, 0, nullptr); }},
        {"GetNumOfGroups", 7, Family::Read, [](VORDA_HANDLE h) { return GetNumOfGroups(h, 0, nullptr); }},
        {"GetGroup", 8, Family::Read, [](VORDA_HANDLE h) { return GetGroup(h, 0, 0, nullptr); }},
        {"AddGroup", 47, Family::Write, [](VORDA_HANDLE h) { return AddGroup(h, 0, nullptr, nullptr); }},
        {"DeleteGroup", 53, Family::Write, [](VORDA_HANDLE h) { return DeleteGroup(h, 0, 0); }},
        {"ReleaseGroup", 9, Family::Read, [](VORDA_HANDLE h) { return ReleaseGroup(h, 0); }},
        {"GetNumOfLevels", 10, Family::Read, [](VORDA_HANDLE h) { return GetNumOfLevels(h, 0, nullptr); }},
        {"GetLevelImageSize", 11, Family::Read, [](VORDA_HANDLE h) { return GetLevelImageSize(h, 0, 0, nullptr); }},
        {"AddLevel", 48, Family::Write, [](VORDA_HANDLE h) { return AddLevel(h, 0, nullptr); }},
        {"GetNumOfArea", 12, Family::Read, [](VORDA_HANDLE h) { return GetNumOfArea(h, 0, 0, nullptr); }},
        {"GetArea", 13, Family::Read, [](VORDA_HANDLE h) { return GetArea(h, 0, 0, 0, nullptr); }},
        {"AddArea", 49, Family::Write, [](VORDA_HANDLE h) { return AddArea(h, 0, 0, nullptr, nullptr, nullptr); }},
        {"ReleaseArea", 34, Family::Read, [](VORDA_HANDLE h) { return ReleaseArea(h, 0); }},
        {"GetAreaPosition", 19, Family::Read, [](VORDA_HANDLE h) { return GetAreaPosition(h, 0, nullptr); }},
        {"GetImage", 5, Family::Read, [](VORDA_HANDLE h) { return GetImage(h, 0, nullptr, nullptr, 0, nullptr); }},
        {"GetNextImage", 20, Family::Read, [](VORDA_HANDLE h) { return GetNextImage(h, 0, kChannelIds, 0, nullptr, 0, nullptr); }},
        {"GetImageBody", 21, Family::Read, [](VORDA_HANDLE h) { return GetImageBody(h, 0, nullptr, nullptr, 0, nullptr); }},
        {"GetImageBodyCompressed", 22, Family::Read, [](VORDA_HANDLE h) { return GetImageBodyCompressed(h, 0, nullptr, nullptr, 0, nullptr); }},
        {"GetImageSize", 35, Family::Read, [](VORDA_HANDLE h) { return GetImageSize(h, 0, nullptr); }},
        {"GetImageAxis", 23, Family::Read, [](VORDA_HANDLE h) { return GetImageAxis(h, 0, nullptr, 0, nullptr); }},
        {"GetImageChannelId", 24, Family::Read, [](VORDA_HANDLE h) { return GetImageChannelId(h, 0, nullptr, 0, nullptr); }},
        {"GetAxisName", 26, Family::Read, [](VORDA_HANDLE h) { return GetAxisName(h, AC_AT_Z, nullptr, 0, nullptr); }},
        {"ReleaseImage", 25, Family::Read, [](VORDA_HANDLE h) { return ReleaseImage(h, 0); }},
        {"SetImageSize", 43, Family::Write, [](VORDA_HANDLE h) { return SetImageSize(h, 0, nullptr); }},
        {"SetImageBody", 44, Family::Write, [](VORDA_HANDLE h) { return SetImageBody(h, 0, nullptr, nullptr, 0); }},
        {"SetImageBodyCompressed", 45, Family::Write, [](VORDA_HANDLE h) { return SetImageBodyCompressed(h, 0, nullptr, nullptr, 0); }},
        {"GetThumbnailData", 36, Family::Read, [](VORDA_HANDLE h) { return GetThumbnailData(h, 0, nullptr, 0, nullptr); }},
        {"SetThumbnailData", 46, Family::Write, [](VORDA_HANDLE h) { return SetThumbnailData(h, 0, nullptr, 0); }},
        {"GetAreaProperty", 14, Family::Read, [](VORDA_HANDLE h) { return GetAreaProperty(h, 0, nullptr, nullptr, nullptr); }},
        {"GetFrameProperty", 15, Family::Read, [](VORDA_HANDLE h) { return GetFrameProperty(h, 0, nullptr, nullptr, nullptr); }},
        {"GetPropertyValue", 17, Family::Read, [](VORDA_HANDLE h) { return GetPropertyValue(h, 0, nullptr, nullptr, 0, nullptr); }},
        {"GetPropertyKeyList", 18, Family::Read, [](VORDA_HANDLE h) { return GetPropertyKeyList(h, 0, nullptr, 0, nullptr); }},
        {"ReleaseProperty", 16, Family::Read, [](VORDA_HANDLE h) { return ReleaseProperty(h, 0); }},
        {"SetPropertyValue", 38, Family::Write, [](VORDA_HANDLE h) { return SetPropertyValue(h, 0, nullptr, nullptr, 0); }},
        {"AddPropertyValue", 39, Family::Write, [](VORDA_HANDLE h) { return AddPropertyValue(h, 0, nullptr, nullptr, 0); }},
        {"DeleteProperty", 41, Family::Write, [](VORDA_HANDLE h) { return DeleteProperty(h, 0, nullptr, nullptr, 0); }},
        {"AddAreaProperty", 40, Family::Write, [](VORDA_HANDLE h) { return AddAreaProperty(h, 0, nullptr, nullptr, nullptr); }},
        {"AddFrameProperty", 50, Family::Write, [](VORDA_HANDLE h) { return AddFrameProperty(h, 0, nullptr, nullptr, nullptr); }},
        {"GetLUT", 28, Family::Read, [](VORDA_HANDLE h) { return GetLUT(h, 0, nullptr, nullptr, nullptr, nullptr, 0, nullptr); }},
        {"SetLUT", 37, Family::Write, [](VORDA_HANDLE h) { return SetLUT(h, 0, nullptr, nullptr, nullptr, nullptr, 0); }},
        {"GetCustomData", 29, Family::Read, [](VORDA_HANDLE h) { return GetCustomData(h, 0, nullptr, nullptr, nullptr, 0, nullptr); }},
        {"GetGroupCustomData", 30, Family::Read, [](VORDA_HANDLE h) { return GetGroupCustomData(h, 0, nullptr, nullptr, nullptr, 0, nullptr); }},
        {"SetCustomData", 54, Family::Write, [](VORDA_HANDLE h) { return SetCustomData(h, 0, nullptr, nullptr); }},
        {"SetGroupCustomData", 55, Family::Write, [](VORDA_HANDLE h) { return SetGroupCustomData(h, 0, nullptr, nullptr); }},
        {"GetSupportedCustomData", 31, Family::Read, [](VORDA_HANDLE h) { return GetSupportedCustomData(h, 0, nullptr, 0, nullptr); }},
        {"GetGroupSupportedCustomData", 32, Family::Read, [](VORDA_HANDLE h) { return GetGroupSupportedCustomData(h, 0, nullptr, 0, nullptr); }},
    };
    return cases;
}

// A result no layer makes up itself: seeing its public code proves the
// accessor's result came through the table unchanged.
constexpr int kDistinctResult = AC_RESULT_IN_USE;
// What the host must see for kDistinctResult; the two constants have to be changed together.
constexpr int kDistinctPublicCode = VORDA_RESULT_IN_USE;

// The fake is registered when the fixture is built, so it is ready before SetUp and outlives
// TearDown.
class PublicInterface : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Clears the log and the result a former test left behind, since FakeLog returns one
        // shared object.
        FakeLog() = {};
        FakeLog().result = kDistinctResult;
        // Replaces the sleep of the network accessor with nothing, so that no test waits, and
        // keeps the former function for TearDown.
        previousSleep_ = NW_SetSleepFunction([](uint32_t) {});
    }
    void TearDown() override
    {
        // Ends the handles a test did not release; many of them leave theirs to this call.
        Terminate();
        NW_SetSleepFunction(previousSleep_);
    }
    // Uses GetAccessorEx, which does not look at the file, so x.fake need not exist. The check is
    // an EXPECT because the ASSERT macros cannot be used in a function that returns a value.
    VORDA_HANDLE NewHandle(const wchar_t* name = L"x.fake")
    {
        VORDA_HANDLE handle = nullptr;
        EXPECT_EQ(GetAccessorEx(name, &handle), VORDA_RESULT_SUCCESS);
        return handle;
    }

    // Registered in capitals, yet found for x.fake: the extension is matched without regard to
    // case.
    FakeRegistration fake_{L"FAKE"};
    NW_SleepFunction previousSleep_ = nullptr;
};

TEST_F(PublicInterface, EachMemberReachesItsEntryAndMapsTheResult)
{
    // Guards the table: a row dropped by mistake would otherwise just make the loops shorter.
    ASSERT_EQ(Members().size(), 53u);
    VORDA_HANDLE handle = NewHandle();
    for (const MemberCase& c : Members()) {
        // Cleared for each row, so the log holds the entries of this one call.
        FakeLog().calls.clear();
        EXPECT_EQ(c.call(handle), kDistinctPublicCode) << c.name;
        // Compares the whole list, so a call that reached a second entry as well would fail too.
        // Connect also returns the distinct result here, and the rows after it still get through:
        // a failed connect does not block later calls.
        EXPECT_EQ(FakeLog().calls, std::vector<int>{c.entry}) << c.name;
    }
}

TEST_F(PublicInterface, AHandleNotGivenOutIsRefusedByEveryMember)
{
    // The variable keeps its value after the release, so it serves below as a handle that was once
    // valid. No handle is created in the loop, so the value cannot be given out again meanwhile.
    VORDA_HANDLE released = NewHandle();
    ASSERT_EQ(ReleaseAccessor(&released), VORDA_RESULT_SUCCESS);
    int notAHandle = 0;
    // The casts give the three elements one type, which the braced list needs. They stand for a
    // stale handle, a foreign address and null.
    for (VORDA_HANDLE handle : {released, static_cast<VORDA_HANDLE>(&notAHandle), static_cast<VORDA_HANDLE>(nullptr)}) {
        for (const MemberCase& c : Members()) {
            FakeLog().calls.clear();
            EXPECT_EQ(c.call(handle), VORDA_RESULT_INVALID_PARAM) << c.name;
            // The refusal must come before the accessor is touched, not from its answer.
            EXPECT_TRUE(FakeLog().calls.empty()) << c.name;
        }
    }
}

TEST_F(PublicInterface, NetworkHandlesRefuseWritesAndReadAsUsual)
{
    // Unlike GetAccessorEx, GetNetworkAccessor demands an existing file.
    vordal::test::TempDir dir;
    vordal::test::WriteFile(dir / "x.fake", "data");
    VORDA_HANDLE handle = nullptr;
    ASSERT_EQ(GetNetworkAccessor(Utf8ToUtf16((dir / "x.fake").string()).c_str(), &handle), VORDA_RESULT_SUCCESS);
    for (const MemberCase& c : Members()) {
        // Connecting reads NetworkAccessor.ini beside the library: not here.
        if (c.entry == 2) continue;
        FakeLog().calls.clear();
        const int result = c.call(handle);
        // A write must stop in the network layer, with its own code and an empty log. A read
        // brings back the fake's result, which shows that the layer passed it through.
        if (c.family == Family::Write) {
            EXPECT_EQ(result, VORDA_RESULT_UNSUPPORTED_OPERATION) << c.name;
            EXPECT_TRUE(FakeLog().calls.empty()) << c.name;
        } else {
            EXPECT_EQ(result, kDistinctPublicCode) << c.name;
        }
    }
}

TEST_F(PublicInterface, AnEntryTheAccessorLacksIsUnsupported)
{
    AC_ACCESSOR_DEF partial = vordal::test::MakeFakeDefinition();
    // Clears one write and one read entry; both must give the same answer.
    partial.pfnSetLUT = nullptr;
    partial.pfnGetImageBodyCompressed = nullptr;
    // A second accessor beside the fixture's FAKE, chosen by the extension of x.part.
    FakeRegistration registration(L"PART", partial);
    VORDA_HANDLE handle = NewHandle(L"x.part");
    EXPECT_EQ(SetLUT(handle, nullptr, L"c", nullptr, nullptr, nullptr, 0), VORDA_RESULT_UNSUPPORTED_OPERATION);
    // Starts at 7 so that the 0 below proves a write to the output even though there is no entry
    // to call.
    uint64_t size = 7;
    EXPECT_EQ(GetImageBodyCompressed(handle, nullptr, nullptr, nullptr, 0, &size), VORDA_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(size, 0u);
}

// Calls everything with a bad handle and outputs filled with other values. A host can therefore
// rely on the outputs even when the call is refused.
TEST_F(PublicInterface, OutputsArePresetBeforeAnythingIsChecked)
{
    int notAHandle = 0;
    VORDA_HANDLE bad = &notAHandle;
    void* handleOut = &notAHandle;
    int count = 5;
    uint64_t size = 5;
    uint32_t thumbnailSize = 5;

    EXPECT_EQ(Open(bad, L"x", 0, &handleOut), VORDA_RESULT_INVALID_PARAM);
    EXPECT_EQ(handleOut, nullptr);
    // The handle types all fit void*, so one signature covers these calls.
    for (const auto& getHandle : std::vector<std::function<int(void**)>>{
             [&](void** out) { return GetGroup(bad, nullptr, 0, out); },
             [&](void** out) { return AddGroup(bad, nullptr, L"g", out); },
             [&](void** out) { return GetArea(bad, nullptr, 0, 0, out); },
             [&](void** out) { return AddArea(bad, nullptr, 0, nullptr, nullptr, out); },
             [&](void** out) { return GetImage(bad, nullptr, L"c", nullptr, 0, out); },
             [&](void** out) { return GetNextImage(bad, nullptr, kChannelIds, 1, nullptr, 0, out); },
             [&](void** out) { return GetAreaProperty(bad, nullptr, L"k", nullptr, out); },
             [&](void** out) { return GetFrameProperty(bad, nullptr, L"k", nullptr, out); },
         }) {
        // Set again for each call, since the call before left null and would hide one that writes
        // nothing.
        handleOut = &notAHandle;
        EXPECT_EQ(getHandle(&handleOut), VORDA_RESULT_INVALID_PARAM);
        EXPECT_EQ(handleOut, nullptr);
    }
    // Property handles of the Add calls are left alone.
    handleOut = &notAHandle;
    // The results are not checked here, just that handleOut keeps its marker. This differs from
    // the Get calls above.
    AddAreaProperty(bad, nullptr, L"k", nullptr, &handleOut);
    AddFrameProperty(bad, nullptr, L"k", nullptr, &handleOut);
    EXPECT_EQ(handleOut, &notAHandle);

    // The int32_t counts are passed as int*, which works because both are the same type on this
    // platform.
    for (const auto& getCount : std::vector<std::function<int(int*)>>{
             [&](int* n) { return GetNumOfGroups(bad, nullptr, n); },
             [&](int* n) { return GetNumOfLevels(bad, nullptr, n); },
             [&](int* n) { return GetNumOfArea(bad, nullptr, 0, n); },
             [&](int* n) { return GetPropertyValue(bad, nullptr, L"k", nullptr, 0, n); },
             [&](int* n) { return GetPropertyKeyList(bad, nullptr, nullptr, 0, n); },
             [&](int* n) { return GetImageAxis(bad, nullptr, nullptr, 0, n); },
             [&](int* n) { return GetImageChannelId(bad, nullptr, nullptr, 0, n); },
             [&](int* n) { return GetAxisName(bad, AC_AT_Z, nullptr, 0, n); },
             [&](int* n) { return GetLUT(bad, nullptr, L"c", nullptr, nullptr, nullptr, 0, n); },
             [&](int* n) { return GetSupportedCustomData(bad, nullptr, nullptr, 0, n); },
             [&](int* n) { return GetGroupSupportedCustomData(bad, nullptr, nullptr, 0, n); },
         }) {
        count = 5;
        EXPECT_EQ(getCount(&count), VORDA_RESULT_INVALID_PARAM);
        // -1 cannot be mistaken for an empty list, whose count would be 0.
        EXPECT_EQ(count, -1);
    }
    EXPECT_EQ(GetThumbnailData(bad, nullptr, nullptr, 0, &thumbnailSize), VORDA_RESULT_INVALID_PARAM);
    // The size is unsigned, so the preset is all ones, 4294967295, where the signed counts use -1.
    EXPECT_EQ(thumbnailSize, std::numeric_limits<uint32_t>::max());
    EXPECT_EQ(GetImageBody(bad, nullptr, nullptr, nullptr, 0, &size), VORDA_RESULT_INVALID_PARAM);
    EXPECT_EQ(size, 0u);
    // Needed because the call before left 0, which is also the value expected next.
    size = 5;
    EXPECT_EQ(GetImageBodyCompressed(bad, nullptr, nullptr, nullptr, 0, &size), VORDA_RESULT_INVALID_PARAM);
    EXPECT_EQ(size, 0u);
    // Needs no reset: size is 0 from the call before, which differs from the all ones expected
    // here.
    EXPECT_EQ(GetCustomData(bad, nullptr, L"k", nullptr, nullptr, 0, &size), VORDA_RESULT_INVALID_PARAM);
    EXPECT_EQ(size, std::numeric_limits<uint64_t>::max());
    size = 5;
    EXPECT_EQ(GetGroupCustomData(bad, nullptr, L"k", nullptr, nullptr, 0, &size), VORDA_RESULT_INVALID_PARAM);
    EXPECT_EQ(size, std::numeric_limits<uint64_t>::max());
}

// Covers checks made by the interface itself, before the accessor is reached.
TEST_F(PublicInterface, OwnArgumentChecks)
{
    VORDA_HANDLE handle = NewHandle();
    int notAHandle = 0;
    // Open refuses a null name before it looks at the handle.
    EXPECT_EQ(Open(&notAHandle, nullptr, 0, nullptr), VORDA_RESULT_INVALID_PARAM);
    EXPECT_EQ(Open(handle, nullptr, 0, nullptr), VORDA_RESULT_INVALID_PARAM);
    void* image = &notAHandle;
    FakeLog().calls.clear();
    // The null array is refused although the count is 0. The row in Members passes a real array
    // with the same count and gets through, so it is the pointer that is checked.
    EXPECT_EQ(GetNextImage(handle, nullptr, nullptr, 0, nullptr, 0, &image), VORDA_RESULT_INVALID_PARAM);
    EXPECT_EQ(image, nullptr);
    EXPECT_TRUE(FakeLog().calls.empty());
}

// No exception may leave through the C interface, whatever its type: the fake throws a text from
// one entry and an int from another.
TEST_F(PublicInterface, AnExceptionInsideEndsTheCallWithFailure)
{
    AC_ACCESSOR_DEF throwing = vordal::test::MakeFakeDefinition();
    // The return type has to be written out, as a body that just throws would be deduced as void
    // and not fit the entry.
    throwing.pfnConnect = []() -> AC_Result { throw "Assertion failed: file x.cpp, line 1"; };
    throwing.pfnClose = [](AC_HFILE) -> AC_Result { throw 42; };
    FakeRegistration registration(L"THROW", throwing);
    VORDA_HANDLE handle = NewHandle(L"x.throw");
    vordal::test::LogRecorder log;
    EXPECT_EQ(Connect(handle), VORDA_RESULT_FAILURE);
    // A thrown text goes to the log behind the prefix "error: ", while the host gets just the
    // failure code.
    EXPECT_TRUE(log.SawText(L"error: Assertion failed: file x.cpp, line 1"));
    EXPECT_EQ(Close(handle, nullptr), VORDA_RESULT_FAILURE);
}

TEST_F(PublicInterface, ReleaseAndTerminateEndHandles)
{
    VORDA_HANDLE first = NewHandle();
    VORDA_HANDLE second = NewHandle();
    // Keeps the value to compare with after the release.
    VORDA_HANDLE copy = first;
    EXPECT_EQ(ReleaseAccessor(&first), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(first, copy);  // the host's variable is not cleared
    EXPECT_EQ(ReleaseAccessor(&first), VORDA_RESULT_INVALID_PARAM);
    EXPECT_EQ(ReleaseAccessor(nullptr), VORDA_RESULT_INVALID_PARAM);

    // The second handle is still held here, so Terminate must empty both lists on its own.
    EXPECT_EQ(Terminate(), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(g_VORDAAccessorHandleGCVect.Size(), 0u);
    EXPECT_EQ(g_ActiveAccessorGCVect.Size(), 0u);
    EXPECT_EQ(Connect(second), VORDA_RESULT_INVALID_PARAM);
    EXPECT_EQ(ReleaseAccessor(&second), VORDA_RESULT_INVALID_PARAM);
    // Nothing is registered any more.
    VORDA_HANDLE none = nullptr;
    // With nothing registered the answer is the illegal state; an unknown extension among
    // registered ones gives VORDA_RESULT_INVALID_PARAM instead.
    EXPECT_EQ(GetAccessorEx(L"x.fake", &none), VORDA_RESULT_ILLEGAL_STATE);
}

// Runs the same cases through the plain and the network function, which must agree on every code.
TEST_F(PublicInterface, GetAccessorCodes)
{
    vordal::test::TempDir dir;
    const auto wide = [&](const char* name) { return Utf8ToUtf16((dir / name).string()); };
    vordal::test::WriteFile(dir / "x.fake", "data");
    vordal::test::WriteFile(dir / "x.unknown", "data");
    AC_ACCESSOR_DEF refusing = vordal::test::MakeFakeDefinition();
    // Answers 0, which means that the accessor does not take the file; the host sees this as
    // VORDA_RESULT_INVALID_FORMAT.
    refusing.pfnCanAccess = [](const wchar_t*) { return 0; };
    FakeRegistration registration(L"NO", refusing);
    vordal::test::WriteFile(dir / "x.no", "data");
    // Has a served extension but is not a file, so it must count as not found.
    std::filesystem::create_directory(dir / "folder.fake");

    struct Case {
        const char* what;
        std::wstring name;
        int expected;
    };
    // Apart from the missing one, the names exist on disk, so each code comes from the cause named
    // in its row.
    const std::vector<Case> cases = {
        {"served", wide("x.fake"), VORDA_RESULT_SUCCESS},
        {"missing", wide("missing.fake"), VORDA_RESULT_FILE_NOT_FOUND},
        {"a folder", wide("folder.fake"), VORDA_RESULT_FILE_NOT_FOUND},
        {"unknown extension", wide("x.unknown"), VORDA_RESULT_INVALID_PARAM},
        {"refused", wide("x.no"), VORDA_RESULT_INVALID_FORMAT},
    };
    for (const Case& c : cases) {
        // Both functions have the same type, so a plain list of pointers is enough.
        for (const auto get : {GetAccessor, GetNetworkAccessor}) {
            int marker = 0;
            // Starts non-null, so a failed call has to write the null checked below.
            VORDA_HANDLE handle = &marker;
            EXPECT_EQ(get(c.name.c_str(), &handle), c.expected) << c.what;
            if (c.expected == VORDA_RESULT_SUCCESS) {
                EXPECT_EQ(ReleaseAccessor(&handle), VORDA_RESULT_SUCCESS);
            } else {
                EXPECT_EQ(handle, nullptr) << c.what;
            }
        }
    }
    // The failed calls must not leave a half-made handle in the list.
    EXPECT_EQ(g_VORDAAccessorHandleGCVect.Size(), 0u);
    VORDA_HANDLE handle = nullptr;
    EXPECT_EQ(GetAccessor(nullptr, &handle), VORDA_RESULT_INVALID_PARAM);
    EXPECT_EQ(GetAccessor(wide("x.fake").c_str(), nullptr), VORDA_RESULT_INVALID_PARAM);
    EXPECT_EQ(GetAccessorEx(nullptr, &handle), VORDA_RESULT_INVALID_PARAM);
    EXPECT_EQ(GetNetworkAccessor(nullptr, &handle), VORDA_RESULT_INVALID_PARAM);
    // Ex neither checks the file nor asks the accessor.
    EXPECT_EQ(GetAccessorEx(wide("missing.no").c_str(), &handle), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(ReleaseAccessor(&handle), VORDA_RESULT_SUCCESS);

    // Before anything is registered: 2 for an existing file, 4 for a missing one.
    Terminate();
    EXPECT_EQ(GetAccessor(wide("x.fake").c_str(), &handle), VORDA_RESULT_ILLEGAL_STATE);
    EXPECT_EQ(GetAccessor(wide("missing.fake").c_str(), &handle), VORDA_RESULT_FILE_NOT_FOUND);
}

TEST_F(PublicInterface, CallsWithoutAHandle)
{
    // The fixture's distinct result would count as a failed connect and end the call before the
    // query.
    FakeLog().result = AC_RESULT_SUCCESS;
    uint32_t count = 0;
    // The file does not exist, and the call works all the same: it needs just the extension to
    // find the accessor.
    EXPECT_EQ(GetNumOfFiles(L"a\\x.fake", &count), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(FakeLog().calls, (std::vector<int>{2, 56, 3}));  // connect, query, disconnect
    FakeLog().calls.clear();
    uint32_t size = 0;
    EXPECT_EQ(GetFileName(L"x.fake", 0, nullptr, &size), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(FakeLog().calls, (std::vector<int>{2, 57, 3}));
    // The handle made for the call is gone again, together with its accessor.
    EXPECT_EQ(g_VORDAAccessorHandleGCVect.Size(), 0u);
    EXPECT_EQ(g_ActiveAccessorGCVect.Size(), 0u);
    EXPECT_EQ(GetNumOfFiles(nullptr, &count), VORDA_RESULT_INVALID_PARAM);
    EXPECT_EQ(GetNumOfFiles(L"x.unknown", &count), VORDA_RESULT_INVALID_PARAM);

    // A failing connect is returned, and the temporary handle released.
    FakeLog().result = AC_RESULT_ILLEGAL_STATE;
    FakeLog().calls.clear();
    EXPECT_EQ(GetNumOfFiles(L"x.fake", &count), VORDA_RESULT_ILLEGAL_STATE);
    // Neither the query nor the disconnect follows a failed connect.
    EXPECT_EQ(FakeLog().calls, std::vector<int>{2});
    EXPECT_EQ(g_VORDAAccessorHandleGCVect.Size(), 0u);

    EXPECT_EQ(GetFileId(nullptr, nullptr), VORDA_RESULT_UNSUPPORTED_OPERATION);
    // A non-null start, so that the null below is known to come from the call. The handle argument
    // is null, yet the answer is the unsupported code, not a bad parameter.
    void* property = &count;
    EXPECT_EQ(AddFileProperty(nullptr, nullptr, L"k", nullptr, &property), VORDA_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(property, nullptr);
    property = &count;
    EXPECT_EQ(AddGroupProperty(nullptr, nullptr, L"k", nullptr, &property), VORDA_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(property, nullptr);
}

// Runs 8 threads with 200 rounds each, 1600 accessors in all, to see that the shared lists stay
// whole.
TEST_F(PublicInterface, ManyThreadsCreateUseAndReleaseAccessors)
{
    FakeLog().result = AC_RESULT_SUCCESS;
    constexpr int kThreads = 8;
    constexpr int kRounds = 200;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    // The fake's log is not thread-safe: let it count nothing here.
    AC_ACCESSOR_DEF quiet{};
    quiet.pfnConnect = []() { return AC_RESULT_SUCCESS; };
    quiet.pfnGetNumberOfGroup = [](AC_HFILE, int32_t* n) {
        *n = 1;
        return AC_RESULT_SUCCESS;
    };
    // Registered before the first thread starts and kept until after the join, so the threads find
    // a list of accessors that does not change.
    FakeRegistration registration(L"QUIET", quiet);
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int round = 0; round < kRounds; ++round) {
                VORDA_HANDLE handle = nullptr;
                int32_t groups = 0;
                // The first wrong answer ends the chain, and the round counts as one failure. The
                // second release must be refused, so the check would also fail if a released value
                // were given to another thread in between.
                if (GetAccessorEx(L"x.quiet", &handle) != VORDA_RESULT_SUCCESS || Connect(handle) != 0 ||
                    GetNumOfGroups(handle, nullptr, &groups) != 0 || groups != 1 ||
                    ReleaseAccessor(&handle) != VORDA_RESULT_SUCCESS ||
                    ReleaseAccessor(&handle) != VORDA_RESULT_INVALID_PARAM) {
                    ++failures;
                }
            }
        });
    }
    // The join has to come first: the counter and the list sizes are final just when no thread is
    // running.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(g_VORDAAccessorHandleGCVect.Size(), 0u);
    EXPECT_EQ(g_ActiveAccessorGCVect.Size(), 0u);
}

TEST_F(PublicInterface, ConcurrentReleasesOfOneHandleEndItOnce)
{
    constexpr int kThreads = 8;
    for (int round = 0; round < 10; ++round) {
        VORDA_HANDLE handle = NewHandle();
        std::atomic<int> successes{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t) {
            // Each thread gets its own variable with the same handle value, so the threads compete
            // inside the library and not for the test's variable. mutable is needed because
            // ReleaseAccessor takes a pointer to non-const.
            threads.emplace_back([&, copy = handle]() mutable {
                if (ReleaseAccessor(&copy) == VORDA_RESULT_SUCCESS) ++successes;
            });
        }
        for (std::thread& thread : threads) thread.join();
        // One thread wins; with 8 threads the other 7 are told that the handle is invalid.
        EXPECT_EQ(successes.load(), 1);
    }
    // Shows that the winning release of each round also ended the accessor behind the handle.
    EXPECT_EQ(g_ActiveAccessorGCVect.Size(), 0u);
}

}  // namespace
