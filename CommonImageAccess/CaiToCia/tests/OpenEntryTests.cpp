// Opening Zyg containers through the entry points: modes, refused files,
// the validation of every group's levels, groups in stack-ID order, and
// images a tile-data file lacks.
#include <gtest/gtest.h>

#include <cerrno>

#include "CommonImageAccess/Image/MultiDimImage.h"
#include "EntryPointSupport.h"
#include "ZygSlides.h"

using namespace ciatest;

namespace {

constexpr uint32_t kWidth = 32;
constexpr uint32_t kHeight = 16;

using TiffSlide = TwoPlaneSlide;

}  // namespace

TEST(OpenEntryPoint, ConnectAndCanAccess)
{
    EXPECT_EQ(_AC_Disconnect(), AC_RESULT_SUCCESS);
    EXPECT_EQ(_AC_Connect(), AC_RESULT_SUCCESS);
    EXPECT_EQ(_AC_Connect(), AC_RESULT_SUCCESS);
    EXPECT_EQ(_AC_CanAccess(L"/no/such/file.zyg"), 1);
    EXPECT_EQ(_AC_CanAccess(L""), 1);
    EXPECT_EQ(_AC_CanAccess(nullptr), 0);
}

TEST(OpenEntryPoint, Modes)
{
    TiffSlide slide;
    const std::wstring unsupported = L"Error: Write or Streaming mode currently not supported!";
    const struct {
        int mode;
        AC_Result result;
    } cases[] = {
        {AC_OM_WRITE, AC_RESULT_INVALID_PARAM},
        {AC_OM_STREAMING, AC_RESULT_INVALID_PARAM},
        {AC_OM_WRITE | AC_OM_STREAMING, AC_RESULT_INVALID_PARAM},
        {AC_OM_READ, AC_RESULT_SUCCESS},
        {AC_OM_FORCE, AC_RESULT_SUCCESS},
        {AC_OM_READ_WRITE, AC_RESULT_SUCCESS},
        {AC_OM_APPEND, AC_RESULT_SUCCESS},
        {AC_OM_APPEND | 0x100, AC_RESULT_SUCCESS},
    };
    for (const auto& c : cases) {
        AC_HFILE doc = &slide;
        const Logged call = CallLogging(c.result == AC_RESULT_SUCCESS ? L"" : unsupported,
                                        [&] { return _AC_Open(slide.Path().c_str(), c.mode, &doc); });
        EXPECT_EQ(call.result, c.result) << c.mode;
        EXPECT_TRUE(call.sawLine) << c.mode;
        if (c.result == AC_RESULT_SUCCESS) {
            int32_t groups = 0;
            EXPECT_EQ(_AC_GetNumOfGroups(doc, &groups), AC_RESULT_SUCCESS);
            EXPECT_EQ(groups, 1);
            EXPECT_EQ(_AC_Close(doc), AC_RESULT_SUCCESS);
        } else {
            EXPECT_EQ(doc, &slide);
        }
    }
    EXPECT_TRUE(CallLogging(L"Error: fileName or phImgDoc is NULL!", [&] {
                    return _AC_Open(nullptr, AC_OM_READ, nullptr);
                }).sawLine);
    EXPECT_TRUE(CallLogging(L"hImgDoc is NULL!", [] { return _AC_Close(nullptr); }).result == AC_RESULT_INVALID_PARAM);
}

TEST(OpenEntryPoint, RefusedFilesLeaveNoDocument)
{
    TiffSlide slide;
    const vordal::test::TempDir dir;
    vordal::test::WriteFile(dir / "a.ZYG", "not read");
    // A stack whose tile-data file holds no tile has no pyramid level.
    Slide empty(ShownStackContainer({ZStack(1, true, kWidth, kHeight)}));
    vordal::test::WriteFile(empty.StackFolder(1) / "frame_t_0.kuv", KuvFileOf({}, 16));
    const struct {
        const char* name;
        std::wstring file;
        AC_Result result;
    } cases[] = {
        {"missing", (dir / "missing.zyg").wstring(), AC_RESULT_FILE_NOT_FOUND},
        {"other extension", (dir / "a.ZYG").wstring(), AC_RESULT_INVALID_PARAM},
        {"no level", empty.Path(), AC_RESULT_FAILURE},
    };
    for (const auto& c : cases) {
        AC_HFILE doc = &slide;
        EXPECT_EQ(_AC_Open(c.file.c_str(), AC_OM_READ, &doc), c.result) << c.name;
        EXPECT_EQ(doc, nullptr) << c.name;
    }
}

TEST(OpenEntryPoint, GroupsComeInStackIdOrder)
{
    Slide slide(ShownStackContainer({ZStack(7, false, kWidth, kHeight), ZStack(3, false, kWidth, kHeight),
                                     ZStack(5, false, kWidth, kHeight)}));
    ASSERT_TRUE(AppendTiffDirectories(slide.file, {{kWidth, kHeight, 16}, {kWidth, kHeight, 16}}));
    AC_HFILE doc = nullptr;
    ASSERT_EQ(_AC_Open(slide.Path().c_str(), AC_OM_READ, &doc), AC_RESULT_SUCCESS);
    std::vector<uint32_t> ids;
    for (int i = 0; i < 3; ++i) {
        AC_HGROUP group = nullptr;
        ASSERT_EQ(_AC_GetGroup(doc, i, &group), AC_RESULT_SUCCESS);
        AC_HGROUP again = nullptr;
        EXPECT_EQ(_AC_GetGroup(doc, i, &again), AC_RESULT_SUCCESS);
        EXPECT_EQ(again, group);
        ids.push_back(static_cast<CMultiDimImage*>(group)->ID());
    }
    EXPECT_EQ(ids, (std::vector<uint32_t>{3, 5, 7}));
    EXPECT_EQ(_AC_Close(doc), AC_RESULT_SUCCESS);
}

namespace {

// Opened for one test, closed at its end.
struct OpenedSlide {
    explicit OpenedSlide(const Slide& slide) { EXPECT_EQ(_AC_Open(slide.Path().c_str(), AC_OM_READ, &doc), AC_RESULT_SUCCESS); }
    ~OpenedSlide() { _AC_Close(doc); }
    // The image of channel 0 at Z 1 in the level-0 area of the group; a
    // failed area look-up ends it.
    AC_Result ImageAt(uint64_t areaId, AC_HIMAGE& image, int groupId = 0)
    {
        AC_HGROUP group = nullptr;
        EXPECT_EQ(_AC_GetGroup(doc, groupId, &group), AC_RESULT_SUCCESS);
        AC_HAREA area = nullptr;
        if (const AC_Result result = _AC_GetArea(group, 0, areaId, &area); result != AC_RESULT_SUCCESS) {
            return result;
        }
        std::vector<AC_AXIS_INFO> z1 = {AxisAt(AC_AT_Z, 1)};
        return _AC_GetImage(area, L"0", z1.data(), 1, &image);
    }
    AC_HFILE doc = nullptr;
};

}  // namespace

TEST(OpenEntryPoint, ATileTheFileLacks)
{
    // A Kuv stack of 1000 x 600 pixels (4 x 3 tiles) holding only tile
    // (0, 0) of each plane.
    Slide kuv(ShownStackContainer({ZStack(1, true, 1000, 600)}));
    vordal::test::WriteFile(kuv.StackFolder(1) / "frame_t_0.kuv", KuvFileOf({{0, 0, 0, 0}, {0, 0, 1, 0}}, 16));
    OpenedSlide opened(kuv);
    AC_HIMAGE image = nullptr;
    EXPECT_EQ(opened.ImageAt(0, image), AC_RESULT_SUCCESS);
    EXPECT_NE(image, nullptr);
    image = &kuv;
    EXPECT_EQ(opened.ImageAt(5, image), AC_RESULT_SUCCESS);
    EXPECT_EQ(image, nullptr);

    // Directories of the container know no missing tiles: a look-up past
    // the grid finds nothing where a tile must be.
    TiffSlide tiff;
    OpenedSlide directories(tiff);
    EXPECT_EQ(directories.ImageAt(5, image), AC_RESULT_FAILURE);
}

TEST(OpenEntryPoint, StacksOfEveryStoreInOneContainer)
{
    // Directories 0 and 1 of the container beside a Kuv stack of 2 x 1
    // tiles. Beside another stack, each stack must say where it lies: one
    // without an origin has no coordinates, so its level sizes cannot be
    // placed.
    constexpr uint32_t kKuvWidth = 512;
    constexpr uint32_t kKuvHeight = 256;
    for (const bool placed : {true, false}) {
        SCOPED_TRACE(placed ? "placed" : "without origins");
        const std::vector<ZygField> props = placed ? PlacedStack() : std::vector<ZygField>{};
        Slide slide(ShownStackContainer({ZStack(1, false, kWidth, kHeight, 2, props),
                                         ZStack(2, true, kKuvWidth, kKuvHeight, 2, props)}));
        ASSERT_TRUE(AppendTiffDirectories(slide.file, {{kWidth, kHeight, 16}, {kWidth, kHeight, 16}}));
        vordal::test::WriteFile(slide.StackFolder(2) / "frame_t_0.kuv",
                                KuvFileOf({{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}}, 16));
        OpenedSlide opened(slide);
        const uint32_t widths[] = {kWidth, kKuvWidth};
        for (int id = 0; id < 2; ++id) {
            AC_HGROUP group = nullptr;
            ASSERT_EQ(_AC_GetGroup(opened.doc, id, &group), AC_RESULT_SUCCESS);
            CMN_RECT rect{};
            if (!placed) {
                EXPECT_EQ(_AC_GetLevelImageSize(group, 0, &rect), AC_RESULT_FAILURE) << id;
                continue;
            }
            EXPECT_EQ(_AC_GetLevelImageSize(group, 0, &rect), AC_RESULT_SUCCESS) << id << ErrMsg;
            EXPECT_EQ(rect.width, widths[id]);
            AC_HIMAGE image = nullptr;
            EXPECT_EQ(opened.ImageAt(0, image, id), AC_RESULT_SUCCESS) << id << ErrMsg;
            EXPECT_NE(image, nullptr) << id;
        }
    }
}
