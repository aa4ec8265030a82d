// Stacks of one document, each storing its pixels another way.
#include "ZygStackSupport.h"

using namespace vordal::zygtest;

TEST(ZygStackDocument, ThreeStacksThreeStores)
{
    constexpr DimensionType::E Z = DimensionType::DimensionType_Z;
    constexpr DimensionType::E T = DimensionType::DimensionType_T;
    constexpr DimensionType::E C = DimensionType::DimensionType_C;
    const Bytes container = StackContainer({
        // Frames in TIFF directories of the container.
        Stack(1, {Frame(FrameStore::TiffDirectory, 0), Frame(FrameStore::TiffDirectory, 1), DimOfMeaning(1),
                  PointsPerDim({2})}),
        // An OME-TIFF tile file.
        Stack(2, {Frame(FrameStore::TileFile), DimOfMeaning(4), DimOfMeaning(2), PointsPerDim({3, 4})}),
        // A tile-data (.kuv) file.
        Stack(7, {Frame(FrameStore::TileFile), DimOfMeaning(2), Dimension({}), PointsPerDim({5, 1, 1})}),
    });
    const vordal::test::TempDir dir;
    const auto file = dir / "slide.zyg";
    vordal::test::WriteFile(file, container);
    AppendTiffDirectories(file, 2);
    const auto omeFolder = MakeStackFolder(file, 2);
    AppendTiffDirectories(omeFolder / "frame_t.tif", 1);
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
    };
    const Expect expected[] = {
        {1, false, dir / "_slide_" / "stack1", "", false, {Z}, {{Z, 2}}},
        {2, true, omeFolder, "frame_t.tif", true, {C, T}, {{C, 3}, {T, 4}}},
        {7, true, kuvFolder, "frame_t_0.kuv", false, {T}, {{T, 5}}},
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
        // The stack goes first; the document then frees the tree it read.
        stack.reset();
    }
    opened.doc.reset();
}
