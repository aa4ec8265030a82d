// The X and Y coordinates of a stack (the real-world position of its
// origin) and the first points of its X and Y dimensions.
#include <cerrno>

#include "ZygTileStack.h"
#include "CommonImageAccess/Coordinate/Coordinate.h"
#include "tests/support/LogCapture.h"

using namespace vordal::zygtest;

namespace {

// Builds small stacks and asks for their origin and for the first points of their X and Y
// dimensions. The origin is taken from field 2018 as stored; without it a lone stack gets (0, 0)
// and three log lines, while with two stacks no coordinates are made. In the dimensions a negative
// crop then moves the first point back by whole pixels. Both tests run a table of cases, building
// a new file or fixture per case.
constexpr DimensionType::E X = DimensionType::DimensionType_X;
constexpr DimensionType::E Y = DimensionType::DimensionType_Y;

// Pixels of 0.5 x 0.5 micrometres.
std::vector<ZygField> HalfMicronPixels(std::vector<ZygField> more = {})
{
    // Appended behind the caller's fields, so passing an origin yields origin, pixel size, unit in
    // that order.
    more.push_back(Doubles(2019, {0.5, 0.5}));
    more.push_back(Text(2020, u"10^-6m^1"));
    return more;
}

}  // namespace

TEST(ZygStackCoords, OriginOrItsAbsence)
{
    const std::vector<std::wstring> noOrigin = {L"Note: Missing mandatory tag 2001\\2005\\2018!!!",
                                                L"This is acceptable if there is just one multi-dim image...",
                                                L"No. of multidim images: 1"};
    struct Case {
        const char* name;
        std::vector<ZygField> props;
        uint32_t stacks;
        bool made;
        double x;
        double y;
        std::vector<std::wstring> logged;
    };
    const Case cases[] = {
        // Taken as stored, in whatever unit the pixel size has.
        {"origin [1500.5, -200]", {Doubles(2018, {1500.5, -200}), Doubles(2019, {1, 1}), Text(2020, u"10^-3m^1")}, 1,
         true, 1500.5, -200, {}},
        {"one stack without origin", HalfMicronPixels(), 1, true, 0, 0, noOrigin},
        {"two stacks without origin", HalfMicronPixels(), 2, false, 0, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<ZygField> stacks;
        for (uint32_t id = 1; id <= c.stacks; ++id) {
            stacks.push_back(Stack(id, {Frame(FrameStore::TiffDirectory), Props(c.props)}));
        }
        const vordal::test::TempDir dir;
        vordal::test::WriteFile(dir / "slide.zyg", ShownStackContainer(stacks));
        OpenResult opened = OpenFile(dir / "slide.zyg");
        ASSERT_EQ(opened.error, 0);
        ASSERT_EQ(opened.doc->MultiDimImages().size(), c.stacks);
        // The stacks of a case carry the same fields, so the first one speaks for the others.
        CMultiDimImage& stack = *opened.doc->MultiDimImages().begin()->second;
        // Starts after the file is opened, so the counts below cover Coords() and not the opening.
        const vordal::test::LogCapture log;
        // Cleared so that the check below sees what Coords() itself sets: several stacks without
        // an origin give an empty result, not an error.
        errno = 0;
        CCoords& coords = stack.Coords();
        if (!c.made) {
            EXPECT_TRUE(coords.empty());
            EXPECT_EQ(errno, 0);
            continue;
        }
        ASSERT_EQ(coords.size(), 2u);
        EXPECT_DOUBLE_EQ(coords.at(X)->Value(), c.x);
        EXPECT_DOUBLE_EQ(coords.at(Y)->Value(), c.y);
        // An empty list asks nothing of the log; the case with a stored origin does not check for
        // silence.
        for (const std::wstring& line : c.logged) {
            EXPECT_EQ(log.Count(line), 1u) << std::string(line.begin(), line.end());
        }
    }
}

TEST(ZygStackCoords, FirstPointsShiftedByTheCrop)
{
    struct Case {
        const char* name;
        // In pixels, X before Y.
        std::vector<int32_t> shift;
        double firstX;
        double firstY;
    };
    // Origin (100, 50): only a grid starting before it (a negative crop)
    // moves the first point, back by that many pixels of 0.5.
    const Case cases[] = {
        {"crop -3, 7", {-3, 7}, 98.5, 50},
        {"crop 4, -6", {4, -6}, 100, 47},
        {"no crop", {0, 0}, 100, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TileStackSpec spec;
        spec.tileFields = {Int32s(2410, c.shift)};
        spec.props = HalfMicronPixels({Doubles(2018, {100, 50})});
        auto fixture = TileStack::Kuv(KuvTiles({{0, 0, 0, 0}, {0, 0, 1, 0}}), spec);
        CDimensions& dims = (*fixture)->Dimensions();
        // Crop -3 gives 100 - 3 * 0.5 = 98.5 and crop -6 gives 50 - 6 * 0.5 = 47; the positive
        // crops 4 and 7 leave 100 and 50 as they are.
        EXPECT_DOUBLE_EQ(dims.at(X)->FirstPoint(), c.firstX);
        EXPECT_DOUBLE_EQ(dims.at(Y)->FirstPoint(), c.firstY);
    }
}
