// Stacks of one document, each storing its pixels another way.
#include <tiffio.h>

#include "ZygStackSupport.h"

using namespace vordal::zygtest;

namespace {

// ImageWidth and ImageLength of a TIFF file's first directory, as libtiff
// reads them.
std::pair<uint32_t, uint32_t> LibtiffLevel0Size(const std::filesystem::path& file)
{
    TIFF* tif = TIFFOpen(file.c_str(), "r");
    if (tif == nullptr) {
        ADD_FAILURE() << "libtiff cannot open " << file;
        return {0, 0};
    }
    uint32_t width = 0;
    uint32_t height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    TIFFClose(tif);
    return {width, height};
}

}  // namespace

TEST(ZygStackDocument, ThreeStacksThreeStores)
{
    constexpr DimensionType::E Z = DimensionType::DimensionType_Z;
    constexpr DimensionType::E T = DimensionType::DimensionType_T;
    constexpr DimensionType::E C = DimensionType::DimensionType_C;
    constexpr DimensionType::E X = DimensionType::DimensionType_X;
    constexpr DimensionType::E Y = DimensionType::DimensionType_Y;
    // Level-0 sizes of the TIFF images and of the .kuv file's image; each
    // stack's first frame records its size as its boundary.
    constexpr uint32_t kContainerWidth = 6, kContainerHeight = 5;
    constexpr uint32_t kOmeWidth = 7, kOmeHeight = 3;
    constexpr uint32_t kKuvWidth = 640, kKuvHeight = 480;
    const auto boundary = [](uint32_t width, uint32_t height) {
        return Boundary({0, 0, static_cast<int32_t>(width), static_cast<int32_t>(height)});
    };
    const Bytes container = StackContainer({
        // Frames in TIFF directories of the container.
        Stack(1, {Frame(FrameStore::TiffDirectory, 0, {PixelFrameProps({boundary(kContainerWidth, kContainerHeight)})}),
                  Frame(FrameStore::TiffDirectory, 1), Props({}), DimOfMeaning(1), PointsPerDim({2})}),
        // An OME-TIFF tile file.
        Stack(2, {Frame(FrameStore::TileFile, 0, {}, {boundary(kOmeWidth, kOmeHeight)}), Props({}), DimOfMeaning(4),
                  DimOfMeaning(2), PointsPerDim({3, 4})}),
        // A tile-data (.kuv) file.
        Stack(7, {Frame(FrameStore::TileFile, 0, {}, {boundary(kKuvWidth, kKuvHeight)}), Props({}), DimOfMeaning(2),
                  Dimension({}), PointsPerDim({5, 1, 1})}),
    });
    const vordal::test::TempDir dir;
    const auto file = dir / "slide.zyg";
    vordal::test::WriteFile(file, container);
    AppendTiffDirectories(file, 2, kContainerWidth, kContainerHeight);
    const auto omeFolder = MakeStackFolder(file, 2);
    AppendTiffDirectories(omeFolder / "frame_t.tif", 1, kOmeWidth, kOmeHeight);
    const auto kuvFolder = MakeStackFolder(file, 7);
    vordal::test::WriteFile(kuvFolder / "frame_t_0.kuv", std::string(64, '\0'));

    OpenResult opened = OpenFile(file);
    ASSERT_EQ(opened.error, 0);
    std::vector<CZygMetaDataForMultiDimImg*>& stacks = *opened.doc->MetaData().ImgColl()->MultiDimImgs();
    ASSERT_EQ(stacks.size(), 3u);

    struct Expect {
        uint32_t id;
        bool usesKuv;
        std::filesystem::path folder;
        std::string candidate;
        bool omeTiff;
        std::vector<DimensionType::E> layout;
        CNumOfPointsPerDim counts;
        std::pair<uint32_t, uint32_t> level0;
    };
    const Expect expected[] = {
        {1, false, dir / "_slide_" / "stack1", "", false, {Z}, {{Z, 2}}, LibtiffLevel0Size(file)},
        {2, true, omeFolder, "frame_t.tif", true, {C, T}, {{C, 3}, {T, 4}}, LibtiffLevel0Size(omeFolder / "frame_t.tif")},
        {7, true, kuvFolder, "frame_t_0.kuv", false, {T}, {{T, 5}}, {kKuvWidth, kKuvHeight}},
    };
    for (size_t i = 0; i < stacks.size(); ++i) {
        const Expect& e = expected[i];
        SCOPED_TRACE(e.id);
        auto stack = std::make_unique<CZygMultiDimImage>(*stacks[i], *opened.doc);
        EXPECT_EQ(stack->ID(), e.id);
        EXPECT_EQ(stack->UsesKuvFile(), e.usesKuv);
        EXPECT_FALSE(stack->IsKuvFileMissing());
        EXPECT_EQ(stack->KuvFolderPath(), e.folder.wstring());
        const std::wstring candidate = stack->KuvFileName(stack->KuvFolderPath());
        EXPECT_EQ(candidate, e.candidate.empty() ? std::wstring() : (e.folder / e.candidate).wstring());
        EXPECT_EQ(stack->IsOmeTiffKuvFile(), e.omeTiff);
        CZygDimMetaDatas records;
        ASSERT_TRUE(stack->GetDimDataFromDimChannels(records));
        EXPECT_EQ(stack->ExistenceAndIdxOfZygZtlcDims(), e.layout);
        EXPECT_EQ(stack->NumOfPointsPerDimWithoutDummyEles(), e.counts);
        // X and Y count the pixels of level 0; Z and T number their planes.
        BuiltDimensions dims(*stack);
        ASSERT_TRUE(dims.built);
        EXPECT_EQ(dims[X].NumOfPoints(), e.level0.first);
        EXPECT_EQ(dims[Y].NumOfPoints(), e.level0.second);
        for (const auto& [type, count] : e.counts) {
            if (type != C) {
                EXPECT_EQ(dims[type].NumOfPoints(), count);
            }
        }
        // The stack goes first; the document then frees the tree it read.
        stack.reset();
    }
    opened.doc.reset();
}
