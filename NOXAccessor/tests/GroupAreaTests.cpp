// Groups, levels and areas of Nox files, driven through the exported
// interface as a host would, and their refusals and misuse.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "NOXAccessor/Areas/AreaSetup.h"
#include "NOXAccessor/Groups/ImagePropertyXml.h"
#include "NOXAccessor/Groups/LevelLinkers.h"
#include "NOXAccessor/Properties/SectionBody.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/tests/AccessorTestSupport.h"
#include "Vordaldll/Vordal.h"
#include "tests/support/LogCapture.h"
#include "tests/support/NoxImageSetBuilder.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using vordal::test::LogCapture;
using vordal::test::NoxImageSetSpec;
using vordal::test::TempDir;
using vordal::test::Wide;

// A 256-entry LUT text: entry i is red i, green 255 - i, blue i / 2.
std::string RampLut()
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 256; ++i) {
        // An entry becomes four bytes of two hex digits, the last byte being 0, so the text runs
        // to 256 * 8 = 2048 characters. Entry 200 comes out as c8376400, the bytes 200, 55, 100
        // and 0.
        for (const int value : {i, 255 - i, i / 2, 0}) {
            text += kDigits[value / 16];
            text += kDigits[value % 16];
        }
    }
    return text;
}

// Width and height differ so that a swap of the two shows up, and both channels carry a full
// 256-entry LUT so that a LUT call can ask for either.
NoxImageSetSpec RampSpec()
{
    NoxImageSetSpec spec;
    spec.width = 6;
    spec.height = 4;
    spec.channels = {{"CH1", 8, RampLut()}, {"CH2", 8, RampLut()}};
    return spec;
}

// The library started with an accessor connected to one file.
class NoxHost : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body but still run TearDown, which
    // therefore has to cope with an accessor that was not made.
    void SetUp() override { ASSERT_EQ(Initialize(), VORDA_RESULT_SUCCESS); }
    void TearDown() override
    {
        // Undoes OpenSet backwards, disconnecting before the release, and terminates the library
        // last. A test that stops before OpenSet leaves accessor_ null and skips the first two
        // steps.
        if (accessor_ != nullptr) {
            EXPECT_EQ(Disconnect(accessor_), VORDA_RESULT_SUCCESS);
            EXPECT_EQ(ReleaseAccessor(&accessor_), VORDA_RESULT_SUCCESS);
        }
        EXPECT_EQ(Terminate(), VORDA_RESULT_SUCCESS);
    }
    // Writes the image set, connects an accessor to it and opens it.
    AC_HFILE OpenSet(const NoxImageSetSpec& spec, int mode = AC_OM_READ)
    {
        // The steps use EXPECT because ASSERT macros return without a value and do not compile in
        // a function that returns a handle. Call this once per test: a second call would overwrite
        // accessor_, and TearDown would release just the later accessor.
        path_ = dir_ / "set.nox";
        vordal::test::WriteImageSet(path_, spec);
        EXPECT_EQ(GetAccessor(Wide(path_).c_str(), &accessor_), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(Connect(accessor_), VORDA_RESULT_SUCCESS);
        // Starts null, so an Open that fails without setting it hands null to the test, which can
        // assert on it.
        AC_HFILE file = nullptr;
        EXPECT_EQ(Open(accessor_, Wide(path_).c_str(), mode, &file), VORDA_RESULT_SUCCESS);
        return file;
    }

    TempDir dir_;
    fs::path path_;
    // Null marks that there is nothing to disconnect; TearDown decides by it.
    VORDA_HANDLE accessor_ = nullptr;
};

// Walks down from the file to group, level, area and LUT, then lets go in the opposite order,
// children before parents. The registry sizes at the end show that the releases really took the
// records off the lists and did not just report success.
TEST_F(NoxHost, ReadRoadFromGroupsToLutsAndBack)
{
    const NoxImageSetSpec spec = RampSpec();
    AC_HFILE file = OpenSet(spec);
    ASSERT_NE(file, nullptr);

    int32_t groups = 0;
    EXPECT_EQ(GetNumOfGroups(accessor_, file, &groups), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(groups, 1);
    AC_HGROUP group = nullptr;
    ASSERT_EQ(GetGroup(accessor_, file, 0, &group), VORDA_RESULT_SUCCESS);
    int levels = 0;
    EXPECT_EQ(GetNumOfLevels(accessor_, group, &levels), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(levels, 1);
    // Filled with 9 beforehand, so the zeros expected for x and y must have been written by the
    // call.
    CMN_RECT rect{9, 9, 9, 9};
    EXPECT_EQ(GetLevelImageSize(accessor_, group, 0, &rect), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(rect.x, 0u);
    EXPECT_EQ(rect.y, 0u);
    EXPECT_EQ(rect.width, 6u);
    EXPECT_EQ(rect.height, 4u);
    // The file has one level, yet level 5 gets the same count of 1 as level 0: the answer does not
    // depend on the level existing. A negative level is refused, as the table in the next test
    // shows.
    for (const int level : {0, 5}) {
        int32_t areas = 0;
        EXPECT_EQ(GetNumOfArea(accessor_, group, level, &areas), VORDA_RESULT_SUCCESS);
        EXPECT_EQ(areas, 1) << level;
    }

    AC_HAREA area = nullptr;
    ASSERT_EQ(GetArea(accessor_, group, 0, 0, &area), VORDA_RESULT_SUCCESS);
    // The validator turns the opaque handle into the record behind it, so that the test can read
    // the fields directly.
    const tagAREA_HANDLE* record = NOX_AC_GetAreaInfoFromHandle(area);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->map_channel_depth.size(), 2u);
    ASSERT_NE(record->pimage_size, nullptr);
    EXPECT_EQ(record->pimage_size->value.point.x, 6);
    EXPECT_EQ(record->pimage_size->value.point.y, 4);

    CMN_VERSION_INFO version{};
    EXPECT_EQ(GetFileVersion(accessor_, file, &version), VORDA_RESULT_SUCCESS);
    // The major numbers differ, 2 against 1, so a mix-up of the base and product versions would be
    // noticed.
    EXPECT_EQ(version.base.unMajor, 2);
    EXPECT_EQ(version.base.unMinor, 1);
    EXPECT_EQ(version.product.unMajor, 1);
    EXPECT_EQ(version.product.unMinor, 1);

    uint32_t size = 0;
    // A null buffer with capacity 0 asks for the size alone; the second call then passes a buffer
    // of exactly that size.
    EXPECT_EQ(GetThumbnailData(accessor_, file, nullptr, 0, &size), VORDA_RESULT_SUCCESS);
    const std::string bitmap = vordal::test::DefaultThumbnailBitmap();
    ASSERT_EQ(size, bitmap.size());
    std::vector<uint8_t> bytes(size);
    EXPECT_EQ(GetThumbnailData(accessor_, file, bytes.data(), size, &size), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), bitmap);

    std::vector<int> red(256), green(256), blue(256);
    int entries = 0;
    // The capacity of 256 matches the three arrays. Entry 200 holds three different numbers, 200,
    // 255 - 200 = 55 and 200 / 2 = 100, so mixed-up colours cannot pass.
    EXPECT_EQ(GetLUT(accessor_, area, L"CH1", red.data(), green.data(), blue.data(), 256, &entries),
              VORDA_RESULT_SUCCESS);
    EXPECT_EQ(entries, 256);
    EXPECT_EQ(red[200], 200);
    EXPECT_EQ(green[200], 55);
    EXPECT_EQ(blue[200], 100);

    EXPECT_EQ(ReleaseArea(accessor_, area), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(ReleaseGroup(accessor_, group), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(Close(accessor_, file), VORDA_RESULT_SUCCESS);
    // The registries are globals shared with other tests in the same process, so a zero here also
    // relies on those having released their areas and groups.
    EXPECT_EQ(g_HAreaHandleRegGCVect.Size(), 0u);
    EXPECT_EQ(g_HgroupHandleRegGCVect.Size(), 0u);
}

// Runs bad calls from a table and compares the result code and, where a row names one, the logged
// message. The second half releases the same handles twice to show that a stale handle is answered
// with a refusal.
TEST_F(NoxHost, RefusedGroupsLevelsAndAreas)
{
    AC_HFILE file = OpenSet({});
    AC_HGROUP group = nullptr;
    ASSERT_EQ(_AC_GetGroup(file, 0, &group), AC_RESULT_SUCCESS);

    // The lambdas capture nothing and so convert to a plain function pointer; the file and group
    // reach them as arguments. A null message means that the row checks the result code alone.
    struct Case {
        const char* what;
        AC_Result (*call)(AC_HFILE, AC_HGROUP);
        AC_Result expected;
        const wchar_t* message;
    };
    // Besides numbers out of range and null pointers, two rows pass a live handle of the wrong
    // kind: a group where a file is expected, and a file where a group is expected.
    const std::vector<Case> cases = {
        {"group 1", [](AC_HFILE f, AC_HGROUP) { AC_HGROUP g = nullptr; return _AC_GetGroup(f, 1, &g); },
         AC_RESULT_INVALID_PARAM, L"GROUP NUMBER PROVIDED IS INVALID"},
        {"group -1", [](AC_HFILE f, AC_HGROUP) { AC_HGROUP g = nullptr; return _AC_GetGroup(f, -1, &g); },
         AC_RESULT_INVALID_PARAM, L"GROUP NUMBER PROVIDED IS INVALID"},
        {"null group out", [](AC_HFILE f, AC_HGROUP) { return _AC_GetGroup(f, 0, nullptr); },
         AC_RESULT_INVALID_PARAM, L"FAILED TO GET GROUP :INVALID PARAMETERS"},
        {"unknown file", [](AC_HFILE, AC_HGROUP g) { AC_HGROUP out = nullptr; return _AC_GetGroup(g, 0, &out); },
         AC_RESULT_INVALID_PARAM, L"FILE HANDLE IS EMPTY"},
        {"level 1 size", [](AC_HFILE, AC_HGROUP g) { CMN_RECT r{}; return _AC_GetLevelImageSize(g, 1, &r); },
         AC_RESULT_INVALID_PARAM, L"INVALID INPUT PARAMETER"},
        {"level size without rect", [](AC_HFILE, AC_HGROUP g) { return _AC_GetLevelImageSize(g, 0, nullptr); },
         AC_RESULT_INVALID_PARAM, L"INVALID INPUT PARAMETER"},
        {"area 1", [](AC_HFILE, AC_HGROUP g) { AC_HAREA a = nullptr; return _AC_GetArea(g, 0, 1, &a); },
         AC_RESULT_INVALID_PARAM, L"INVALID INPUT PARAMETER - nArea"},
        {"area of level 1", [](AC_HFILE, AC_HGROUP g) { AC_HAREA a = nullptr; return _AC_GetArea(g, 1, 0, &a); },
         AC_RESULT_INVALID_PARAM, L"INVALID INPUT PARAMETER - one or more of group,level or phArea"},
        {"area count of level -1", [](AC_HFILE, AC_HGROUP g) { int32_t n = 0; return _AC_GetNumberOfArea(g, -1, &n); },
         AC_RESULT_INVALID_PARAM, nullptr},
        {"level count of a file", [](AC_HFILE f, AC_HGROUP) { int n = 0; return _AC_GetNumberOfLevels(f, &n); },
         AC_RESULT_INVALID_PARAM, nullptr},
        {"release null area", [](AC_HFILE, AC_HGROUP) { return _AC_ReleaseArea(nullptr); },
         AC_RESULT_INVALID_PARAM, L"FAILED TO RELEASE AREA : AREA HANDLE NULL"},
        {"release null group", [](AC_HFILE, AC_HGROUP) { return _AC_ReleaseGroup(nullptr); },
         AC_RESULT_INVALID_PARAM, L"FAILED TO RELEASE GROUP : NULL GROUP HANDLE"},
    };
    for (const Case& c : cases) {
        // A fresh capture for the row keeps a message from an earlier row from satisfying this
        // one; several rows expect the same text.
        LogCapture log;
        EXPECT_EQ(c.call(file, group), c.expected) << c.what;
        if (c.message != nullptr) {
            EXPECT_TRUE(log.Contains(c.message)) << c.what;
        }
    }
    // Public codes of the same refusals.
    AC_HGROUP other = nullptr;
    EXPECT_EQ(GetGroup(accessor_, file, 1, &other), VORDA_RESULT_INVALID_PARAM);
    // One entry, the group opened at the top: the refused calls registered nothing.
    EXPECT_EQ(g_HgroupHandleRegGCVect.Size(), 1u);

    AC_HAREA area = nullptr;
    ASSERT_EQ(_AC_GetArea(group, 0, 0, &area), AC_RESULT_SUCCESS);
    // The first release goes through the internal call and the second through the exported one.
    // Both look at the same registry, so the second finds the handle gone.
    EXPECT_EQ(_AC_ReleaseArea(area), AC_RESULT_SUCCESS);
    LogCapture log;
    EXPECT_EQ(ReleaseArea(accessor_, area), VORDA_RESULT_INVALID_PARAM);
    EXPECT_TRUE(log.Contains(L"FAILED TO RELEASE AREA : AREA HANDLE INVALID"));
    EXPECT_EQ(ReleaseGroup(accessor_, group), VORDA_RESULT_SUCCESS);
    EXPECT_EQ(ReleaseGroup(accessor_, group), VORDA_RESULT_INVALID_PARAM);
    EXPECT_TRUE(log.Contains(L"FAILED TO RELEASE GROUP : INVALID GROUP HANDLE"));
    EXPECT_EQ(Close(accessor_, file), VORDA_RESULT_SUCCESS);
}

// A host that closes first and releases afterwards gets answers, never a
// freed object: the file's reader and texts stay with the area until it goes.
TEST_F(NoxHost, FileClosedBeforeItsAreaAndGroup)
{
    AC_HFILE file = OpenSet(RampSpec());
    AC_HGROUP group = nullptr;
    ASSERT_EQ(_AC_GetGroup(file, 0, &group), AC_RESULT_SUCCESS);
    AC_HAREA area = nullptr;
    ASSERT_EQ(_AC_GetArea(group, 0, 0, &area), AC_RESULT_SUCCESS);
    EXPECT_EQ(Close(accessor_, file), VORDA_RESULT_SUCCESS);

    int entries = 0;
    EXPECT_EQ(_AC_GetLut(area, L"CH2", nullptr, nullptr, nullptr, 0, &entries), AC_RESULT_SUCCESS);
    EXPECT_EQ(entries, 256);
    CMN_RECT rect{};
    // The group handle is still registered, but the size has to come from the file, so the call is
    // refused even for level 0.
    EXPECT_EQ(_AC_GetLevelImageSize(group, 0, &rect), AC_RESULT_INVALID_PARAM);
    AC_HAREA again = nullptr;
    LogCapture log;
    EXPECT_EQ(_AC_GetArea(group, 0, 0, &again), AC_RESULT_INVALID_PARAM);
    // The message shows that closing the file left the group with a null file pointer instead of a
    // dangling one.
    EXPECT_TRUE(log.Contains(L"pGroupHandle->pfile_handle is NULL"));

    EXPECT_EQ(ReleaseGroup(accessor_, group), VORDA_RESULT_SUCCESS);
    // The area outlives its group as well: the LUT is still answered with both parents gone.
    EXPECT_EQ(_AC_GetLut(area, L"CH2", nullptr, nullptr, nullptr, 0, &entries), AC_RESULT_SUCCESS);
    EXPECT_EQ(ReleaseArea(accessor_, area), VORDA_RESULT_SUCCESS);
}

TEST(NoxLevels, WriteModeFileHasNoLevelSizeYet)
{
    tagFILE_HANDLE file;
    file.nfile_kind = NOX_FILE_KIND_NOX;
    file.nopen_mode = AC_OM_WRITE;
    file.ngroup_count = 1;
    // The record lives on the stack with no file on disk behind it. Registering it is what makes
    // the handle valid for _AC_GetGroup, and it must be unregistered before the test returns, or
    // the registry would keep a dangling pointer.
    RegisterFileHandle(&file);
    AC_HGROUP group = nullptr;
    ASSERT_EQ(_AC_GetGroup(&file, 0, &group), AC_RESULT_SUCCESS);
    CMN_RECT rect{};
    // A code of its own: the group and level 0 are valid, so this is not the invalid parameter
    // that a wrong level gives.
    EXPECT_EQ(_AC_GetLevelImageSize(group, 0, &rect), AC_RESULT_UNSUPPORTED_OPERATION);
    EXPECT_EQ(_AC_ReleaseGroup(group), AC_RESULT_SUCCESS);
    EXPECT_TRUE(UnregisterFileHandle(&file));
}

// Level linkers stand for the areas of pyramid levels: releasing one
// releases its area and keeps the linker for the next opening.
TEST(NoxLevels, LinkerReleasesItsAreaOnce)
{
    tagFILE_HANDLE file;
    file.nfile_kind = NOX_FILE_KIND_NOX;
    file.ngroup_count = 1;
    file.ndata_mode = kDataModePyramidCompanion;
    RegisterFileHandle(&file);
    // The group is built by hand and entered in the registry, since the calls below accept
    // registered handles. The test has no delete for it; _AC_ReleaseGroup ends its use.
    auto* group = new tagGROUP_HANDLE();
    group->pfile_handle = &file;
    group->narea_count = 1;
    g_HgroupHandleRegGCVect.Insert(group);
    for (uint32_t level = 0; level < 3; ++level) {
        // The shifts halve the rectangle from level to level: 8 x 4, 4 x 2, 2 x 1. A linker's
        // position in the vector equals its level number.
        GetAreaHandleLinkerVector(group)->push_back(new tagAREA_HANDLE_LINKER{group, nullptr, level, {0, 0, 8u >> level, 4u >> level}});
    }
    EXPECT_EQ(GetLevelSizeForHDF5Group(group), 3u);
    CMN_RECT rect{};
    EXPECT_EQ(_AC_GetLevelImageSize(group, 2, &rect), AC_RESULT_SUCCESS);
    EXPECT_EQ(rect.width, 2u);
    EXPECT_EQ(rect.height, 1u);
    // Three linkers make levels 0 to 2 valid; 3 is the first one past the end.
    EXPECT_EQ(_AC_GetLevelImageSize(group, 3, &rect), AC_RESULT_INVALID_PARAM);

    tagAREA_HANDLE_LINKER* linker = (*FindAreaHandleLinkerVector(group))[2];
    auto* area = new tagAREA_HANDLE();
    area->pgroup_handle = group;
    // The area has to be registered too, because a linker resolves to its area only while that
    // area is known to the registry.
    g_HAreaHandleRegGCVect.Insert(area);
    linker->parea_handle = area;
    EXPECT_EQ(NOX_AC_GetAreaInfoFromHandle(linker), area);
    // The handle passed in is the linker, but the area behind it is what leaves the registry. The
    // linker's pointer is cleared with it, and that is why the second release below is refused.
    EXPECT_EQ(_AC_ReleaseArea(linker), AC_RESULT_SUCCESS);
    EXPECT_EQ(linker->parea_handle, nullptr);
    EXPECT_EQ(g_HAreaHandleRegGCVect.Size(), 0u);
    EXPECT_EQ(_AC_ReleaseArea(linker), AC_RESULT_INVALID_PARAM);

    EXPECT_EQ(_AC_ReleaseGroup(group), AC_RESULT_SUCCESS);
    // Releasing the group also takes its linker vector out of the map.
    EXPECT_EQ(g_HGroupAreaHandleLinkerMap.Size(), 0u);
    EXPECT_TRUE(UnregisterFileHandle(&file));
}

TEST(NoxMemberFiles, FirstBlockAndImagePropertiesOfAReader)
{
    // This test has no fixture, so it pairs _AC_Connect with _AC_Disconnect itself. The inner
    // block makes the reader go out of scope before the disconnect.
    ASSERT_EQ(_AC_Connect(), AC_RESULT_SUCCESS);
    TempDir dir;
    NoxImageSetSpec spec;
    spec.framesPerUnit = {1, 2};
    vordal::test::WriteImageSet(dir / "m.nox", spec);
    {
        vordal::test::OpenedReader reader(dir / "m.nox");
        char* xml = nullptr;
        tagNOXL_BLOCK* first = nullptr;
        // Both results come back through reference parameters and belong to the caller, who gives
        // the text to DeleteSectionText and the block to NOXL_ReleaseBlock.
        ASSERT_EQ(GetImagePropertyXmlData(reader.get(), xml, first), AC_RESULT_SUCCESS);
        EXPECT_NE(first, nullptr);
        EXPECT_EQ(std::string(xml), vordal::test::ImageSetXml(spec));
        DeleteSectionText(xml);
        NOXL_ReleaseBlock(first);
    }
    // A non-null pointer that is not dereferenced: it lets the test see that the refused call
    // itself resets the text to null.
    char* xml = reinterpret_cast<char*>(1);
    tagNOXL_BLOCK* first = nullptr;
    EXPECT_EQ(GetImagePropertyXmlData(nullptr, xml, first), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(xml, nullptr);
    EXPECT_EQ(_AC_Disconnect(), AC_RESULT_SUCCESS);
}

}  // namespace
