/*
 * Fills an accessor definition with functions generated from one template, each of which logs its
 * entry number and returns the shared result. A test sets FakeLog().result, calls through the
 * definition and reads FakeLog().calls. Nothing here clears the log, so calls add up across tests
 * until a test empties it.
 */
#include "tests/support/FakeAccessor.h"

#include <cstring>

namespace vordal::test {
namespace {

template <int Number, typename Function>
struct Fake;

// Takes the signature from the member's own pointer type, so Call fits it exactly. Number gives
// entries with equal signatures separate functions.
template <int Number, typename R, typename... Args>
struct Fake<Number, R (*)(Args...)> {
    static R Call(Args...)
    {
        FakeLog().calls.push_back(Number);
        // Read at call time, so a result set after the definition was built still takes effect.
        return static_cast<R>(FakeLog().result);
    }
};

#define FAKE(number, member) \
    def.member = Fake<number, decltype(def.member)>::Call

constexpr wchar_t kFakeName[] = L"FAKE";

}  // namespace

FakeAccessorLog& FakeLog()
{
    static FakeAccessorLog log;
    return log;
}

AC_ACCESSOR_DEF MakeFakeDefinition()
{
    AC_ACCESSOR_DEF def{};
    def.pszName = kFakeName;
    FAKE(2, pfnConnect);
    FAKE(3, pfnDisconnect);
    FAKE(4, pfnOpen);
    FAKE(5, pfnGetImage);
    FAKE(6, pfnCanAccess);
    FAKE(7, pfnGetNumberOfGroup);
    FAKE(8, pfnGetGroup);
    FAKE(9, pfnReleaseGroup);
    FAKE(10, pfnGetNumberOfLevels);
    FAKE(11, pfnGetLevelImageSize);
    FAKE(12, pfnGetNumberOfArea);
    FAKE(13, pfnGetArea);
    FAKE(14, pfnGetAreaProperty);
    FAKE(15, pfnGetFrameProperty);
    FAKE(16, pfnReleaseProperty);
    FAKE(17, pfnGetPropertyValue);
    FAKE(18, pfnGetPropertyKeyList);
    FAKE(19, pfnGetAreaPosition);
    FAKE(20, pfnGetNextImage);
    FAKE(21, pfnGetImageBody);
    FAKE(22, pfnGetImageBodyCompressed);
    FAKE(23, pfnGetImageAxis);
    FAKE(24, pfnGetImageChannelId);
    FAKE(25, pfnReleaseImage);
    FAKE(26, pfnGetAxisName);
    FAKE(27, pfnGetFileVersion);
    FAKE(28, pfnGetLut);
    FAKE(29, pfnGetCustomData);
    FAKE(30, pfnGetGroupCustomData);
    FAKE(31, pfnGetSupportedCustomData);
    FAKE(32, pfnGetGroupSupportedCustomData);
    FAKE(33, pfnClose);
    FAKE(34, pfnReleaseArea);
    FAKE(35, pfnGetImagePosition);
    FAKE(36, pfnGetThumbnailData);
    FAKE(37, pfnSetLUT);
    FAKE(38, pfnSetPropertyValue);
    FAKE(39, pfnAddPropertyValue);
    FAKE(40, pfnAddAreaProperty);
    FAKE(41, pfnDeleteProperty);
    FAKE(42, pfnSetCloseMode);
    FAKE(43, pfnSetImageSize);
    FAKE(44, pfnSetImageBody);
    FAKE(45, pfnSetImageBodyCompressed);
    FAKE(46, pfnSetThumbnailData);
    FAKE(47, pfnAddGroup);
    FAKE(48, pfnAddLevel);
    FAKE(49, pfnAddArea);
    FAKE(50, pfnAddFrameProperty);
    FAKE(51, pfnCopyFiles);
    FAKE(52, pfnSetDataMode);
    FAKE(53, pfnDeleteGroup);
    FAKE(54, pfnSetCustomData);
    FAKE(55, pfnSetGroupCustomData);
    FAKE(56, pfnGetNumOfFiles);
    FAKE(57, pfnGetFileName);
    FAKE(58, pfnGetFileId);
    return def;
}

void* EntryOf(const AC_ACCESSOR_DEF& def, int n)
{
    // Views the definition as an array of pointers, which needs every member to be one pointer
    // wide. Entries count from 1: n = 2 reads entries[1], the slot of pfnConnect. n must lie
    // between 1 and AC_ACCESSOR_DEF_ENTRY_COUNT.
    void* entries[AC_ACCESSOR_DEF_ENTRY_COUNT];
    std::memcpy(entries, &def, sizeof entries);
    return entries[n - 1];
}

void ClearEntry(AC_ACCESSOR_DEF& def, int n)
{
    void* entries[AC_ACCESSOR_DEF_ENTRY_COUNT];
    std::memcpy(entries, &def, sizeof entries);
    entries[n - 1] = nullptr;
    // The change was made in a copy; writing it back empties the slot in the caller's definition
    // and keeps the others.
    std::memcpy(&def, entries, sizeof entries);
}

}  // namespace vordal::test
