// The X and Y dimensions of a stack: pixel size and its unit, and the
// stack's width and height in pixels from the first frame's boundary.
#include <cerrno>
#include <cmath>
#include <cstring>

#include "ZygStackSupport.h"
#include "tests/support/LogCapture.h"

using namespace vordal::zygtest;

namespace {

constexpr DimensionType::E X = DimensionType::DimensionType_X;
constexpr DimensionType::E Y = DimensionType::DimensionType_Y;

// A wide text of the tree that does not end inside its field: 32-bit
// elements without a NUL.
ZygField UnterminatedText(uint32_t tag, const std::u16string& text)
{
    return Int32s(tag, std::vector<int32_t>(text.begin(), text.end()));
}

}  // namespace

TEST(ZygStackXy, PixelSizeAndItsUnit)
{
    const auto nan = std::nan("");
    enum class Gap { Value, Fails, Assertion };
    struct Case {
        const char* name;
        std::vector<ZygField> props;
        size_t stacks;
        Gap outcome;
        double x;
        double y;
        std::vector<std::wstring> logged;
    };
    const std::u16string um = u"10^-6m^1";
    const std::vector<Case> cases = {
        {"micrometres", {Doubles(2019, {0.25, 0.5}), Text(2020, um)}, 1, Gap::Value, 0.25, 0.5, {}},
        {"millimetres", {Doubles(2019, {0.25, 0.5}), Text(2020, u"10^-3m^1")}, 1, Gap::Value, 250, 500, {}},
        {"Y in its own unit", {Doubles(2019, {0.25, 0.5}), Text(2020, um), Text(2064, u"10^-3m^1")}, 1, Gap::Value,
         0.25, 500, {}},
        {"no scale, one stack", {Text(2020, um)}, 1, Gap::Value, 1, 1,
         {L"Missing mandatory tag 2001\\2005\\2019!!!",
          L"This is acceptable if there is just one multi-dim image: the pixel size is taken as 1."}},
        {"no scale, two stacks", {Text(2020, um)}, 2, Gap::Fails, nan, nan,
         {L"Missing mandatory tag 2001\\2005\\2019!!!"}},
        {"pixels of one", {Doubles(2019, {1, 1}), Text(2020, u"10^0pixel^1")}, 1, Gap::Value, 1, 1, {}},
        {"pixels of two", {Doubles(2019, {2, 2}), Text(2020, u"10^0pixel^1")}, 1, Gap::Assertion, 0, 0, {}},
        // Whole metres are no length here: only a size of one passes.
        {"whole metres", {Doubles(2019, {0.5, 0.5}), Text(2020, u"10^0m^1")}, 1, Gap::Assertion, 0, 0, {}},
        {"three scale values", {Doubles(2019, {1, 1, 1}), Text(2020, um)}, 1, Gap::Assertion, 0, 0, {}},
        {"no unit", {Doubles(2019, {0.25, 0.5})}, 1, Gap::Fails, nan, nan,
         {L"WARNING: Could not find units for dim 'X'!", L"WARNING: Could not find units for dim 'Y'!"}},
        {"Y unit not ending inside", {Doubles(2019, {0.25, 0.5}), Text(2020, um), UnterminatedText(2064, um)}, 1,
         Gap::Fails, 0.25, nan, {L"unexpected: string length longer than array size!"}},
        {"X unit not ending inside", {Doubles(2019, {0.25, 0.5}), UnterminatedText(2020, um)}, 1, Gap::Fails, nan,
         nan, {L"unexpected: string length longer than array size!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ZygField> stacks;
        for (uint32_t id = 1; id <= c.stacks; ++id) {
            stacks.push_back(Stack(id, {Frame(FrameStore::TiffDirectory), Props(c.props)}));
        }
        StackSet set(ShownStackContainer(stacks));
        BuiltDimensions dims(set[0]);
        ASSERT_TRUE(dims.built);
        const vordal::test::LogCapture log;
        if (c.outcome == Gap::Assertion) {
            EXPECT_THROW(dims[X].GapBetweenPoints(), const char*);
            continue;
        }
        const double x = dims[X].GapBetweenPoints();
        const double y = dims[Y].GapBetweenPoints();
        if (std::isnan(c.x)) {
            EXPECT_TRUE(std::isnan(x)) << x;
        } else {
            EXPECT_DOUBLE_EQ(x, c.x);
        }
        if (std::isnan(c.y)) {
            EXPECT_TRUE(std::isnan(y)) << y;
            if (c.outcome == Gap::Fails && !std::isnan(c.x)) {
                EXPECT_EQ(dims[Y].NativeUnits(), nullptr);
            }
        } else {
            EXPECT_DOUBLE_EQ(y, c.y);
        }
        for (const std::wstring& line : c.logged) {
            EXPECT_TRUE(log.Contains(line)) << std::string(line.begin(), line.end());
        }
    }
}

TEST(ZygStackXy, UnitTextsAsStored)
{
    StackSet set(ShownStackContainer(
        {Stack(1, {Frame(FrameStore::TiffDirectory),
                   Props({Doubles(2019, {1, 1}), Text(2020, u"10^-6m^1"), Text(2064, u"10^-9m^1")})})}));
    BuiltDimensions dims(set[0]);
    ASSERT_TRUE(dims.built);
    EXPECT_STREQ(dims[X].NativeUnits(), L"10^-6m^1");
    EXPECT_STREQ(dims[Y].NativeUnits(), L"10^-9m^1");
    EXPECT_EQ(dims[X].NativeUnits(), dims[X].NativeUnits());  // looked up once
    EXPECT_STREQ(dims[X].Name(), L"X (slide length) Dimension");
    EXPECT_STREQ(dims[Y].Name(), L"Y (slide breadth) Dimension");
    EXPECT_TRUE(dims[X].HasEvenlySpacedPoints());
    EXPECT_TRUE(dims[Y].IsEachPointAPixel());
    EXPECT_TRUE(dims[X].Points().empty());
}

TEST(ZygStackXy, SizeFromTheFirstFramesBoundary)
{
    enum class Store { Tiff, TileData, TileDataMissing };
    struct Case {
        const char* name;
        Store store;
        std::vector<ZygField> pixelFrame;
        std::vector<ZygField> tileField;
        bool assertion;
        uint32_t width;
        uint32_t height;
    };
    const std::vector<Case> cases = {
        {"pixel-frame boundary", Store::Tiff, {Boundary({0, 0, 2048, 1536})}, {}, false, 2048, 1536},
        {"x not 0", Store::Tiff, {Boundary({10, 0, 2048, 1536})}, {}, true, 0, 0},
        {"y not 0", Store::Tiff, {Boundary({0, 3, 2048, 1536})}, {}, true, 0, 0},
        {"three values", Store::Tiff, {Boundary({0, 0, 2048})}, {}, true, 0, 0},
        {"no boundary", Store::Tiff, {}, {}, true, 0, 0},
        {"negative width", Store::Tiff, {Boundary({0, 0, -2, 1536})}, {}, true, 0, 0},
        {"tile-data field wins", Store::TileData, {Boundary({0, 0, 2048, 1536})}, {Boundary({0, 0, 640, 480})},
         false, 640, 480},
        {"tile-data field without boundary", Store::TileData, {Boundary({0, 0, 2048, 1536})}, {}, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ZygField> extra;
        if (!c.pixelFrame.empty()) {
            extra.push_back(PixelFrameProps(c.pixelFrame));
        }
        const FrameStore store = c.store == Store::Tiff ? FrameStore::TiffDirectory : FrameStore::TileFile;
        StackSet set(OneStack({Frame(store, 0, extra, c.tileField), Props({})}));
        if (c.store == Store::TileData) {
            vordal::test::WriteFile(MakeStackFolder(set.file, 1) / "frame_t_0.kuv", std::string(64, '\0'));
        }
        BuiltDimensions dims(set[0]);
        ASSERT_TRUE(dims.built);
        if (c.assertion) {
            EXPECT_THROW(dims[X].NumOfPoints(), const char*);
            continue;
        }
        EXPECT_EQ(dims[X].NumOfPoints(), c.width);
        EXPECT_EQ(dims[Y].NumOfPoints(), c.height);
        EXPECT_EQ(set[0].PixelWidthOrHeight(true), c.width);
        EXPECT_EQ(set[0].PixelWidthOrHeight(false), c.height);
    }
}

TEST(ZygStackXy, MissingTileDataFileIsRemote)
{
    StackSet set(OneStack({Frame(FrameStore::TileFile, 0, {}, {Boundary({0, 0, 640, 480})}), Props({})}));
    errno = 0;
    try {
        set[0].PixelWidthOrHeight(true);
        FAIL() << "no throw";
    } catch (const char* text) {
        EXPECT_STREQ(text, "KUV file missing! TODO: try and read coarse data.");
        EXPECT_EQ(errno, EREMOTE);
    }
}

TEST(ZygStackXy, NoPropertiesVolumeFailsTheBuild)
{
    StackSet set(OneStack({Frame(FrameStore::TiffDirectory), DimOfMeaning(1), PointsPerDim({1})}));
    const vordal::test::LogCapture log;
    errno = 0;
    BuiltDimensions dims(set[0]);
    EXPECT_FALSE(dims.built);
    EXPECT_TRUE(dims.map.empty());
    EXPECT_EQ(errno, 0);
    EXPECT_TRUE(log.Contains(L"Missing mandatory tag 2001\\2005 (MultiDimImgProps)!!!"));
}
