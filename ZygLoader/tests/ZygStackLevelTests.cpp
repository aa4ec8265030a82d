// Pyramid levels of a stack, their tile sizes, widths and the cropping of
// the level-0 grid; the opening of the tile-data file they need.
#include <tiffio.h>

#include <cerrno>

#include "ZygTileStack.h"
#include "CommonImageAccess/Pyramid/DeepZoomPyramidLevel.h"
#include "ZygLoader/TileFile/KuvDeepZoomPyramidLevel.h"
#include "ZygLoader/TileFile/KuvFile.h"
#include "ZygLoader/ZygTiffDeepZoomPyramidLevel.h"
#include "tests/support/LogCapture.h"

using namespace vordal::zygtest;

namespace {

// The tile width and height that are returned, instead of an exception, when the tile-data file
// cannot be opened.
constexpr uint32_t kUnknown = 0xFFFFFFFF;
// Returned for both croppings when the shift field is absent or does not hold two values. It
// differs from 0, which means a known grid without cropping.
constexpr int32_t kUnknownCropValue = 2147483647;

// Entries at the given levels, each on its own column of both planes.
KuvFileContent AtLevels(const std::vector<int32_t>& levels)
{
    // Each entry is column, 0, plane, level. For levels {0, 0, 3} the third element gives {2, 0,
    // 0, 3} and {2, 0, 1, 3}. The entries keep the order of the input, which lets a case build a
    // table that is out of order.
    std::vector<std::array<int32_t, 4>> tiles;
    for (size_t i = 0; i < levels.size(); ++i) {
        for (const int32_t z : {0, 1}) {
            tiles.push_back({static_cast<int32_t>(i), 0, z, levels[i]});
        }
    }
    return KuvTiles(tiles);
}

// How many records each level keeps: -1 for a null entry.
std::vector<int> RecordsPerLevel(std::vector<CDeepZoomPyramidLevel*>& levels)
{
    std::vector<int> out;
    for (CDeepZoomPyramidLevel* level : levels) {
        // This is the column count and not a count of tiles: it runs from column 0 to the level's
        // last used column, including columns whose tiles belong to other levels.
        out.push_back(level == nullptr ? -1 : static_cast<int>(level->NumOfCols()));
    }
    return out;
}

}  // namespace

TEST(ZygStackLevels, KuvLevelsFromTheTileTable)
{
    struct Case {
        const char* name;
        std::vector<int32_t> levels;
        std::vector<int> columns;  // empty: an assertion, no levels kept
    };
    // Each level's tiles lie in its own columns, from column 0 on: the
    // column count tells which records a level took.
    const Case cases[] = {
        {"0, 0, 1, 1, 1, 2", {0, 0, 1, 1, 1, 2}, {2, 5, 6}},
        {"0, 0, 3", {0, 0, 3}, {2, -1, -1, 3}},
        {"single tile", {0}, {1}},
        {"1, 1, 2: first level not 0", {1, 1, 2}, {}},
        {"0, 2, 1: out of order", {0, 2, 1}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fixture = TileStack::Kuv(AtLevels(c.levels));
        CZygMultiDimImage& stack = **fixture;
        ASSERT_TRUE(stack.UsesKuvFile());
        if (c.columns.empty()) {
            EXPECT_THROW(stack.DeepZoomPyramidLevels(), const char*);
            // Repeated because a failed build must not leave levels behind that a second call
            // would return.
            EXPECT_THROW(stack.DeepZoomPyramidLevels(), const char*);
            continue;
        }
        std::vector<CDeepZoomPyramidLevel*>& levels = stack.DeepZoomPyramidLevels();
        EXPECT_EQ(RecordsPerLevel(levels), c.columns);
        for (CDeepZoomPyramidLevel* level : levels) {
            // Code that walks the levels has to expect null entries; the others are levels of the
            // tile-data kind.
            EXPECT_TRUE(level == nullptr || dynamic_cast<CKuvDeepZoomPyramidLevel*>(level) != nullptr);
        }
    }
}

// The second call returns the same pointer, so the file is not opened anew. The document's table
// of file units holds that same object under key 1.
TEST(ZygStackLevels, TileFileOpenedOnceAndRegistered)
{
    auto fixture = TileStack::Kuv(AtLevels({0}));
        CZygMultiDimImage& stack = **fixture;
    CKuvFile* file = stack.KuvFile();
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(stack.KuvFile(), file);
    CImgDocFileUnits& units = fixture->opened.doc->FileUnits();
    ASSERT_EQ(units.count(1), 1u);
    EXPECT_EQ(units.at(1), file);
}

TEST(ZygStackLevels, TileFileOfATiffStoredStackAsserts)
{
    auto fixture = TileStack::Tiff({{64, 64, 16}, {64, 64, 16}}, TileStackSpec{64, 64, {}, {0, 1}});
    // Asking a TIFF-stored stack for its tile file is a caller's error and throws; it does not
    // return null.
    EXPECT_THROW((*fixture)->KuvFile(), const char*);
}

TEST(ZygStackLevels, TileDataStackDoesNotUseDirectory0)
{
    // Three frame nodes for Z of 2: the frames cannot be built, and need
    // not be.
    TileStackSpec spec;
    spec.directories = {0, 1, 2};
    auto fixture = TileStack::Kuv(AtLevels({0}), spec);
    EXPECT_THROW((*fixture)->Frames(), const char*);
    // The answer is true although the first frame names directory 0, because the pixels are in the
    // tile-data file. It also has to come without the frames, which cannot be built here.
    EXPECT_TRUE((*fixture)->DbgDoesNotUseIFD0());
}

// The same refused file is reported in two ways. The pyramid levels throw a fixed text and replace
// the errno with EACCES, while the tile sizes return the unknown value and keep ENOEXEC from the
// open.
TEST(ZygStackLevels, RefusedTileFile)
{
    KuvFileContent content = AtLevels({0});
    content.additionalHeaderOffset = 0;  // refused with ENOEXEC
    auto fixture = TileStack::Kuv(content);
        CZygMultiDimImage& stack = **fixture;
    const vordal::test::LogCapture log;
    // Two rounds show that the failure is not remembered: the log count grows from 1 to 2.
    for (int attempt = 1; attempt <= 2; ++attempt) {
        errno = 0;
        try {
            stack.DeepZoomPyramidLevels();
            ADD_FAILURE() << "no exception";
        } catch (const char* text) {
            EXPECT_STREQ(text, "KUV File is open in some other process in write mode.");
        }
        EXPECT_EQ(errno, EACCES);
        // A failed open is tried again and logged again.
        EXPECT_EQ(log.Count(L"Failed to open KUV file: reason: 25"), static_cast<size_t>(attempt));
    }
    // The tile sizes keep the open's errno.
    EXPECT_EQ(stack.DeepZoomTilePixelWidth(0), kUnknown);
    EXPECT_EQ(errno, ENOEXEC);
    EXPECT_EQ(stack.DeepZoomTilePixelHeight(0), kUnknown);
    EXPECT_EQ(errno, ENOEXEC);
    // A file is registered with the document only if it opened, so the failed attempts above leave
    // the table empty.
    EXPECT_TRUE(fixture->opened.doc->FileUnits().empty());
}

TEST(ZygStackLevels, TiffStoredStackHasOneLevel)
{
    auto fixture = TileStack::Tiff({{1000, 600, 256}, {1000, 600, 256}});
        CZygMultiDimImage& stack = **fixture;
    std::vector<CDeepZoomPyramidLevel*>& levels = stack.DeepZoomPyramidLevels();
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_NE(dynamic_cast<CZygTiffDeepZoomPyramidLevel*>(levels[0]), nullptr);
    // The single level reports directory 0, where the first frame lies.
    EXPECT_EQ(levels[0]->getTiffIfd(), 0u);
    EXPECT_TRUE(levels[0]->DeepZoomTilesAreTogetherOnDisk());
    // The cropping of a TIFF-stored stack is a known 0 and not the unknown value that a tile-data
    // stack without a shift field returns.
    EXPECT_EQ(stack.LeftCroppingOfLevel0TileMatrixInPixels(), 0);
    EXPECT_EQ(stack.TopCroppingOfLevel0TileMatrixInPixels(), 0);
}

TEST(ZygStackLevels, TiffStoredGridAndTileSize)
{
    struct Case {
        const char* name;
        OmeTiffDirectory directory;
        uint32_t stackWidth;
        uint32_t stackHeight;
        uint32_t tileWidth;
        uint32_t tileHeight;
        uint32_t columns;
        uint32_t rows;
    };
    // The counts are rounded up: 1000 / 256 gives 4 columns and 600 / 256 gives 3 rows, and one
    // pixel more than 1024 adds a fifth column. A stripped image counts as a single column of
    // tiles as wide as the image and RowsPerStrip high, so 700 rows in strips of 256 make 3 rows.
    // A RowsPerStrip beyond the image height is cut to that height.
    const Case cases[] = {
        {"1000 wide, 256 tiles", {1000, 600, 256}, 1000, 600, 256, 256, 4, 3},
        {"1024 wide", {1024, 512, 256}, 1024, 512, 256, 256, 4, 2},
        {"1025 wide", {1025, 256, 256}, 1025, 256, 256, 256, 5, 1},
        {"stripped, 3 strips", {300, 700, std::nullopt, 256}, 300, 700, 300, 256, 1, 3},
        // One strip of RowsPerStrip 4294967295 (patched in below); small
        // enough that libtiff does not cut a single strip into several.
        {"stripped, RowsPerStrip 4294967295", {8, 700, std::nullopt, 700}, 8, 700, 8, 700, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TileStackSpec spec;
        spec.width = c.stackWidth;
        spec.height = c.stackHeight;
        // The frame lies in directory 1, behind an 8 x 8 directory 0, so sizes read from the wrong
        // directory would show up as wrong numbers.
        spec.directories = {1};
        auto fixture = TileStack::Tiff({{8, 8}, c.directory}, spec);
        if (c.directory.rowsPerStrip == 700) {
            // The document is released before the file is patched on disk and is then opened
            // again, so that the new value is read and not one held by the old handle.
            fixture->opened.doc.reset();
            ASSERT_TRUE(PatchTiffLong(fixture->file, 1, TIFFTAG_ROWSPERSTRIP, 4294967295u));
            fixture->Reopen();
        }
        // Fetched only after the possible reopening, which replaces the document and what was
        // built on it.
        CZygMultiDimImage& stack = **fixture;
        TIFF* tif = fixture->opened.doc->AsTiffFilePtr();
        ASSERT_NE(tif, nullptr);
        // Places the handle away from the frame's directory. Without this step the later check
        // that it was put back would prove nothing.
        TIFFSetDirectory(tif, 0);
        EXPECT_EQ(stack.DeepZoomTilePixelWidth(0), c.tileWidth);
        EXPECT_EQ(stack.DeepZoomTilePixelHeight(0), c.tileHeight);
        // The container handle is back on its directory after the reads.
        EXPECT_EQ(TIFFCurrentDirectory(tif), 0u);
        CDeepZoomPyramidLevel& level = *stack.DeepZoomPyramidLevels().at(0);
        EXPECT_EQ(level.NumOfCols(), c.columns);
        EXPECT_EQ(level.NumOfRows(), c.rows);
        // Counting leaves the handle on the first frame's directory.
        EXPECT_EQ(TIFFCurrentDirectory(tif), 1u);
    }
}

// The height of a stripped level has to come from RowsPerStrip and not from dividing the rows by
// the strip count, because the last strip may be shorter: 32 rows in strips of 12 are 12 + 12 + 8.
// The key is both the level and the directory number in the tile file.
TEST(ZygStackLevels, OmeTiffTileSizes)
{
    struct Case {
        const char* name;
        std::vector<OmeTiffDirectory> directories;
        uint16_t key;
        uint32_t width;
        uint32_t height;
    };
    const Case cases[] = {
        {"tiled level 0", {{1000, 600, 256}, {500, 300, 128}}, 0, 256, 256},
        {"tiled level 1", {{1000, 600, 256}, {500, 300, 128}}, 1, 128, 128},
        // 1000 rows in 3 strips of 334: the last one is shorter.
        {"stripped, 3 strips", {{64, 1000, std::nullopt, 334}}, 0, 64, 334},
        // 32 rows in strips of 12: 32 / 3 strips would give 11.
        {"stripped, last strip of 8 rows", {{64, 32, std::nullopt, 12}}, 0, 64, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto fixture = TileStack::Ome(c.directories, std::nullopt);
        CZygMultiDimImage& stack = **fixture;
        EXPECT_EQ(stack.DeepZoomTilePixelWidth(c.key), c.width);
        EXPECT_EQ(stack.DeepZoomTilePixelHeight(c.key), c.height);
        // The tile file's handle stays on the level's directory.
        EXPECT_EQ(TIFFCurrentDirectory(stack.KuvFile()->TiffFilePtr()), c.key);
    }
}

TEST(ZygStackLevels, KuvTileSizeAndCropping)
{
    struct Case {
        const char* name;
        std::vector<ZygField> tileFields;
        int32_t left;
        int32_t top;
    };
    // The two values are left and top, and negative shifts are passed on unchanged. A field with a
    // single value counts as absent, so even the left cropping is unknown.
    const Case cases[] = {
        {"shift -3, 7", {Int32s(2410, {-3, 7})}, -3, 7},
        {"shift absent", {}, kUnknownCropValue, kUnknownCropValue},
        {"shift of one value", {Int32s(2410, {5})}, kUnknownCropValue, kUnknownCropValue},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KuvFileContent content = AtLevels({0});
        // Width and height differ so that an exchange of the two would be noticed. They come from
        // the tile-data file, while the shift comes from the container's fields.
        content.tileX = 512;
        content.tileY = 128;
        TileStackSpec spec;
        spec.tileFields = c.tileFields;
        auto fixture = TileStack::Kuv(content, spec);
        CZygMultiDimImage& stack = **fixture;
        EXPECT_EQ(stack.DeepZoomTilePixelWidth(0), 512u);
        EXPECT_EQ(stack.DeepZoomTilePixelHeight(0), 128u);
        EXPECT_EQ(stack.LeftCroppingOfLevel0TileMatrixInPixels(), c.left);
        EXPECT_EQ(stack.TopCroppingOfLevel0TileMatrixInPixels(), c.top);
    }
}

TEST(ZygStackLevels, WidthPerLevelAndCroppedSize)
{
    struct Case {
        uint32_t width;
        std::vector<uint32_t> perLevel;
    };
    // Each level halves the width and rounds up: 1001 / 2 = 500.5 gives 501, and 1001 / 4 = 250.25
    // gives 251. The width never falls below 1.
    const Case cases[] = {
        {1001, {1001, 501, 251}},
        {1, {1, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        TileStackSpec spec;
        spec.width = c.width;
        auto fixture = TileStack::Kuv(AtLevels({0}), spec);
        CZygMultiDimImage& stack = **fixture;
        for (uint32_t level = 0; level < c.perLevel.size(); ++level) {
            // The stack has only level 0 in its table, yet levels 1 and 2 are answered too: the
            // width is computed from the stack's size and does not need the level to exist.
            EXPECT_EQ(stack.PixelWidthForLevel(level), c.perLevel[level]);
        }
    }
    // Level 2 of 1000 pixels is zoomed out by 4: the cropped width is 250.
    TileStackSpec spec;
    spec.width = 1000;
    spec.height = 600;
    // A shift of zero makes the cropping known and empty, so the size below is just the level's
    // own: 1000 / 4 = 250 by 600 / 4 = 150.
    spec.tileFields = {Int32s(2410, {0, 0})};
    auto fixture = TileStack::Kuv(AtLevels({0, 1, 2}), spec);
        CZygMultiDimImage& stack = **fixture;
    int rect[4] = {-1, -1, -1, -1};
    stack.GetCroppedLevelImageSize(2, rect);
    EXPECT_EQ(rect[2], 250);
    EXPECT_EQ(rect[3], 150);
    // A level the stack lacks writes nothing.
    int untouched[4] = {-1, -1, -1, -1};
    // The levels are 0 to 2, so 3 is the first one that is lacking. The check has to come before
    // the first write to the caller's array.
    EXPECT_THROW(stack.GetCroppedLevelImageSize(3, untouched), const char*);
    EXPECT_EQ(untouched[0], -1);
    EXPECT_EQ(untouched[2], -1);
}
