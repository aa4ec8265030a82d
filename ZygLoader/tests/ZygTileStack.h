#pragma once
// A document of one stack (ID 1) over Z of two planes whose pixels lie in a
// Kuv tile-data file, an OME-TIFF tile-data file, or TIFF directories
// appended to the container by libtiff.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "KuvFileWriter.h"
#include "OmeTiffFixture.h"
#include "TileStackContainer.h"
#include "ZygDimensionCases.h"
#include "ZygStackSupport.h"

namespace vordal::zygtest {

class TileStack {
public:
    // A Kuv file of this content (frame_t_0.kuv).
    static std::unique_ptr<TileStack> Kuv(const KuvFileContent& content, const TileStackSpec& spec = {})
    {
        return KuvOfBytes(KuvWithPatternedBlocks(content), spec);
    }
    // A Kuv file of these bytes (frame_t_0.kuv).
    static std::unique_ptr<TileStack> KuvOfBytes(const KuvBytes& file, const TileStackSpec& spec = {})
    {
        auto stack = std::unique_ptr<TileStack>(new TileStack(spec, true));
        vordal::test::WriteFile(stack->Folder() / "frame_t_0.kuv", file);
        stack->Open();
        return stack;
    }
    // An OME-TIFF file of these directories (frame_t.tif).
    static std::unique_ptr<TileStack> Ome(const std::vector<OmeTiffDirectory>& directories,
                                          const std::optional<std::string>& description,
                                          const TileStackSpec& spec = {})
    {
        return OmeWrittenBy(
            [&](const std::filesystem::path& file) { return WriteOmeTiff(file, directories, description); }, spec);
    }
    // An OME-TIFF file (frame_t.tif) that `write` makes at the path given.
    static std::unique_ptr<TileStack> OmeWrittenBy(const std::function<bool(const std::filesystem::path&)>& write,
                                                   const TileStackSpec& spec = {})
    {
        auto stack = std::unique_ptr<TileStack>(new TileStack(spec, true));
        EXPECT_TRUE(write(stack->Folder() / "frame_t.tif"));
        stack->Open();
        return stack;
    }
    // An OME-TIFF file of these bytes (frame_t.tif).
    static std::unique_ptr<TileStack> OmeOfBytes(const std::string& file, const TileStackSpec& spec = {})
    {
        auto stack = std::unique_ptr<TileStack>(new TileStack(spec, true));
        vordal::test::WriteFile(stack->Folder() / "frame_t.tif", file);
        stack->Open();
        return stack;
    }
    // Directories appended to the container.
    static std::unique_ptr<TileStack> Tiff(const std::vector<OmeTiffDirectory>& directories,
                                           const TileStackSpec& spec = {})
    {
        auto stack = std::unique_ptr<TileStack>(new TileStack(spec, false));
        EXPECT_TRUE(AppendTiffDirectories(stack->file, directories));
        stack->Open();
        return stack;
    }

    // Opens the container again (after changing its bytes).
    void Reopen() { Open(); }
    // A stack of the test's own class over the same metadata in place of
    // the document's (which then stays unused).
    template <typename Stack, typename... Args>
    Stack& UseOwn(Args&&... args)
    {
        auto made = std::make_unique<Stack>(*(*opened.doc->MetaData().ImgColl()->MultiDimImgs())[0], *opened.doc,
                                            std::forward<Args>(args)...);
        stack = made.get();
        own = std::move(made);
        return static_cast<Stack&>(*stack);
    }
    CZygMultiDimImage& operator*() { return *stack; }
    CZygMultiDimImage* operator->() { return stack; }
    std::filesystem::path Folder() { return MakeStackFolder(file, 1); }

    vordal::test::TempDir dir;
    std::filesystem::path file = dir / "slide.zyg";
    OpenResult opened;
    // The document's own stack, or the test's.
    CZygMultiDimImage* stack = nullptr;
    std::unique_ptr<CZygMultiDimImage> own;

private:
    TileStack(const TileStackSpec& spec, bool tileData)
    {
        vordal::test::WriteFile(file, TileStackContainer(spec, tileData));
    }

    void Open()
    {
        opened = OpenFile(file);
        EXPECT_EQ(opened.error, 0);
        if (opened.doc != nullptr && opened.error == 0) {
            CMultiDimImages& stacks = opened.doc->MultiDimImages();
            EXPECT_EQ(stacks.size(), 1u);
            stack = stacks.empty() ? nullptr : dynamic_cast<CZygMultiDimImage*>(stacks.begin()->second);
        }
    }
};

}  // namespace vordal::zygtest
