// Stacks of one document, each storing its pixels another way.
#include <tiffio.h>

#include <map>

#include "TileStackContainer.h"
#include "CommonImageAccess/Pyramid/DeepZoomPyramidLevel.h"
#include "ZygStackSupport.h"

using namespace vordal::zygtest;

namespace {

// ImageWidth and ImageLength of a TIFF file's first directory, as libtiff
// reads them.
std::pair<uint32_t, uint32_t> LibtiffLevel0Size(const std::filesystem::path& file)
{
    // Opening for reading makes the first directory the current one, so no directory has to be
    // selected.
    TIFF* tif = TIFFOpen(file.c_str(), "r");
    if (tif == nullptr) {
        // The function returns a value, so an ASSERT_ macro, which returns without one, cannot be
        // used. The zero size returned next also makes the caller's comparison fail.
        ADD_FAILURE() << "libtiff cannot open " << file;
        return {0, 0};
    }
    // TIFFGetField writes through an untyped argument list, so these have to be the 32-bit
    // integers it stores for the two tags. They start at 0 because a missing tag leaves them
    // untouched.
    uint32_t width = 0;
    uint32_t height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFClose(tif);
    return {width, height};
}

}  // namespace

// Level-0 sizes of the TIFF images and of the .kuv file's image; each
// stack's first frame records its size as its boundary.
constexpr uint32_t kContainerWidth = 600, kContainerHeight = 500, kContainerTile = 256;
// Not multiples of the tile, so the last column and row are partly filled: 700 / 128 needs 6
// columns, the last one 60 pixels wide, and 300 / 128 needs 3 rows.
constexpr uint32_t kOmeWidth = 700, kOmeHeight = 300, kOmeTile = 128;
constexpr uint32_t kKuvWidth = 640, kKuvHeight = 480, kKuvTile = 256;
// Planes of the OME file per level (C 3 x T 4) and the Kuv file (T 5).
constexpr uint32_t kOmePlanes = 12, kKuvPlanes = 5;
// For the OME and Kuv images; the container's own image has one level.
constexpr uint32_t kLevels = 2;

// A container of three stacks, each storing its pixels another way: two
// tiled TIFF directories of the container (Z of 2), an OME-TIFF file of two
// levels of 12 planes written by libtiff, and a Kuv file of two levels of
// 5 planes written by our writer.
struct ThreeStackFile {
    // The paths are members with initialisers and are set before this body runs. The body writes
    // the container first, then adds TIFF directories to it, then fills the two stack folders.
    ThreeStackFile()
    {
        const auto boundary = [](uint32_t width, uint32_t height) {
            return Boundary({0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)});
        };
        // A tile-data stack's first frame names the file; one frame node
        // per plane.
        const auto tileFrames = [](uint32_t planes, ZygField first) {
            // For 12 planes this gives the passed node and 11 more, numbered 1 to 11. The number
            // of nodes has to equal the product of the stack's points list, 3 * 4 for the OME
            // stack.
            std::vector<ZygField> frames = {std::move(first)};
            for (uint32_t i = 1; i < planes; ++i) {
                frames.push_back(Frame(FrameStore::TiffDirectory, i));
            }
            return frames;
        };
        const auto with = [](std::vector<ZygField> frames, std::vector<ZygField> rest) {
            frames.insert(frames.end(), rest.begin(), rest.end());
            return frames;
        };
        // The ids 1, 2 and 7 leave a gap, so code that takes an id for a position in the list
        // fails the tests.
        vordal::test::WriteFile(
            file,
            ShownStackContainer({
                Stack(1, {Frame(FrameStore::TiffDirectory, 0,
                                {PixelFrameProps({boundary(kContainerWidth, kContainerHeight)})}),
                          Frame(FrameStore::TiffDirectory, 1), Props({}), DimOfMeaning(1), PointsPerDim({2})}),
                Stack(2, with(tileFrames(kOmePlanes, Frame(FrameStore::TileFile, 0, {}, {boundary(kOmeWidth, kOmeHeight)})),
                              {Props({}), Dimension({DimChannel(4, u"a"), DimChannel(4, u"b"), DimChannel(4, u"c")}),
                               DimOfMeaning(2), PointsPerDim({3, 4})})),
                Stack(7, with(tileFrames(kKuvPlanes, Frame(FrameStore::TileFile, 0, {}, {boundary(kKuvWidth, kKuvHeight)})),
                              {Props({}), DimOfMeaning(2), PointsPerDim({kKuvPlanes})})),
            }));
        const OmeTiffDirectory containerDirectory{kContainerWidth, kContainerHeight, kContainerTile};
        // The container has to exist by now, because the directories are appended to it. There are
        // two alike, one for each frame node of the first stack.
        EXPECT_TRUE(AppendTiffDirectories(file, {containerDirectory, containerDirectory}));
        OmeLevel planes;
        // C runs fastest, so plane n is t * 3 + c: C 2 at T 1 is plane 5. The C count and T count
        // here have to agree with the points list {3, 4} stored for this stack.
        for (uint32_t t = 0; t < 4; ++t) {
            for (uint32_t c = 0; c < 3; ++c) {
                planes.planes.push_back({{{"TheC", std::to_string(c)}, {"TheT", std::to_string(t)}}});
            }
        }
        // Both levels list the same 12 planes, which makes 24 directories: level 0 starts at
        // directory 0 and level 1 at directory 12. The expectations in
        // ThreeStacksThroughTheDocument rest on this order.
        EXPECT_TRUE(WriteOmeTiff(omeFolder / "frame_t.tif", HalvingPyramid(kOmeWidth, kOmeHeight, kLevels, kOmePlanes,
                                                                           kOmeTile),
                                 OmeXml(std::vector<OmeLevel>(kLevels, planes))));
        vordal::test::WriteFile(kuvFolder / "frame_t_0.kuv", KuvWithPatternedBlocks(KuvContent()));
    }

    // Every tile of both levels for each T (column, row, T, level), in
    // 16-byte blocks after the table.
    static KuvFileContent KuvContent()
    {
        KuvFileContent content;
        content.tileX = kKuvTile;
        content.tileY = kKuvTile;
        std::vector<std::vector<int32_t>> tiles;
        for (int32_t level = 0; level < static_cast<int32_t>(kLevels); ++level) {
            // Rounded up so that a partly filled edge tile counts. Level 0 has 640 / 256, so 3
            // columns, and 480 / 256, so 2 rows; level 1 is 320 x 240 and has 2 columns and 1 row.
            // That is 8 tiles per T and 40 in the whole table.
            const int32_t columns = static_cast<int32_t>(((kKuvWidth >> level) + kKuvTile - 1) / kKuvTile);
            const int32_t rows = static_cast<int32_t>(((kKuvHeight >> level) + kKuvTile - 1) / kKuvTile);
            for (int32_t t = 0; t < static_cast<int32_t>(kKuvPlanes); ++t) {
                for (int32_t row = 0; row < rows; ++row) {
                    for (int32_t col = 0; col < columns; ++col) {
                        tiles.push_back({col, row, t, level});
                    }
                }
            }
        }
        // Far smaller than a tile of 256 x 256 pixels would need; the tests here ask for sizes and
        // grids and do not read pixels.
        constexpr uint32_t kBlockBytes = 16;
        SetKuvEntries(content, tiles, kBlockBytes);
        return content;
    }

    // Members are initialised in the order of their declaration: file is built from dir, and both
    // folders from file. Moving one above the member it uses would read an object that does not
    // exist yet.
    const vordal::test::TempDir dir;
    const std::filesystem::path file = dir / "slide.zyg";
    const std::filesystem::path omeFolder = MakeStackFolder(file, 2);
    const std::filesystem::path kuvFolder = MakeStackFolder(file, 7);
};

TEST(ZygStackDocument, ThreeStacksThreeStores)
{
    constexpr DimensionType::E Z = DimensionType::DimensionType_Z;
    constexpr DimensionType::E T = DimensionType::DimensionType_T;
    constexpr DimensionType::E C = DimensionType::DimensionType_C;
    constexpr DimensionType::E X = DimensionType::DimensionType_X;
    constexpr DimensionType::E Y = DimensionType::DimensionType_Y;
    const ThreeStackFile fixture;
    const auto& dir = fixture.dir;
    const auto& file = fixture.file;
    const auto& omeFolder = fixture.omeFolder;
    const auto& kuvFolder = fixture.kuvFolder;

    OpenResult opened = OpenFile(file);
    ASSERT_EQ(opened.error, 0);
    // Pointers to metadata that belongs to the document, so the document has to stay alive while
    // stacks built on them are in use.
    std::vector<CZygMetaDataForMultiDimImg*>& stacks = *opened.doc->MetaData().ImgColl()->MultiDimImgs();
    ASSERT_EQ(stacks.size(), 3u);

    struct Expect {
        uint32_t id;
        bool usesKuv;
        std::filesystem::path folder;
        // Empty means that the stack has no tile file; its folder path is still expected, as for
        // stack 1.
        std::string candidate;
        bool omeTiff;
        std::vector<DimensionType::E> layout;
        CNumOfPointsPerDim counts;
        std::pair<uint32_t, uint32_t> level0;
    };
    // The sizes of the two TIFF images are read back with libtiff, so the expectation does not
    // depend on the loader under test. The Kuv file is not a TIFF file, so its size comes from the
    // constants it was written with.
    const Expect expected[] = {
        {1, false, dir / "_slide_" / "stack1", "", false, {Z}, {{Z, 2}}, LibtiffLevel0Size(file)},
        {2, true, omeFolder, "frame_t.tif", true, {C, T}, {{C, 3}, {T, 4}}, LibtiffLevel0Size(omeFolder / "frame_t.tif")},
        {7, true, kuvFolder, "frame_t_0.kuv", false, {T}, {{T, 5}}, {kKuvWidth, kKuvHeight}},
    };
    // expected follows the order of the stacks in the file, and the size check above keeps the
    // index within both lists.
    for (size_t i = 0; i < stacks.size(); ++i) {
        const Expect& e = expected[i];
        SCOPED_TRACE(e.id);
        // Built here directly on the metadata, apart from the stacks the document makes itself,
        // and held by pointer so that it can be destroyed before the document.
        auto stack = std::make_unique<CZygMultiDimImage>(*stacks[i], *opened.doc);
        EXPECT_EQ(stack->ID(), e.id);
        // True for the OME-TIFF stack as well as the Kuv stack; IsOmeTiffKuvFile below tells the
        // two apart.
        EXPECT_EQ(stack->UsesKuvFile(), e.usesKuv);
        EXPECT_FALSE(stack->IsKuvFileMissing());
        EXPECT_EQ(stack->KuvFolderPath(), e.folder.wstring());
        const std::wstring candidate = stack->KuvFileName(stack->KuvFolderPath());
        EXPECT_EQ(candidate, e.candidate.empty() ? std::wstring() : (e.folder / e.candidate).wstring());
        EXPECT_EQ(stack->IsOmeTiffKuvFile(), e.omeTiff);
        CZygDimMetaDatas records;
        // The scan has to run before the layout and the counts are asked for.
        ASSERT_TRUE(stack->GetDimDataFromDimChannels(records));
        EXPECT_EQ(stack->ExistenceAndIdxOfZygZtlcDims(), e.layout);
        EXPECT_EQ(stack->NumOfPointsPerDimWithoutDummyEles(), e.counts);
        // X and Y count the pixels of level 0; Z and T number their planes.
        BuiltDimensions dims(*stack);
        ASSERT_TRUE(dims.built);
        EXPECT_EQ(dims[X].NumOfPoints(), e.level0.first);
        EXPECT_EQ(dims[Y].NumOfPoints(), e.level0.second);
        for (const auto& [type, count] : e.counts) {
            // The point count of C is left out here; ThreeStacksThroughTheDocument checks it on
            // the document's own stack.
            if (type != C) {
                EXPECT_EQ(dims[type].NumOfPoints(), count);
            }
        }
        // The stack goes first; the document then frees the tree it read.
        stack.reset();
    }
    opened.doc.reset();
}

namespace {

// One level of a TIFF file as libtiff reads it.
struct LibtiffLevel {
    // Zeros remain when the file or directory cannot be read, so the comparisons against this
    // level fail too.
    uint32_t width = 0;
    uint32_t length = 0;
    uint32_t tileWidth = 0;
    uint32_t tileLength = 0;
    uint32_t across = 0;
    uint32_t down = 0;
};

LibtiffLevel ReadLibtiffLevel(const std::filesystem::path& file, tdir_t directory)
{
    LibtiffLevel level;
    TIFF* tif = TIFFOpen(file.c_str(), "r");
    // The order matters: a directory is selected only on a file that did open. The failure branch
    // can therefore be reached with an open file, which is why the closing below tests the handle
    // on its own.
    if (tif == nullptr || !TIFFSetDirectory(tif, directory)) {
        ADD_FAILURE() << "libtiff cannot read directory " << directory << " of " << file;
    } else {
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &level.width);
        TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &level.length);
        TIFFGetField(tif, TIFFTAG_TILEWIDTH, &level.tileWidth);
        TIFFGetField(tif, TIFFTAG_TILELENGTH, &level.tileLength);
        // Tiles across and down, as libtiff numbers them.
        level.across = TIFFComputeTile(tif, level.width - 1, 0, 0, 0) + 1;
        // The tile holding the last pixel of the top row has the index columns - 1: pixel 699 with
        // tiles of 128 is tile 5, so 6 across, and 18 tiles in all give 3 down. This holds while
        // the samples of a pixel are stored together; with separate sample planes the total would
        // count the tiles of each plane.
        level.down = TIFFNumberOfTiles(tif) / level.across;
    }
    if (tif != nullptr) {
        TIFFClose(tif);
    }
    return level;
}

tdir_t LibtiffDirectories(const std::filesystem::path& file)
{
    TIFF* tif = TIFFOpen(file.c_str(), "r");
    // A file that does not open counts as 0 directories without a failure of its own; the caller's
    // comparison reports it.
    const tdir_t count = tif != nullptr ? TIFFNumberOfDirectories(tif) : 0;
    if (tif != nullptr) {
        TIFFClose(tif);
    }
    return count;
}

}  // namespace

// The document's own stacks answer what the files hold: dimensions,
// frames, levels, their tile sizes and grids as libtiff reads the TIFF
// files, and as our writer wrote the Kuv file.
TEST(ZygStackDocument, ThreeStacksThroughTheDocument)
{
    using DT = DimensionType;
    const ThreeStackFile fixture;
    OpenResult opened = OpenFile(fixture.file);
    ASSERT_EQ(opened.error, 0);
    CMultiDimImages& stacks = opened.doc->MultiDimImages();
    ASSERT_EQ(stacks.size(), 3u);

    const std::filesystem::path ome = fixture.omeFolder / "frame_t.tif";
    // 2 * 12 = 24. Checked first because the expectations for stack 2 take directory 12 as the
    // start of level 1.
    EXPECT_EQ(LibtiffDirectories(ome), kLevels * kOmePlanes);
    // The Kuv file's levels as our writer wrote them.
    std::vector<LibtiffLevel> kuvLevels;
    // Gives 640 x 480 in 3 x 2 tiles for level 0 and 320 x 240 in 2 x 1 tiles for level 1.
    for (uint32_t level = 0; level < kLevels; ++level) {
        const uint32_t width = kKuvWidth >> level;
        const uint32_t length = kKuvHeight >> level;
        kuvLevels.push_back({width, length, kKuvTile, kKuvTile, (width + kKuvTile - 1) / kKuvTile,
                             (length + kKuvTile - 1) / kKuvTile});
    }
    struct Expect {
        uint32_t id;
        // Per level: the directory holding its first plane, and the level.
        std::vector<std::pair<uint16_t, LibtiffLevel>> levels;
        // Only the dimensions the stack has besides X and Y; the frame checks below treat a
        // missing one as having a single plane.
        std::map<DT::E, uint32_t> planes;
        size_t frames;
    };
    // In the OME file level 1 begins after the 12 planes of level 0. Both Kuv levels expect
    // directory 0, as that file has no TIFF directories to tell them apart.
    const Expect expected[] = {
        {1, {{0, ReadLibtiffLevel(fixture.file, 0)}}, {{DT::DimensionType_Z, 2}}, 2},
        {2,
         {{0, ReadLibtiffLevel(ome, 0)}, {kOmePlanes, ReadLibtiffLevel(ome, kOmePlanes)}},
         {{DT::DimensionType_C, 3}, {DT::DimensionType_T, 4}},
         kOmePlanes},
        {7, {{0, kuvLevels[0]}, {0, kuvLevels[1]}}, {{DT::DimensionType_T, kKuvPlanes}}, kKuvPlanes},
    };
    for (const Expect& e : expected) {
        SCOPED_TRACE(e.id);
        ASSERT_EQ(stacks.count(e.id), 1u);
        // The document hands out the base type. A cast to a reference throws std::bad_cast on a
        // stack of another type instead of giving null.
        auto& stack = dynamic_cast<CZygMultiDimImage&>(*stacks.at(e.id));
        CDimensions& dims = stack.Dimensions();
        ASSERT_EQ(dims.count(DT::DimensionType_X), 1u);
        ASSERT_EQ(dims.count(DT::DimensionType_Y), 1u);
        EXPECT_EQ(dims.at(DT::DimensionType_X)->NumOfPoints(), e.levels[0].second.width);
        EXPECT_EQ(dims.at(DT::DimensionType_Y)->NumOfPoints(), e.levels[0].second.length);
        for (const auto& [type, count] : e.planes) {
            ASSERT_EQ(dims.count(type), 1u) << type;
            EXPECT_EQ(dims.at(type)->NumOfPoints(), count) << type;
        }
        CFrames& frames = stack.Frames();
        // One frame per combination of planes, not per level: the OME stack has 3 * 4 = 12 frames
        // although its file holds 24 directories.
        EXPECT_EQ(frames.size(), e.frames);
        for (auto& [idx, frame] : frames) {
            // Indices start at 0, so a dimension the stack lacks gets the bound 1, which leaves 0
            // as its one valid index.
            EXPECT_LT(idx.Z, e.planes.count(DT::DimensionType_Z) ? e.planes.at(DT::DimensionType_Z) : 1u);
            EXPECT_LT(idx.C, e.planes.count(DT::DimensionType_C) ? e.planes.at(DT::DimensionType_C) : 1u);
            EXPECT_LT(idx.T, e.planes.count(DT::DimensionType_T) ? e.planes.at(DT::DimensionType_T) : 1u);
        }
        std::vector<CDeepZoomPyramidLevel*>& levels = stack.DeepZoomPyramidLevels();
        // Has to stop the test on a mismatch, because the loop below uses the same index in both
        // lists.
        ASSERT_EQ(levels.size(), e.levels.size());
        for (size_t i = 0; i < levels.size(); ++i) {
            SCOPED_TRACE(i);
            const auto& [directory, level] = e.levels[i];
            ASSERT_NE(levels[i], nullptr);
            EXPECT_EQ(levels[i]->getTiffIfd(), directory);
            // Asked by directory, not by level number: level 1 of the OME stack is asked for with
            // 12, and both Kuv levels with 0, which works out because their tiles have the same
            // size.
            EXPECT_EQ(stack.DeepZoomTilePixelWidth(directory), level.tileWidth);
            EXPECT_EQ(stack.DeepZoomTilePixelHeight(directory), level.tileLength);
            // The grid counts partly filled tiles: 600 x 500 pixels in tiles of 256 are 3 columns
            // and 2 rows.
            EXPECT_EQ(levels[i]->NumOfCols(), level.across);
            EXPECT_EQ(levels[i]->NumOfRows(), level.down);
        }
    }
}
