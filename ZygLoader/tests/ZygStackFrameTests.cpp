// Frames of a stack: which frame node stands for which frame index, the
// frames of TIFF-stored stacks in directory order, and the handle on the
// first frame's directory.
#include <tiffio.h>

#include <cerrno>

#include "OmeTiffFixture.h"
#include "ZygDimensionCases.h"
#include "ZygStackSupport.h"
#include "ZygLoader/TileFile/KuvFile.h"
#include "ZygLoader/ZygFrame.h"
#include "tests/support/LogCapture.h"

using namespace vordal::zygtest;

namespace {

// A T dimension of evenly spaced points.
ZygField TEven() { return TDim({ValueUnit(2100, 0, u"10^0s^1"), ValueUnit(2016, 1, u"10^0s^1")}); }
ZygField ZEven() { return ZDim({ZStart(0), ZStep(1)}); }
ZygField ThreeChannels()
{
    return Dimension({DimChannel(4, u"a"), DimChannel(4, u"b"), DimChannel(4, u"c")});
}

// Frames stored in the given container directories.
std::vector<ZygField> FramesIn(const std::vector<uint32_t>& directories)
{
    std::vector<ZygField> frames;
    for (const uint32_t d : directories) {
        frames.push_back(Frame(FrameStore::TiffDirectory, d));
    }
    return frames;
}

// The node number of each frame index in the stack's map.
std::map<std::tuple<uint32_t, uint32_t, uint32_t, uint32_t>, size_t> NodeNumbers(CZygMultiDimImage& stack)
{
    // A node's number is its position in the metadata's frame list, so the tests can name nodes by
    // small numbers instead of pointers. Several indices may share one number, as they do when one
    // frame holds the pixels of all channels. The key order is Z, C, L, T.
    std::vector<CZygMetaDataForImgFrame*>& nodes = *stack.MetaData().ImgFrames();
    std::map<std::tuple<uint32_t, uint32_t, uint32_t, uint32_t>, size_t> out;
    for (const auto& [idx, node] : stack.ZygMetaDataForImgFrames()) {
        out[{idx.Z, idx.C, idx.L, idx.T}] = static_cast<size_t>(std::find(nodes.begin(), nodes.end(), node) -
                                                                nodes.begin());
    }
    return out;
}

// A container file with its TIFF directories appended by libtiff.
struct ContainerWithDirectories {
    ContainerWithDirectories(const Bytes& bytes, const std::vector<OmeTiffDirectory>& directories)
    {
        // The order matters: the plain container is written first, libtiff then appends its
        // directories to the closed file, and the document is opened last, so that it sees the
        // finished file.
        vordal::test::WriteFile(file, bytes);
        EXPECT_TRUE(AppendTiffDirectories(file, directories));
        opened = OpenFile(file);
        EXPECT_EQ(opened.error, 0);
        for (CZygMetaDataForMultiDimImg* stack : *opened.doc->MetaData().ImgColl()->MultiDimImgs()) {
            // Each stack object is built on metadata and a document that belong to `opened`, so
            // neither may go away before the stacks do.
            stacks.push_back(std::make_unique<CZygMultiDimImage>(*stack, *opened.doc));
        }
    }
    CZygMultiDimImage& operator[](size_t i) { return *stacks.at(i); }
    vordal::test::TempDir dir;
    // Built from `dir`, which therefore has to be declared before it.
    std::filesystem::path file = dir / "slide.zyg";
    OpenResult opened;
    // Declared last so that it is destroyed first: the stacks go before the document they were
    // built on, and the document goes before its temporary folder.
    std::vector<std::unique_ptr<CZygMultiDimImage>> stacks;
};

}  // namespace

// The first dimension listed runs fastest. For [Z, T] of 3 x 2 the node is Z + 3 * T, so Z 1 at T
// 1 is node 1 + 3 = 4. With all-channel frames C does not count: in [Z, C] of 2 x 3 both (Z 1, C
// 0) and (Z 1, C 2) are node 1. Such frames need C listed after Z; [C, Z] raises the assertion.
TEST(ZygStackFrames, FrameNodesInOdometerOrder)
{
    using Key = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t>;  // Z, C, L, T
    struct Case {
        const char* name;
        std::vector<ZygField> children;
        size_t frames;
        bool assertion;
        std::map<Key, size_t> some;  // index -> node
    };
    const Case cases[] = {
        {"no Z/T/L/C, one node", {}, 1, false, {{{0, 0, 0, 0}, 0}}},
        {"[Z, T] 3 x 2", {ZEven(), TEven(), PointsPerDim({3, 2})}, 6, false,
         {{{0, 0, 0, 0}, 0}, {{2, 0, 0, 0}, 2}, {{0, 0, 0, 1}, 3}, {{1, 0, 0, 1}, 4}, {{2, 0, 0, 1}, 5}}},
        {"all-channel [Z, C] 2 x 3", {ZEven(), ThreeChannels(), PointsPerDim({2, 3})}, 2, false,
         {{{1, 2, 0, 0}, 1}, {{0, 2, 0, 0}, 0}, {{1, 0, 0, 0}, 1}}},
        {"all-channel [C, Z]", {ThreeChannels(), ZEven(), PointsPerDim({3, 2})}, 2, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ZygField> children = Join(c.children, PlainFrames(Store::TileData, c.frames));
        children.push_back(Props({}));
        StackSet set(OneStack(children));
        // All-channel frames are a tile-data file's; its bytes are not read here.
        vordal::test::WriteFile(MakeStackFolder(set.file, 1) / "frame_t_0.kuv", TileDataFileBytes());
        // Read outside the expectation below, so that a failure to get the dimensions cannot pass
        // for the expected failure of the map build.
        ASSERT_FALSE(set[0].Dimensions().empty());
        if (c.assertion) {
            EXPECT_THROW(set[0].ZygMetaDataForImgFrames(), const char*);
            continue;
        }
        const auto nodes = NodeNumbers(set[0]);
        for (const auto& [key, node] : c.some) {
            // Checked before `at`, which would throw out_of_range for an absent key and end the
            // test without naming the case's expectation.
            ASSERT_EQ(nodes.count(key), 1u);
            EXPECT_EQ(nodes.at(key), node);
        }
    }
}

// The channel-first order makes the build fail. The second call has to fail as well: if entries
// from the first attempt were kept, it could return a partly filled map as though it were
// complete.
TEST(ZygStackFrames, AFailedMapBuildLeavesItEmpty)
{
    StackSet set(OneStack(Join({ThreeChannels(), ZEven(), PointsPerDim({3, 2}), Props({})},
                               PlainFrames(Store::TileData, 2))));
    vordal::test::WriteFile(MakeStackFolder(set.file, 1) / "frame_t_0.kuv", TileDataFileBytes());
    ASSERT_FALSE(set[0].Dimensions().empty());
    EXPECT_THROW(set[0].ZygMetaDataForImgFrames(), const char*);
    EXPECT_THROW(set[0].ZygMetaDataForImgFrames(), const char*);
}

TEST(ZygStackFrames, NextFrameOnDiskByRecordedDirectory)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> directories;
        uint32_t from;
        std::optional<size_t> nextFrameZ;  // Z index of the next frame, none for null
    };
    // The Z index equals the position in the directory list. In {4, 5, 5} both Z 1 and Z 2 lie in
    // directory 5, so the frame after directory 4 is Z 2. The frame with the highest directory has
    // no successor and gives null.
    const Case cases[] = {
        // Two frames name directory 5: the later one is recorded.
        {"4, 5, 5: next of 4", {4, 5, 5}, 4, 2},
        {"2, 3, 7: next of 3", {2, 3, 7}, 3, 2},
        {"2, 3, 7: next of 7", {2, 3, 7}, 7, std::nullopt},
        // One look-up, not a step per directory number in between.
        {"1, 4294967294: next of 1", {1, 4294967294u}, 1, 1},
        {"1, 4294967294: next of the last", {1, 4294967294u}, 4294967294u, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const uint32_t n = static_cast<uint32_t>(c.directories.size());
        StackSet set(OneStack(Join({ZEven(), PointsPerDim({n}), Props({})}, FramesIn(c.directories))));
        // The frames are built before the look-up, and their number is checked so that the indices
        // used below are known to exist.
        CFrames& frames = set[0].Frames();
        ASSERT_EQ(frames.size(), n);
        CFrame* next = set[0].NextFrameOnDisk(c.from);
        if (!c.nextFrameZ) {
            EXPECT_EQ(next, nullptr);
            continue;
        }
        ASSERT_NE(next, nullptr);
        // Compares pointers: the look-up has to return the very frame object that the stack's own
        // collection holds.
        EXPECT_EQ(next, frames.at(CFrameIdx(static_cast<uint32_t>(*c.nextFrameZ), 0, 0, 0)));
    }
    StackSet set(OneStack(Join({ZEven(), PointsPerDim({2}), Props({})}, FramesIn({2, 3}))));
    set[0].Frames();
    // Directory 4 belongs to no frame of {2, 3}. That is an assertion and not a null result,
    // because null already means that the given frame is the last one on disk.
    EXPECT_THROW(set[0].NextFrameOnDisk(4), const char*);
}

// The text of the assertion the call raises, "" when none.
template <typename Call>
std::string AssertionOf(Call call)
{
    // Only a thrown `const char*` counts as an assertion here. An exception of another type passes
    // through and fails the test.
    try {
        call();
    } catch (const char* text) {
        return text;
    }
    return "";
}

TEST(ZygStackFrames, FirstFrameDirectory)
{
    struct Case {
        const char* name;
        uint32_t directory;
        // Where the call fails: "" for no failure.
        const char* failsIn;
        bool notIfd0;
    };
    // 65535 is the last number that gets as far as libtiff; 65536 is stopped earlier, by the
    // stack's own check. The assertion text differs between the two, which is how the test tells
    // the places apart. Directory 0 is a valid place for a first frame, but it makes the "does not
    // use IFD 0" answer false.
    const Case cases[] = {
        // In range, but the container has no such directory: libtiff refuses.
        {"65535", 65535, "tiffio_CiaDebug", false},
        {"65536", 65536, "ZygMultiDimImage_Frame", false},
        {"directory 0", 0, "", false},
        {"directory 1", 1, "", true},
        {"directory 5", 5, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Six directories, 0 to 5. Only directory 0 is 4 pixels wide and the others are 8, so the
        // width read later confirms where the handle stands.
        ContainerWithDirectories set(OneStack({Frame(FrameStore::TiffDirectory, c.directory), Props({})}),
                                     {{4, 4}, {8, 8}, {8, 8}, {8, 8}, {8, 8}, {8, 8}});
        // Starts after the container is opened, so lines logged by the opening are not counted.
        const vordal::test::LogCapture log;
        if (*c.failsIn != '\0') {
            EXPECT_NE(AssertionOf([&] { set[0].TiffFilePtrSetToIfdOf1stFrame(); }).find(c.failsIn), std::string::npos);
            EXPECT_EQ(log.Count(L"idxOfIfd=" + std::to_wstring(c.directory)), 1u);
            continue;
        }
        TIFF* tif = set[0].TiffFilePtrSetToIfdOf1stFrame();
        ASSERT_NE(tif, nullptr);
        EXPECT_EQ(TIFFCurrentDirectory(tif), c.directory);
        uint32_t width = 0;
        TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
        EXPECT_EQ(width, c.directory == 0 ? 4u : 8u);
        EXPECT_EQ(set[0].DbgDoesNotUseIFD0(), c.notIfd0);
        // The handle returned is the stack's ordinary one, moved to the directory, and not a
        // second handle. Code sharing it sees the new position.
        EXPECT_EQ(set[0].TiffFilePtr(), tif);
    }
}

TEST(ZygStackFrames, FirstFrameWithoutDirectoryField)
{
    // The first frame names neither a directory nor a tile-data file.
    ContainerWithDirectories set(OneStack({VectorFrame(), Props({})}), {{4, 4}});
    // Cleared so that the ENOEXEC checked at the end must come from this call.
    errno = 0;
    try {
        set[0].TiffFilePtrSetToIfdOf1stFrame();
        ADD_FAILURE() << "no exception";
    } catch (const char* text) {
        EXPECT_STREQ(text, "TIFF IFD tag is missing!!!");
    }
    EXPECT_EQ(errno, ENOEXEC);
}

TEST(ZygStackFrames, MissingTileDataFile)
{
    // The frame announces a tile-data file, but no stack folder is created beside the container.
    // The calls that depend on where the pixels lie then throw with EREMOTE; they do not fall back
    // to the container's TIFF directories.
    StackSet set(OneStack({Frame(FrameStore::TileFile), Props({})}));
    EXPECT_TRUE(set[0].IsKuvFileMissing());
    EXPECT_THROW(set[0].Frames(), const char*);
    EXPECT_EQ(errno, EREMOTE);
    EXPECT_THROW(set[0].DbgDoesNotUseIFD0(), const char*);
    EXPECT_EQ(errno, EREMOTE);
    EXPECT_THROW(set[0].DeepZoomPyramidLevels(), const char*);
    EXPECT_EQ(errno, EREMOTE);
}
