/*
 * Checks how an image builds its frames, lens, channels, levels and regions on first use, keeps
 * them, and frees them. The tests drive a FakeImage through its spec: entries in failing make an
 * initialiser fail, and clearing them on the living image lets the next call succeed. Results are
 * read from the calls counters, from framesMade, from the alive counters and from the Destroyed()
 * log. That log is shared between tests, so a test clears it right before the part it wants to
 * observe.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <tuple>
#include <vector>

#include "FakeFormat.h"
#include "tests/support/LogCapture.h"

using namespace fakefmt;

namespace {

// (Z, C, L, T) of each index.
using Zclt = std::tuple<uint32_t, uint32_t, uint32_t, uint32_t>;

// A tuple brings its own operator==, which lets whole lists of indices be compared in one
// expectation.
Zclt Fields(const CFrameIdx& idx) { return {idx.Z, idx.C, idx.L, idx.T}; }

// The order in which the frames were made, as opposed to Iterated, which gives the order of the
// map's keys.
std::vector<Zclt> Created(const FakeImage& image)
{
    std::vector<Zclt> made;
    for (const CFrameIdx& idx : image.framesMade) {
        made.push_back(Fields(idx));
    }
    return made;
}

std::vector<Zclt> Iterated(const CFrames& frames)
{
    std::vector<Zclt> keys;
    for (const auto& [idx, frame] : frames) {
        // The frame must carry the same index as the key it is filed under. The cast relies on the
        // fake format making nothing but FakeFrame objects.
        EXPECT_EQ(Fields(static_cast<FakeFrame*>(frame)->Index()), Fields(idx));
        keys.push_back(Fields(idx));
    }
    return keys;
}

TEST(MultiDimImage, FramesAreMadeInOdometerOrderAndKeptInIndexOrder)
{
    struct Case {
        const char* name;
        ImageSpec spec;
        std::vector<Zclt> created;
        std::vector<Zclt> iterated;
    };
    // Creation runs like an odometer with C turning fastest, while the map sorts by Z, C, L, T.
    // The two differ once T has several points: with T 2 x C 2, index (0, 0, 0, 1) is made third
    // but iterated second.
    const Case cases[] = {
        {"three channels",
         PlacedImage(3, {}),
         {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 2, 0, 0}},
         {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 2, 0, 0}}},
        {"Z 2 x C 2",
         PlacedImage(2, {EvenAxis(Z, 0, 1, 2, L"10^-6m^1")}),
         {{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}},
         {{0, 0, 0, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}}},
        // Made for each T by C, iterated by C first.
        {"T 2 x C 2",
         PlacedImage(2, {EvenAxis(T, 0, 40, 2, L"10^-3s^1")}),
         {{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}, {0, 1, 0, 1}},
         {{0, 0, 0, 0}, {0, 0, 0, 1}, {0, 1, 0, 0}, {0, 1, 0, 1}}},
        {"Z 2 x T 2 x L 1 x C 1",
         PlacedImage(1, {EvenAxis(Z, 0, 1, 2, L"10^-6m^1"), EvenAxis(T, 0, 40, 2, L"10^-3s^1"),
                           EvenAxis(L, 488, 1, 1, L"10^-9m^1")}),
         {{0, 0, 0, 0}, {0, 0, 0, 1}, {1, 0, 0, 0}, {1, 0, 0, 1}},
         {{0, 0, 0, 0}, {0, 0, 0, 1}, {1, 0, 0, 0}, {1, 0, 0, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeDoc doc({c.spec});
        FakeImage& image = doc.Image(0);
        EXPECT_EQ(Iterated(image.Frames()), c.iterated);
        EXPECT_EQ(Created(image), c.created);
        image.Frames();
        EXPECT_EQ(image.calls["Frame_init"], static_cast<int>(c.created.size()));  // built once
    }
}

TEST(MultiDimImage, FailingFrameUndoesTheEnumerationAndTheNextCallStartsOver)
{
    ImageSpec spec = PlacedImage(3, {});
    spec.frameInitFailsOnCall = 3;
    FakeDoc doc({spec});
    FakeImage& image = doc.Image(0);
    Destroyed().clear();
    EXPECT_TRUE(image.Frames().empty());
    // Channels 0 and 1 had their frames when the third initialiser call failed; both are deleted,
    // and the caller sees an empty map instead of a partial one.
    EXPECT_EQ(Destroyed(), (std::vector<std::string>{"frame", "frame"}));
    EXPECT_EQ(FakeFrame::alive, 0);

    // framesMade still lists the failed run, so it is emptied to record the second one alone. The
    // spec stays as it is, because the failure is tied to the third call and does not strike
    // again.
    image.framesMade.clear();
    EXPECT_EQ(image.Frames().size(), 3u);
    EXPECT_EQ(Created(image), (std::vector<Zclt>{{0, 0, 0, 0}, {0, 1, 0, 0}, {0, 2, 0, 0}}));
}

TEST(MultiDimImage, FrameDimensionWithoutPointsAsserts)
{
    // One image has no channels, the other a Z axis of length 0. The zero count below shows that
    // the axes are checked before a single frame is made.
    for (const ImageSpec& spec : {PlacedImage(0, {}), PlacedImage(1, {EvenAxis(Z, 0, 1, 0, L"10^-6m^1")})}) {
        FakeDoc doc({spec});
        EXPECT_THROW(doc.Image(0).Frames(), const char*);
        EXPECT_EQ(doc.Image(0).calls["Frame_init"], 0);
    }
}

TEST(MultiDimImage, FailingLensIsLoggedOnEveryCall)
{
    ImageSpec spec = PlainImage();
    spec.failing = {"ObjectiveLens_init"};
    FakeDoc doc({spec});
    FakeImage& image = doc.Image(0);
    const vordal::test::LogCapture log;
    EXPECT_EQ(image.ObjectiveLens(), nullptr);
    EXPECT_EQ(image.ObjectiveLens(), nullptr);
    EXPECT_EQ(log.Count(L"Error, returning NULL"), 2u);
    EXPECT_EQ(FakeLens::alive, 0);  // what the failed init made is freed

    image.spec.failing.clear();
    CObjectiveLens* const lens = image.ObjectiveLens();
    ASSERT_NE(lens, nullptr);
    EXPECT_EQ(image.ObjectiveLens(), lens);
    // Two failed calls and one successful one; the fourth call to ObjectiveLens returned the kept
    // pointer without asking.
    EXPECT_EQ(image.calls["ObjectiveLens_init"], 3);
    EXPECT_EQ(log.Count(L"Error, returning NULL"), 2u);
}

TEST(MultiDimImage, EmptyOrFailedCollectionsAreAskedAgain)
{
    // A failing init has made two entries first; they are freed.
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails ? "failing" : "empty");
        ImageSpec spec = PlainImage();
        spec.channels = fails ? 2 : 0;
        spec.regions = fails ? 2 : 0;
        if (fails) {
            spec.failing = {"Channels_init", "VectorGraphicsImages_init"};
        }
        FakeDoc doc({spec});
        FakeImage& image = doc.Image(0);
        Destroyed().clear();
        for (int call = 0; call < 2; ++call) {
            EXPECT_TRUE(image.Channels().empty());
            EXPECT_TRUE(image.VectorGraphicsImages().empty());
        }
        EXPECT_EQ(image.calls["Channels_init"], 2);
        EXPECT_EQ(image.calls["VectorGraphicsImages_init"], 2);
        EXPECT_EQ(FakeChannel::alive, 0);
        // Two entries in each of two collections, over two calls, make 8 deletions; in the empty
        // case nothing was made.
        EXPECT_EQ(Destroyed().size(), fails ? 8u : 0u);
    }
}

TEST(MultiDimImage, CollectionsAreBuiltOnce)
{
    ImageSpec spec = PlainImage();
    spec.channels = 2;
    spec.regions = 3;
    FakeDoc doc({spec});
    FakeImage& image = doc.Image(0);
    for (int call = 0; call < 2; ++call) {
        EXPECT_EQ(image.Channels().size(), 2u);
        EXPECT_EQ(image.VectorGraphicsImages().size(), 3u);
        // Without levels in the spec the image still has one.
        EXPECT_EQ(image.DeepZoomPyramidLevels().size(), 1u);
    }
    EXPECT_EQ(image.calls["Channels_init"], 1);
    EXPECT_EQ(image.calls["VectorGraphicsImages_init"], 1);
    EXPECT_EQ(image.calls["DeepZoomPyramidLevels_init"], 1);
    EXPECT_EQ(image.ID(), 0u);
    EXPECT_EQ(&image.ParentImgDoc(), &doc);
}

TEST(MultiDimImage, LevelsNeedTheDimensionsAndFailedLevelsAreFreed)
{
    ImageSpec spec = PlainImage();
    spec.levels = {true, false, true};
    spec.failing = {"DeepZoomPyramidLevels_init"};
    FakeDoc doc({spec});
    FakeImage& image = doc.Image(0);
    EXPECT_TRUE(image.DeepZoomPyramidLevels().empty());
    // The failing levels call has already fetched the dimensions, which are kept and not fetched
    // again for it.
    EXPECT_EQ(image.calls["DimensionHavingUnits_init"], 1);
    EXPECT_EQ(FakeLevel::alive, 0);
    image.spec.failing.clear();
    // The false entry makes no level object but still counts as a place, hence three.
    EXPECT_EQ(image.DeepZoomPyramidLevels().size(), 3u);
    EXPECT_EQ(image.calls["DeepZoomPyramidLevels_init"], 2);
}

TEST(MultiDimImage, CropsAreKeptOnceKnownAndTileSizesAskedEveryTime)
{
    ImageSpec spec = PlainImage();
    spec.leftCrop = -8;
    spec.topCrop = 12;
    spec.tileWidth = 512;
    spec.tileHeight = 256;
    spec.failing = {"TopCroppingOfLevel0TileMatrixInPixels_init", "DeepZoomTilePixelHeight_init"};
    FakeDoc doc({spec});
    FakeImage& image = doc.Image(0);
    for (int call = 0; call < 2; ++call) {
        EXPECT_EQ(image.LeftCroppingOfLevel0TileMatrixInPixels(), -8);
        // A crop can be negative, as -8 shows, so an unknown one needs a constant of its own.
        EXPECT_EQ(image.TopCroppingOfLevel0TileMatrixInPixels(), kUnknownCrop);
        EXPECT_EQ(image.DeepZoomTilePixelWidth(0), 512u);
        EXPECT_EQ(image.DeepZoomTilePixelHeight(0), kUnknown);
    }
    // A known crop is asked once and a failed one again on the next call. Tile sizes are not kept,
    // so even the width, which succeeds, is asked twice.
    EXPECT_EQ(image.calls["LeftCroppingOfLevel0TileMatrixInPixels_init"], 1);
    EXPECT_EQ(image.calls["TopCroppingOfLevel0TileMatrixInPixels_init"], 2);
    EXPECT_EQ(image.calls["DeepZoomTilePixelWidth_init"], 2);
    EXPECT_EQ(image.calls["DeepZoomTilePixelHeight_init"], 2);
    image.spec.failing.clear();
    EXPECT_EQ(image.TopCroppingOfLevel0TileMatrixInPixels(), 12);
    EXPECT_EQ(image.DeepZoomTilePixelHeight(3), 256u);
}

TEST(MultiDimImage, ChildrenAreDeletedInOwnershipOrder)
{
    ImageSpec spec = PlacedImage(2, {});
    spec.regions = 1;
    spec.levels = {true, false};
    {
        FakeDoc doc({spec});
        FakeImage& image = doc.Image(0);
        ASSERT_NE(image.ObjectiveLens(), nullptr);
        ASSERT_EQ(image.Frames().size(), 2u);
        ASSERT_EQ(image.DeepZoomPyramidLevels().size(), 2u);
        ASSERT_EQ(image.VectorGraphicsImages().size(), 1u);
        // Cleared as the last step in the scope, so the log holds only what the document's
        // destruction adds.
        Destroyed().clear();
    }
    // The format's part goes first, then what the image owns.
    EXPECT_EQ(Destroyed(), (std::vector<std::string>{"image", "lens", "frame", "frame", "level", "channel", "channel",
                                                     "dimension", "dimension", "region"}));
}

}  // namespace
