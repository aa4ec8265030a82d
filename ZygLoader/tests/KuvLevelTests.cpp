// Pyramid levels of a tile-data file: the tile grid spanned by the records'
// indexes, the level-0 transparency warnings and the check of the records'
// frame indexes against the stack's dimensions.
#include <gtest/gtest.h>

#include <climits>

#include "ZygLoader/TileFile/KuvDeepZoomPyramidLevel.h"
#include "tests/support/LogCapture.h"

namespace {

// Records at the given columns (row 0) or rows (column 0).
struct Records {
    Records(KuvGridAxis axis, std::vector<int32_t> indexes)
    {
        for (int32_t i : indexes) {
            auto& tile = owned.Append(std::make_unique<CKuvTile>());
            (axis == KuvGridAxis::Columns ? tile.Idx.ColIdx : tile.Idx.RowIdx) = i;
        }
    }
    COwnedKuvTiles owned;
};

// Passed where the level is not 0: the test fails as soon as the callback runs. The return value
// is there because ADD_FAILURE goes on after reporting.
const std::function<KuvLevel0Extent()> kNeverAsked = [] {
    ADD_FAILURE() << "sizes asked for a level other than 0";
    return KuvLevel0Extent{0, 0};
};

}  // namespace

TEST(KuvLevel, GridSpansFromZeroOrTheSmallestIndex)
{
    struct Case {
        KuvGridAxis axis;
        std::vector<int32_t> indexes;
        bool counted;
        uint32_t count;
    };
    // The grid runs from the smaller of 0 and the lowest index up to the highest. Indexes 3 to 5
    // give 0..5, which is 6, while -5 and -3 give -5..-3, which is 3, without reaching up to 0.
    // The last case spans 2^32 - 2 positions, the largest count accepted here.
    const std::vector<Case> cases = {
        {KuvGridAxis::Columns, {-2, 5, 0}, true, 8},
        {KuvGridAxis::Columns, {3, 5, 4}, true, 6},
        {KuvGridAxis::Columns, {-1, 2}, true, 4},
        {KuvGridAxis::Rows, {0, 0}, true, 1},
        {KuvGridAxis::Rows, {-5, -3}, true, 3},
        {KuvGridAxis::Rows, {}, false, 0},
        // 2^32 - 1 and 2^32 positions are no count.
        {KuvGridAxis::Columns, {INT32_MIN, INT32_MAX - 1}, false, 0},
        {KuvGridAxis::Columns, {INT32_MIN, INT32_MAX}, false, 0},
        {KuvGridAxis::Columns, {INT32_MIN + 1, INT32_MAX - 1}, true, 0xFFFFFFFEu},
    };
    for (const Case& c : cases) {
        Records records(c.axis, c.indexes);
        uint32_t count = 0;
        EXPECT_EQ(KuvLevelTileCount(records.owned.Tiles(), c.axis, 1, kNeverAsked, count), c.counted);
        // The count is compared only on success; what a refused grid leaves in it is not part of
        // the contract.
        if (c.counted) {
            EXPECT_EQ(count, c.count);
        }
    }
}

TEST(KuvLevel, Level0WarnsOfTransparentTiles)
{
    struct Case {
        uint16_t level;
        KuvGridAxis axis;
        uint32_t imageSize;
        std::vector<std::wstring> lines;
    };
    // Four tiles of 512 cover 2048 pixels. An image of 1000 leaves 1048 over, which holds 2 whole
    // tiles, so the last 2 columns are reported; 1600 leaves 448 and stays silent. Rows get only
    // the first of the two lines, and level 1 is not examined at all.
    const std::vector<Case> cases = {
        {0, KuvGridAxis::Columns, 1600, {}},  // surplus 448: less than a tile
        {0, KuvGridAxis::Columns, 1000,
         {L"STRANGE: Level 0's last 2 column(s) are completely transparent?",
          L"Reporting back 4 columns and ignoring the completely transparent ones."}},
        {0, KuvGridAxis::Columns, 3000, {}},  // the tiles cover less
        {0, KuvGridAxis::Rows, 1000, {L"STRANGE: Level 0's last rows(s) are completely transparent?"}},
        {1, KuvGridAxis::Columns, 10, {}},
    };
    for (const Case& c : cases) {
        Records records(c.axis, {0, 1, 2, 3});
        vordal::test::LogCapture log;
        uint32_t count = 0;
        const auto extent = [&c] { return KuvLevel0Extent{512, c.imageSize}; };
        ASSERT_TRUE(KuvLevelTileCount(records.owned.Tiles(), c.axis, c.level,
                                      c.level == 0 ? std::function<KuvLevel0Extent()>(extent) : kNeverAsked, count));
        // The warning does not change the result: the transparent tiles still count, also where
        // the log speaks of ignoring them.
        EXPECT_EQ(count, 4u);
        std::vector<std::wstring> lines;
        // Keeps just the two kinds of line under test, in logged order, so other messages cannot
        // upset the comparison.
        for (const auto& record : log.Records()) {
            if (record.message.find(L"STRANGE") != std::wstring::npos ||
                record.message.find(L"Reporting back") != std::wstring::npos) {
                lines.push_back(record.message);
            }
        }
        EXPECT_EQ(lines, c.lines);
    }
}

TEST(KuvLevel, FrameIndexesMustBeBelowThePointCounts)
{
    COwnedKuvTiles tiles;
    // With 3 points the valid C indexes are 0 to 2, so 2 is the last one to pass. The second tile
    // joins the same list, and since the first has already passed, the throw comes from index 3.
    tiles.Append(std::make_unique<CKuvTile>()).Idx.CIdx = 2;
    const std::map<DimensionType::E, uint32_t> points = {{DimensionType::DimensionType_C, 3},
                                                         {DimensionType::DimensionType_Z, 1}};
    EXPECT_NO_THROW(CheckKuvLevelTiles(tiles.Tiles(), points));
    tiles.Append(std::make_unique<CKuvTile>()).Idx.CIdx = 3;
    EXPECT_THROW(CheckKuvLevelTiles(tiles.Tiles(), points), const char*);
}
