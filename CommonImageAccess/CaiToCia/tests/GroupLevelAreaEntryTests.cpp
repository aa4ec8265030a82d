// Groups, pyramid levels and areas through the entry points, over the test
// format: argument checks and their messages, handles, counts and the
// results of levels the file lacks.
#include <gtest/gtest.h>

#include <cerrno>

#include "CommonImageAccess/Pyramid/MultiDimTile.h"
#include "EntryPointSupport.h"

using namespace fakefmt;
using namespace ciatest;

namespace {

// Two groups; group 0 has levels 0 and 2, level 1 is missing.
std::vector<ImageSpec> TwoGroups()
{
    // Tiles are 256 wide and high, so 4 x 2 of them cover 1024 x 512 at level 0. The lower levels
    // have 2 x 1 and 1 x 1.
    ImageSpec first = PyramidImage(1024, 512, {{4, 2}, {2, 1}, {1, 1}});
    // Level 1 is absent but keeps its number, so the group still counts three levels.
    first.levels = {true, false, true};
    // Only the two stored levels get tiles.
    AddGridTiles(first, CFrameIdx(0, 0, 0, 0), 0);
    AddGridTiles(first, CFrameIdx(0, 0, 0, 0), 2);
    ImageSpec second = PyramidImage(256, 256, {{1, 1}});
    AddAllTiles(second);
    return {first, second};
}

}  // namespace

TEST(GroupEntryPoints, GroupsByNumberWithTheirRefusals)
{
    FakeHandles h(TwoGroups());
    int32_t groups = 0;
    EXPECT_EQ(_AC_GetNumOfGroups(&h.doc, &groups), AC_RESULT_SUCCESS);
    EXPECT_EQ(groups, 2);
    // The handle is the address of the document's own image, and asking again gives the same one.
    EXPECT_EQ(h.Group(1), &h.doc.Image(1));
    EXPECT_EQ(h.Group(0), h.Group(0));

    AC_HGROUP group = &h.doc;  // untouched by a refusal
    const struct {
        int id;
        const wchar_t* line;
    } refused[] = {{-1, L"Error: vordalGroupID is negative!"}, {2, L"Error: vordalGroupID is too large!"}};
    // With two groups the valid numbers are 0 and 1, so these are the nearest ones outside on
    // either side.
    for (const auto& c : refused) {
        const Logged call = CallLogging(c.line, [&] { return _AC_GetGroup(&h.doc, c.id, &group); });
        EXPECT_EQ(call.result, AC_RESULT_INVALID_PARAM) << c.id;
        EXPECT_TRUE(call.sawLine) << c.id;
    }
    // Still the start value: neither refusal wrote to the handle.
    EXPECT_EQ(group, &h.doc);
    EXPECT_TRUE(CallLogging(L"Error: params hImgDoc or phMultiDimImg are NULL!", [&] {
                    return _AC_GetGroup(&h.doc, 0, nullptr);
                }).sawLine);
    EXPECT_EQ(_AC_GetNumOfGroups(nullptr, &groups), AC_RESULT_INVALID_PARAM);
}

TEST(GroupEntryPoints, ReleasesFreeNothing)
{
    FakeHandles h(TwoGroups());
    AC_HGROUP group = h.Group();
    AC_HAREA area = h.Area();
    EXPECT_EQ(_AC_ReleaseGroup(nullptr), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_ReleaseArea(nullptr), AC_RESULT_INVALID_PARAM);
    // The handles point into the document, so a release only checks for null and the document must
    // outlive their use.
    EXPECT_EQ(_AC_ReleaseGroup(group), AC_RESULT_SUCCESS);
    EXPECT_EQ(_AC_ReleaseArea(area), AC_RESULT_SUCCESS);
    // Still usable.
    int levels = 0;
    EXPECT_EQ(_AC_GetNumOfLevels(group, &levels), AC_RESULT_SUCCESS);
    CMN_RECT rect{};
    EXPECT_EQ(_AC_GetAreaPosition(area, &rect), AC_RESULT_SUCCESS);
}

TEST(LevelEntryPoints, CountsSizesAndMissingLevels)
{
    FakeHandles h(TwoGroups());
    AC_HGROUP group = h.Group();
    int levels = 0;
    EXPECT_EQ(_AC_GetNumOfLevels(group, &levels), AC_RESULT_SUCCESS);
    // The missing level 1 is included.
    EXPECT_EQ(levels, 3);

    CMN_RECT rect{};
    EXPECT_EQ(_AC_GetLevelImageSize(group, 0, &rect), AC_RESULT_SUCCESS);
    EXPECT_EQ(rect.x, 0u);
    EXPECT_EQ(rect.y, 0u);
    // The size comes to whole tiles: 4 x 256 = 1024 by 2 x 256 = 512.
    EXPECT_EQ(rect.width, 4u * 256);
    EXPECT_EQ(rect.height, 2u * 256);

    // A level the file lacks: PROPERTY_NOT_FOUND with the line; the area
    // count is set to 0.
    const std::wstring noData = L"Error: Data for the specified level 1 does not exist!";
    EXPECT_EQ(CallLogging(noData, [&] { return _AC_GetLevelImageSize(group, 1, &rect); }).result,
              AC_RESULT_PROPERTY_NOT_FOUND);
    // Neither 0 nor a real count, so a value set to 0 can be told from one left alone.
    int32_t areas = 99;
    const Logged missing = CallLogging(noData, [&] { return _AC_GetNumOfArea(group, 1, &areas); });
    EXPECT_EQ(missing.result, AC_RESULT_PROPERTY_NOT_FOUND);
    EXPECT_TRUE(missing.sawLine);
    EXPECT_EQ(areas, 0);

    // Outside the list: 1 without a line.
    for (const int level : {-1, 3}) {
        // A fresh capture for each level, so its records come from these two calls only.
        vordal::test::LogCapture log;
        // Unlike for a missing level, the count must stay as it was.
        areas = 99;
        EXPECT_EQ(_AC_GetLevelImageSize(group, level, &rect), AC_RESULT_INVALID_PARAM) << level;
        EXPECT_EQ(_AC_GetNumOfArea(group, level, &areas), AC_RESULT_INVALID_PARAM) << level;
        EXPECT_EQ(areas, 99);
        EXPECT_TRUE(log.Records().empty()) << level;
    }
    EXPECT_EQ(_AC_GetNumOfLevels(group, nullptr), AC_RESULT_INVALID_PARAM);
    EXPECT_EQ(_AC_GetLevelImageSize(nullptr, 0, &rect), AC_RESULT_INVALID_PARAM);
}

TEST(LevelEntryPoints, AGroupWithoutLevelsFailsWithItsCause)
{
    ImageSpec spec = PyramidImage(256, 256, {{1, 1}});
    // Makes reading the levels fail, although the group itself can still be fetched.
    spec.failing = {"DeepZoomPyramidLevels_init"};
    FakeHandles h({spec});
    int levels = 7;
    EXPECT_EQ(_AC_GetNumOfLevels(h.Group(), &levels), AC_RESULT_PROPERTY_NOT_FOUND);
    // Only a count that isn't positive is required, so a caller looping up to it does nothing.
    EXPECT_LE(levels, 0);
}

TEST(AreaEntryPoints, AreasCountRowByRowFromTheFirstStoredTile)
{
    // 3 columns x 2 rows whose first stored tile is column 5, row 7.
    ImageSpec spec = PyramidImage(768, 512, {{3, 2}});
    // The last two arguments are the first column and row of the stored tiles.
    AddGridTiles(spec, CFrameIdx(0, 0, 0, 0), 0, 5, 7);
    FakeHandles h({spec});
    int32_t areas = 0;
    EXPECT_EQ(_AC_GetNumOfArea(h.Group(), 0, &areas), AC_RESULT_SUCCESS);
    EXPECT_EQ(areas, 6);
    // Area 4 in rows of 3 is row 4 / 3 = 1 and column 4 % 3 = 1. Added to the first stored tile
    // this gives row 7 + 1 = 8 and column 5 + 1 = 6. The handle is the tile object itself, which
    // is why it can be cast.
    auto* area = static_cast<CMultiDimTile*>(h.Area(4));
    EXPECT_EQ(area->getRow(), 8);
    EXPECT_EQ(area->getCol(), 6);
    EXPECT_EQ(h.Area(4), area);
    // Not checked against the count.
    EXPECT_NE(h.Area(6), nullptr);
    CMN_RECT rect{};
    EXPECT_EQ(_AC_GetAreaPosition(area, &rect), AC_RESULT_SUCCESS);
    // Measured from the origin of the tile grid and not from the first stored tile: x is 1536 and
    // y is 2048.
    EXPECT_EQ(rect.x, 6u * 256);
    EXPECT_EQ(rect.y, 8u * 256);
    EXPECT_EQ(rect.width, 256u);
    EXPECT_EQ(rect.height, 256u);
    EXPECT_EQ(_AC_GetAreaPosition(area, nullptr), AC_RESULT_INVALID_PARAM);
}

TEST(AreaEntryPoints, ARefusedAreaLeavesTheHandle)
{
    FakeHandles h(TwoGroups());
    AC_HGROUP group = h.Group();
    // A non-null start value, so that a refusal which clears the handle would be noticed as well.
    AC_HAREA area = &h.doc;
    // Levels 0 to 2 exist in the list, so 3 is the first one too large; the message names both
    // numbers.
    const Logged tooLarge =
        CallLogging(L"Error: param levelID was passed in as 3, which exceeds the maximum allowed levelID 2!",
                    [&] { return _AC_GetArea(group, 3, 0, &area); });
    EXPECT_EQ(tooLarge.result, AC_RESULT_INVALID_PARAM);
    EXPECT_TRUE(tooLarge.sawLine);
    EXPECT_TRUE(CallLogging(L"Error: param levelID/areaID was specified as negative value!", [&] {
                    return _AC_GetArea(group, -1, 0, &area);
                }).sawLine);
    EXPECT_EQ(area, &h.doc);
    // An identifier of more than 32 bits, and a level the file lacks, are
    // assertions: 8, also when an earlier call left a cause behind.
    errno = ENOENT;
    EXPECT_EQ(_AC_GetArea(group, 0, 0xFFFFFFFFull, &area), AC_RESULT_FAILURE);
    // Set again because the call before may have changed it.
    errno = ENOENT;
    EXPECT_EQ(_AC_GetArea(group, 1, 0, &area), AC_RESULT_FAILURE);
    EXPECT_EQ(area, &h.doc);
}

TEST(AreaEntryPoints, MoreAreasThanACountHoldsIsADamagedFile)
{
    // 65536 x 65536 tiles: 2^32 areas.
    ImageSpec spec = PyramidImage(256, 256, {{65536, 65536}});
    // No tiles are added; the grid's size alone leads to the refusal. 4294967296 areas exceed
    // 2147483647, the largest value of the 32-bit count, which then stays at 5.
    FakeHandles h({spec});
    int32_t areas = 5;
    EXPECT_EQ(_AC_GetNumOfArea(h.Group(), 0, &areas), AC_RESULT_FILE_CORRUPT);
    EXPECT_EQ(areas, 5);
    // Unknown counts fail with their cause.
    ImageSpec unknown = PyramidImage(256, 256, {LevelSpec(1, 1, 0, true, {"NumOfRows_init"})});
    FakeHandles u({unknown});
    EXPECT_EQ(_AC_GetNumOfArea(u.Group(), 0, &areas), AC_RESULT_PROPERTY_NOT_FOUND);
}
