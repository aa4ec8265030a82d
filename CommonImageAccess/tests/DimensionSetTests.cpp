/*
 * Checks how an image assembles its dimension set: the axes come from ImageSpec::dimensions, C
 * from the channel count and P from the list of pyramid levels. The tests start from PlainImage(),
 * change the part under test, wrap it in a FakeDoc and read the set back. The call counters on the
 * image then show whether a failed build was tried again, and the alive counters show whether
 * half-built objects were freed.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include "FakeFormat.h"
#include "tests/support/LogCapture.h"

using namespace fakefmt;

namespace {

std::vector<DimensionType::E> Types(const CDimensions& dimensions)
{
    std::vector<DimensionType::E> types;
    for (const auto& entry : dimensions) {
        types.push_back(entry.first);
    }
    return types;
}

TEST(DimensionSet, ChannelsAndLevelsGiveCAndP)
{
    ImageSpec spec = PlainImage();
    spec.channels = 3;
    // Each false entry becomes a null level pointer, yet P still has five points, because it
    // counts entries and not levels that exist.
    spec.levels = {false, false, false, false, false};
    FakeDoc doc({spec});
    CDimensions& dims = doc.Image(0).Dimensions();
    CDimension& c = *dims.at(C);
    CDimension& p = *dims.at(P);
    EXPECT_EQ(c.NumOfPoints(), 3u);
    EXPECT_EQ(c.Idx(2.0), 2u);
    EXPECT_EQ(c.Value(1), 1.0);
    EXPECT_EQ(c.LastPoint(), 2);
    EXPECT_TRUE(c.Points().empty());
    EXPECT_EQ(p.NumOfPoints(), 5u);
    EXPECT_EQ(p.Value(4), 4.0);
    EXPECT_STREQ(c.Name(), L"Dimension for Color Channels");
    EXPECT_STREQ(p.Name(), L"Dimension for Deepzoom Pyramid Levels");
    for (CDimension* d : {&c, &p}) {
        EXPECT_FALSE(d->IsEachPointAPixel());
        // An errno of 0 marks the false as a real answer; a failed lookup returns false as well
        // but leaves a cause.
        EXPECT_EQ(errno, 0);
        EXPECT_THROW(d->NativeUnits(), const char*);
    }
}

TEST(DimensionSet, NoChannelsGiveAnEmptyC)
{
    ImageSpec spec = PlainImage();
    spec.channels = 0;
    FakeDoc doc({spec});
    CDimension& c = *doc.Image(0).Dimensions().at(C);
    EXPECT_EQ(c.NumOfPoints(), 0u);
    EXPECT_THROW(c.MaxIdx(), const char*);
}

TEST(DimensionSet, NoLevelsLeavePUnknownButSignificant)
{
    ImageSpec spec = PlainImage();
    spec.levels.clear();
    FakeDoc doc({spec});
    FakeImage& image = doc.Image(0);
    // An empty level list makes the init fail, and the unknown count is not kept, so both reads
    // run the init and the counter reaches 2.
    EXPECT_EQ(image.Dimensions().at(P)->NumOfPoints(), kUnknown);
    EXPECT_EQ(image.Dimensions().at(P)->NumOfPoints(), kUnknown);
    EXPECT_EQ(image.calls["DeepZoomPyramidLevels_init"], 2);
    EXPECT_EQ(Types(image.SignificantDimensions()), (std::vector<DimensionType::E>{X, Y, C, P}));
}

TEST(DimensionSet, MissingMandatoryDimensionLeavesTheSetEmpty)
{
    ImageSpec spec = PlainImage();
    // PlainImage() lists X before Y, so this drops Y and the set lacks a mandatory axis.
    spec.dimensions.pop_back();
    FakeDoc doc({spec});
    FakeImage& image = doc.Image(0);
    vordal::test::LogCapture log;
    EXPECT_TRUE(image.Dimensions().empty());
    EXPECT_TRUE(log.Contains(L"Missing mandatory dimension 'Y'!"));
    EXPECT_EQ(FakeDimension::alive, 0);
    EXPECT_TRUE(image.SignificantDimensions().empty());
    // An empty set is not cached: Dimensions() and SignificantDimensions() each ran the init once.
    EXPECT_EQ(image.calls["DimensionHavingUnits_init"], 2);
}

TEST(DimensionSet, FailedFormatDimensionsAreDeletedAndRetried)
{
    ImageSpec spec = PlainImage();
    spec.dimensionsFail = true;
    FakeDoc doc({spec});
    FakeImage& image = doc.Image(0);
    EXPECT_TRUE(image.Dimensions().empty());
    // The fake had already made X and Y before it reported failure, so the image has to delete
    // both.
    EXPECT_EQ(FakeDimension::alive, 0);
    image.spec.dimensionsFail = false;
    EXPECT_EQ(Types(image.Dimensions()), (std::vector<DimensionType::E>{X, Y, C, P}));
    EXPECT_EQ(image.calls["DimensionHavingUnits_init"], 2);
    // Only X and Y count here, as C and P are not FakeDimension objects.
    EXPECT_EQ(FakeDimension::alive, 2);
}

TEST(DimensionSet, SignificantAxesHaveMoreThanOnePoint)
{
    ImageSpec spec = PlainImage();
    spec.dimensions.push_back(EvenAxis(Z, 0, 1, 1, L"10^-6m^1"));
    spec.dimensions.push_back(EvenAxis(T, 0, 100, 10, L"10^-3s^1"));
    FakeDoc doc({spec});
    FakeImage& image = doc.Image(0);
    EXPECT_EQ(Types(image.Dimensions()), (std::vector<DimensionType::E>{X, Y, Z, T, C, P}));
    // Z is dropped for having a single point, while C and P stay although PlainImage() gives them
    // one channel and one level.
    EXPECT_EQ(Types(image.SignificantDimensions()), (std::vector<DimensionType::E>{X, Y, T, C, P}));
    // Both sets hold the same pointer, so the axis has one owner and must be deleted once.
    EXPECT_EQ(image.SignificantDimensions().at(T), image.Dimensions().at(T));
}

TEST(DimensionSet, ImagesFreeTheirChildren)
{
    ImageSpec spec = PlainImage();
    spec.levels = {true, false, true};
    {
        FakeDoc doc({spec, spec});
        for (uint32_t id : {0u, 1u}) {
            EXPECT_EQ(doc.Image(id).DeepZoomPyramidLevels().size(), 3u);
        }
        // Two real levels in each of two images give 4; the null entry counts in size() but not
        // here.
        EXPECT_EQ(FakeLevel::alive, 4);
        EXPECT_EQ(FakeDimension::alive, 4);
    }
    EXPECT_EQ(FakeLevel::alive, 0);
    EXPECT_EQ(FakeDimension::alive, 0);
}

}  // namespace
