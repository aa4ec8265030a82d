/*
 * Builds one shared table that pairs each dispatcher with a callable of a single signature, so a
 * test can loop over the interface without knowing the separate parameter lists. The test hands
 * its own AC_ACCESSOR to call; the lambda adds the remaining arguments and turns the result into
 * an int. The entry numbers are the ones MakeFakeDefinition gives its fakes, so a test can compare
 * the entry of a case with the number found in FakeLog after the call. Building the table runs no
 * dispatcher.
 */
#pragma once
// Every dispatcher of the accessor layer with its entry number, its family
// and a call of it with placeholder arguments, for table-driven tests.
// Header-only: the calls bind to the core library each test program links.
#include <functional>
#include <vector>

#include "Accessor/Accessor.h"

namespace vordal::test {

// The family follows the entry number, not the verb in the name: 2 to 36 are Read, 37 to 58 are
// Write. So AC_Close (33) and the release calls count as Read, while AC_GetNumOfFiles (56),
// AC_GetFileName (57) and AC_GetFileId (58) count as Write. A loop over one family sees 35 or 22
// cases.
enum class Family { Read, Write };

// An aggregate filled by position in AllDispatchers, as in {4, "AC_Open", Family::Read, lambda}.
// Changing the order of the members means changing every row of the table with it.
struct DispatcherCase {
    // The same numbering as EntryOf and ClearEntry use, so ClearEntry(def, c.entry) empties the
    // slot that belongs to the dispatcher of case c.
    int entry;  // 2 to 58
    // Points to a string literal, so it stays valid for the whole run and can be used in failure
    // messages.
    const char* name;
    Family family;
    // Takes the accessor at each call, so a case holds no accessor and can be used again with
    // another one. The dispatcher's result is cast to int, so compare it with an expected code as
    // an int as well.
    std::function<int(AC_ACCESSOR*)> call;
};

// The rows are in ascending order of entry without gaps, so entry n is at index n - 2: AC_Connect
// (2) is at 0, AC_Close (33) at 31 and AC_GetFileId (58) at 56. The reference stays valid until
// the static objects are destroyed at exit.
inline const std::vector<DispatcherCase>& AllDispatchers()
{
    // Built once, on the first call, and shared by all callers, since a static in an inline
    // function is a single object across source files. The placeholders are 0 for handles, indexes
    // and sizes and nullptr for pointers, with AC_AT_Z as the axis of AC_GetAxisName. They suit
    // tests of which entry is reached and what result comes back, not of the data. The fakes
    // ignore their arguments, so they never write through the null pointers. A new dispatcher
    // needs a row here and a FAKE line with the same number in MakeFakeDefinition.
    static const std::vector<DispatcherCase> cases = {
        {2, "AC_Connect", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_Connect(a)); }},
        {3, "AC_Disconnect", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_Disconnect(a)); }},
        {4, "AC_Open", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_Open(a, nullptr, 0, nullptr)); }},
        {5, "AC_GetImage", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_GetImage(a, 0, nullptr, nullptr, 0, nullptr)); }},
        {6, "AC_CanAccess", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_CanAccess(a, nullptr)); }},
        {7, "AC_GetNumberOfGroup", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_GetNumberOfGroup(a, 0, nullptr)); }},
        {8, "AC_GetGroup", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_GetGroup(a, 0, 0, nullptr)); }},
        {9, "AC_ReleaseGroup", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_ReleaseGroup(a, 0)); }},
        {10, "AC_GetNumberOfLevels", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_GetNumberOfLevels(a, 0, nullptr)); }},
        {11, "AC_GetLevelImageSize", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_GetLevelImageSize(a, 0, 0, nullptr)); }},
        {12, "AC_GetNumberOfArea", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_GetNumberOfArea(a, 0, 0, nullptr)); }},
        {13, "AC_GetArea", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_GetArea(a, 0, 0, 0, nullptr)); }},
        {14, "AC_GetAreaProperty", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_GetAreaProperty(a, 0, nullptr, nullptr, nullptr)); }},
        {15, "AC_GetFrameProperty", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_GetFrameProperty(a, 0, nullptr, nullptr, nullptr)); }},
        {16, "AC_ReleaseProperty", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_ReleaseProperty(a, 0)); }},
        {17, "AC_GetPropertyValue", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_GetPropertyValue(a, 0, nullptr, nullptr, 0, nullptr)); }},
        {18, "AC_GetPropertyKeyList", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_GetPropertyKeyList(a, 0, nullptr, 0, nullptr)); }},
        {19, "AC_GetAreaPosition", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_GetAreaPosition(a, 0, nullptr)); }},
        {20, "AC_GetNextImage", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_GetNextImage(a, 0, nullptr, 0, nullptr, 0, nullptr)); }},
        {21, "AC_GetImageBody", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_GetImageBody(a, 0, nullptr, nullptr, 0, nullptr)); }},
        {22, "AC_GetImageBodyCompressed", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_GetImageBodyCompressed(a, 0, nullptr, nullptr, 0, nullptr)); }},
        {23, "AC_GetImageAxis", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_GetImageAxis(a, 0, nullptr, 0, nullptr)); }},
        {24, "AC_GetImageChannelId", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_GetImageChannelId(a, 0, nullptr, 0, nullptr)); }},
        {25, "AC_ReleaseImage", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_ReleaseImage(a, 0)); }},
        {26, "AC_GetAxisName", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_GetAxisName(a, AC_AT_Z, nullptr, 0, nullptr)); }},
        {27, "AC_GetFileVersion", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_GetFileVersion(a, 0, nullptr)); }},
        {28, "AC_GetLut", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_GetLut(a, 0, nullptr, nullptr, nullptr, nullptr, 0, nullptr)); }},
        {29, "AC_GetCustomData", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_GetCustomData(a, 0, nullptr, nullptr, nullptr, 0, nullptr)); }},
        {30, "AC_GetGroupCustomData", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_GetGroupCustomData(a, 0, nullptr, nullptr, nullptr, 0, nullptr)); }},
        {31, "AC_GetSupportedCustomData", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_GetSupportedCustomData(a, 0, nullptr, 0, nullptr)); }},
        {32, "AC_GetGroupSupportedCustomData", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_GetGroupSupportedCustomData(a, 0, nullptr, 0, nullptr)); }},
        {33, "AC_Close", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_Close(a, 0)); }},
        {34, "AC_ReleaseArea", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_ReleaseArea(a, 0)); }},
        {35, "AC_GetImagePosition", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_GetImagePosition(a, 0, nullptr)); }},
        {36, "AC_GetThumbnailData", Family::Read, [](AC_ACCESSOR* a) { return static_cast<int>(AC_GetThumbnailData(a, 0, nullptr, 0, nullptr)); }},
        {37, "AC_SetLUT", Family::Write, [](AC_ACCESSOR* a) { return static_cast<int>(AC_SetLUT(a, 0, nullptr, nullptr, nullptr, nullptr, 0)); }},
        {38, "AC_SetPropertyValue", Family::Write, [](AC_ACCESSOR* a) { return static_cast<int>(AC_SetPropertyValue(a, 0, nullptr, nullptr, 0)); }},
        {39, "AC_AddPropertyValue", Family::Write, [](AC_ACCESSOR* a) { return static_cast<int>(AC_AddPropertyValue(a, 0, nullptr, nullptr, 0)); }},
        {40, "AC_AddAreaProperty", Family::Write, [](AC_ACCESSOR* a) { return static_cast<int>(AC_AddAreaProperty(a, 0, nullptr, nullptr, nullptr)); }},
        {41, "AC_DeleteProperty", Family::Write, [](AC_ACCESSOR* a) { return static_cast<int>(AC_DeleteProperty(a, 0, nullptr, nullptr, 0)); }},
        {42, "AC_SetCloseMode", Family::Write, [](AC_ACCESSOR* a) { return static_cast<int>(AC_SetCloseMode(a, 0, 0)); }},
        {43, "AC_SetImageSize", Family::Write, [](AC_ACCESSOR* a) { return static_cast<int>(AC_SetImageSize(a, 0, nullptr)); }},
        {44, "AC_SetImageBody", Family::Write, [](AC_ACCESSOR* a) { return static_cast<int>(AC_SetImageBody(a, 0, nullptr, nullptr, 0)); }},
        {45, "AC_SetImageBodyCompressed", Family::Write, [](AC_ACCESSOR* a) { return static_cast<int>(AC_SetImageBodyCompressed(a, 0, nullptr, nullptr, 0)); }},
        {46, "AC_SetThumbnailData", Family::Write, [](AC_ACCESSOR* a) { return static_cast<int>(AC_SetThumbnailData(a, 0, nullptr, 0)); }},
        {47, "AC_AddGroup", Family::Write, [](AC_ACCESSOR* a) { return static_cast<int>(AC_AddGroup(a, 0, nullptr, nullptr)); }},
        {48, "AC_AddLevel", Family::Write, [](AC_ACCESSOR* a) { return static_cast<int>(AC_AddLevel(a, 0, nullptr)); }},
        {49, "AC_AddArea", Family::Write, [](AC_ACCESSOR* a) { return static_cast<int>(AC_AddArea(a, 0, 0, nullptr, nullptr, nullptr)); }},
        {50, "AC_AddFrameProperty", Family::Write, [](AC_ACCESSOR* a) { return static_cast<int>(AC_AddFrameProperty(a, 0, nullptr, nullptr, nullptr)); }},
        {51, "AC_CopyFiles", Family::Write, [](AC_ACCESSOR* a) { return static_cast<int>(AC_CopyFiles(a, nullptr, nullptr)); }},
        {52, "AC_SET_DATA_MODE", Family::Write, [](AC_ACCESSOR* a) { return static_cast<int>(AC_SET_DATA_MODE(a, 0, 0)); }},
        {53, "AC_DeleteGroup", Family::Write, [](AC_ACCESSOR* a) { return static_cast<int>(AC_DeleteGroup(a, 0, 0)); }},
        {54, "AC_SetCustomData", Family::Write, [](AC_ACCESSOR* a) { return static_cast<int>(AC_SetCustomData(a, 0, nullptr, nullptr)); }},
        {55, "AC_SetGroupCustomData", Family::Write, [](AC_ACCESSOR* a) { return static_cast<int>(AC_SetGroupCustomData(a, 0, nullptr, nullptr)); }},
        {56, "AC_GetNumOfFiles", Family::Write, [](AC_ACCESSOR* a) { return static_cast<int>(AC_GetNumOfFiles(a, nullptr, nullptr)); }},
        {57, "AC_GetFileName", Family::Write, [](AC_ACCESSOR* a) { return static_cast<int>(AC_GetFileName(a, nullptr, 0, nullptr, nullptr)); }},
        {58, "AC_GetFileId", Family::Write, [](AC_ACCESSOR* a) { return static_cast<int>(AC_GetFileId(a, nullptr, nullptr)); }},
    };
    return cases;
}


}  // namespace vordal::test
