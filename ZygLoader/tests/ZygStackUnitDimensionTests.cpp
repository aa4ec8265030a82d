// The Z, T and L dimensions of a stack: starts and steps of the dimension
// channels against the coordinates of the frames, the frame count against
// the point counts, and the finished dimensions.
#include <cerrno>
#include <cmath>

#include "ZygStackSupport.h"
#include "tests/support/LogCapture.h"

using namespace vordal::zygtest;

namespace {

constexpr DimensionType::E X = DimensionType::DimensionType_X;
constexpr DimensionType::E Y = DimensionType::DimensionType_Y;
constexpr DimensionType::E Z = DimensionType::DimensionType_Z;
constexpr DimensionType::E T = DimensionType::DimensionType_T;
constexpr DimensionType::E L = DimensionType::DimensionType_L;

const std::wstring kReMarkZ = L"Warning! found a coordinate absolute value for Z even though this dimension was "
                              L"marked as evenly spaced! So now re-marking as being unevenly spaced...";
const std::wstring kFromFrames =
    L"Warnign! . If the step value is zero then we need to calculate the points by reading the framesBut it is one "
    L"because the number of point is may be 1 (number of point is present at tag number 2007";
const std::wstring kZeroZStep = L"Warning: Tag 'imgZStep' absent or has value '0' which is illogical for evenly "
                                L"spaced frames! Also imgZStart is present with value=10.000000!";
const std::wstring kKuvMissing = L"Warning : KUV File is  missing...";
const std::wstring kNotChannelProduct =
    L"Warnign! frameCount is not equal to  productOfNumOfPointsOfDimsExceptChannelDim";
const std::wstring kFirstPointDiffers = L"Warning:The input file has invalid data Or Optional fields may be present ";

ZygField ZDim(std::vector<ZygField> startAndStep) { return Dimension({DimChannel(1, {}, std::move(startAndStep))}); }
ZygField TDim(std::vector<ZygField> startAndStep) { return Dimension({DimChannel(2, {}, std::move(startAndStep))}); }
ZygField LDim(std::vector<ZygField> startAndStep) { return Dimension({DimChannel(3, {}, std::move(startAndStep))}); }
ZygField CDim() { return DimOfMeaning(4); }
ZygField ZStart(double v, std::u16string unit = u"10^-6m^1") { return ValueUnit(2012, v, std::move(unit)); }
ZygField ZStep(double v, std::u16string unit = u"10^-6m^1") { return ValueUnit(2013, v, std::move(unit)); }

enum class Store { Tiff, TileData };

// Frames of the given coordinate volumes each (an empty list: a properties
// volume without coordinates); the first one names the tile-data file when
// the stack keeps its pixels in one.
std::vector<ZygField> FramesWith(Store store, const std::vector<std::vector<ZygField>>& coords)
{
    std::vector<ZygField> frames;
    for (size_t i = 0; i < coords.size(); ++i) {
        const FrameStore where = store == Store::TileData && i == 0 ? FrameStore::TileFile : FrameStore::TiffDirectory;
        frames.push_back(Frame(where, static_cast<uint32_t>(i), {FrameProps(coords[i])}));
    }
    return frames;
}

std::vector<ZygField> PlainFrames(Store store, size_t n) { return FramesWith(store, std::vector<std::vector<ZygField>>(n)); }

template <typename Make>
std::vector<ZygField> CoordFrames(Store store, const std::vector<double>& values, Make make)
{
    std::vector<std::vector<ZygField>> coords;
    for (const double v : values) {
        coords.push_back({make(v)});
    }
    return FramesWith(store, coords);
}

std::vector<ZygField> ZFrames(Store store, const std::vector<double>& values)
{
    return CoordFrames(store, values, [](double v) { return ZCoord(v); });
}

std::vector<ZygField> Join(std::vector<ZygField> a, const std::vector<ZygField>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

struct Axis {
    DimensionType::E type;
    bool even;
    double first;
    double gap;
    uint32_t count;
    std::vector<double> points;  // uneven only
};

enum class Outcome { Built, Fails, Assertion };

struct Case {
    const char* name;
    std::vector<ZygField> dims;
    std::vector<uint32_t> counts;
    std::vector<ZygField> frames;
    Store store;
    Outcome outcome;
    int error;  // errno after the build
    std::vector<Axis> axes;
    std::vector<std::pair<std::wstring, size_t>> logged;
};

void Check(const Case& c)
{
    SCOPED_TRACE(c.name);
    std::vector<ZygField> children = Join(c.dims, c.frames);
    children.push_back(Props({}));
    if (!c.counts.empty()) {
        children.push_back(PointsPerDim(c.counts));
    }
    StackSet set(OneStack(children));
    if (c.store == Store::TileData) {
        vordal::test::WriteFile(MakeStackFolder(set.file, 1) / "frame_t_0.kuv", std::string(64, '\0'));
    }
    const vordal::test::LogCapture log;
    errno = 0;
    if (c.outcome == Outcome::Assertion) {
        EXPECT_THROW(BuiltDimensions{set[0]}, const char*);
        return;
    }
    BuiltDimensions dims(set[0]);
    EXPECT_EQ(errno, c.error);
    for (const auto& [line, times] : c.logged) {
        EXPECT_EQ(log.Count(line), times) << std::string(line.begin(), line.end());
    }
    if (c.outcome == Outcome::Fails) {
        EXPECT_FALSE(dims.built);
        EXPECT_TRUE(dims.map.empty());
        return;
    }
    ASSERT_TRUE(dims.built);
    EXPECT_EQ(dims.map.size(), 2 + c.axes.size());
    EXPECT_EQ(dims.map.count(X) + dims.map.count(Y), 2u);
    for (const Axis& axis : c.axes) {
        SCOPED_TRACE(DimensionTypeToString(axis.type));
        CDimension& dim = dims[axis.type];
        ASSERT_EQ(dim.HasEvenlySpacedPoints(), axis.even);
        EXPECT_EQ(dim.NumOfPoints(), axis.count);
        if (axis.even) {
            EXPECT_DOUBLE_EQ(dim.FirstPoint(), axis.first);
            EXPECT_DOUBLE_EQ(dim.GapBetweenPoints(), axis.gap);
        } else {
            EXPECT_EQ(dim.Points(), axis.points);
        }
    }
}

}  // namespace

TEST(ZygStackUnitDimensions, StartsStepsAndFrameCoordinates)
{
    const Store tiff = Store::Tiff;
    const Store tile = Store::TileData;
    const std::vector<Case> cases = {
        {"Z start and step", {ZDim({ZStart(10), ZStep(2)})}, {5}, PlainFrames(tiff, 5), tiff, Outcome::Built, 0,
         {{Z, true, 10, 2, 5, {}}}, {{kReMarkZ, 0}, {kFromFrames, 0}}},
        {"Z in millimetres", {ZDim({ZStart(1, u"10^-3m^1"), ZStep(0.5, u"10^-3m^1")})}, {3}, PlainFrames(tiff, 3),
         tiff, Outcome::Built, 0, {{Z, true, 1000, 500, 3, {}}}, {}},
        // The start is not used: one plane at 0.
        {"Z step 0, count 1", {ZDim({ZStart(10), ZStep(0)})}, {1}, PlainFrames(tiff, 1), tiff, Outcome::Built, 0,
         {{Z, false, 0, 0, 1, {0.0}}}, {{kZeroZStep, 1}, {kFromFrames, 2}}},
        // Every plane keeps a point: numbered from 1 as frames without
        // coordinates number them.
        {"Z step 0, count 4", {ZDim({ZStart(10), ZStep(0)})}, {4}, PlainFrames(tiff, 4), tiff, Outcome::Built, 0,
         {{Z, true, 1, 1, 4, {}}}, {{kZeroZStep, 1}, {kFromFrames, 1}}},
        {"no Z start, frames without Z", {ZDim({})}, {3}, PlainFrames(tiff, 3), tiff, Outcome::Built, 0,
         {{Z, true, 1, 1, 3, {}}}, {{kFromFrames, 1}}},
        {"Z start, step and coordinates", {ZDim({ZStart(0), ZStep(5)})}, {3}, ZFrames(tiff, {2, 4, 7}), tiff,
         Outcome::Built, 0, {{Z, false, 0, 0, 3, {2, 4, 7}}}, {{kReMarkZ, 1}, {kFirstPointDiffers, 1}}},
        {"Z coordinates turn even again", {ZDim({ZStart(0), ZStep(5)})}, {3}, ZFrames(tiff, {0, 5, 10}), tiff,
         Outcome::Built, 0, {{Z, true, 0, 5, 3, {}}}, {{kReMarkZ, 1}, {kFirstPointDiffers, 0}}},
        {"Z duplicate skipped", {ZDim({})}, {3}, ZFrames(tile, {0, 5, 5, 10}), tile, Outcome::Built, 0,
         {{Z, true, 0, 5, 3, {}}}, {{kNotChannelProduct, 1}}},
        {"Z fewer coordinates, uneven", {ZDim({})}, {5}, ZFrames(tile, {0, 5, 12}), tile, Outcome::Built, 0,
         {{Z, false, 0, 0, 3, {0, 5, 12}}}, {}},
        {"Z fewer coordinates, even", {ZDim({})}, {5}, ZFrames(tile, {0, 5, 10}), tile, Outcome::Built, 0,
         {{Z, true, 0, 5, 5, {}}}, {}},
        {"Z against the order", {ZDim({})}, {4}, ZFrames(tiff, {0, 5, 10, 7}), tiff, Outcome::Assertion, 0, {}, {}},
        {"Z descending", {ZDim({})}, {4}, ZFrames(tiff, {9, 6, 3, 0}), tiff, Outcome::Built, 0,
         {{Z, true, 9, -3, 4, {}}}, {}},
        {"more Z coordinates than points", {ZDim({})}, {2}, ZFrames(tile, {0, 5, 10}), tile, Outcome::Assertion, 0,
         {}, {}},
        {"T increment only", {TDim({ValueUnit(2016, 40, u"10^-3s^1")})}, {2}, PlainFrames(tiff, 2), tiff,
         Outcome::Built, 0, {{T, true, 0, 0.04, 2, {}}}, {}},
        {"T in milliseconds", {TDim({ValueUnit(2100, 40, u"10^-3s^1"), ValueUnit(2016, 20, u"10^-3s^1")})}, {3},
         PlainFrames(tiff, 3), tiff, Outcome::Built, 0, {{T, true, 0.04, 0.02, 3, {}}}, {}},
        // Z varies faster: T from frames 0, 3, 6 and 9.
        {"T step 0 sampled by the stride",
         {ZDim({}), TDim({ValueUnit(2100, 0, u"10^0s^1"), ValueUnit(2016, 0, u"10^0s^1")})}, {3, 4},
         FramesWith(tiff, {{ZCoord(0), TCoord(0)}, {ZCoord(1), TCoord(1)}, {ZCoord(2), TCoord(2)},
                           {ZCoord(0), TCoord(3)}, {ZCoord(1), TCoord(4)}, {ZCoord(2), TCoord(5)},
                           {ZCoord(0), TCoord(7)}, {ZCoord(1), TCoord(8)}, {ZCoord(2), TCoord(9)},
                           {ZCoord(0), TCoord(12)}, {ZCoord(1), TCoord(13)}, {ZCoord(2), TCoord(14)}}),
         tiff, Outcome::Built, 0, {{Z, true, 0, 1, 3, {}}, {T, false, 0, 0, 4, {0, 3, 7, 12}}}, {}},
        // Without C the frames match T alone: every frame gives T.
        {"C, T on a tile-data stack", {CDim(), TDim({ValueUnit(2100, 0, u"10^0s^1")})}, {3, 4},
         CoordFrames(tile, {0, 2, 3, 7}, [](double v) { return TCoord(v); }), tile, Outcome::Built, 0,
         {{T, false, 0, 0, 4, {0, 2, 3, 7}}}, {{kNotChannelProduct, 0}}},
        {"L start without increment", {LDim({ValueUnit(2039, 500, u"10^-9m^1")})}, {2}, PlainFrames(tiff, 2), tiff,
         Outcome::Fails, 0, {}, {}},
        {"L from frames", {LDim({ValueUnit(2039, 500, u"10^-9m^1")})}, {2},
         CoordFrames(tiff, {0.488, 0.561}, [](double v) { return LCoord(v, u"10^-6m^1"); }), tiff, Outcome::Built,
         0, {{L, true, 488, 73, 2, {}}}, {}},
        {"TIFF stack, Z 2, C 3, 2 frames", {ZDim({}), CDim()}, {2, 3}, PlainFrames(tiff, 2), tiff, Outcome::Fails, 0,
         {}, {{kKuvMissing, 1}}},
        {"tile-data stack, Z 2, C 3, 2 frames", {ZDim({}), CDim()}, {2, 3}, PlainFrames(tile, 2), tile,
         Outcome::Built, 0, {{Z, true, 1, 1, 2, {}}}, {{kKuvMissing, 0}, {kNotChannelProduct, 0}}},
        {"tile-data stack, Z 2, C 3, 3 frames", {ZDim({}), CDim()}, {2, 3}, PlainFrames(tile, 3), tile,
         Outcome::Built, 0, {{Z, true, 1, 1, 2, {}}}, {{kNotChannelProduct, 1}}},
        {"no Z, T, L or C, one frame", {}, {1}, PlainFrames(tiff, 1), tiff, Outcome::Built, 0, {}, {}},
        {"no Z, T, L or C, two frames", {}, {1}, PlainFrames(tiff, 2), tiff, Outcome::Fails, 0, {},
         {{kKuvMissing, 1}}},
        // A dimension of no points before T leaves no frame to take T from.
        {"zero count before T", {ZDim({}), TDim({})}, {0, 2}, PlainFrames(tile, 2), tile, Outcome::Fails, ENOEXEC,
         {}, {{kNotChannelProduct, 1}}},
        {"Z in two nodes", {ZDim({ZStart(1), ZStep(1)}), ZDim({ZStart(7), ZStep(3)})}, {2, 3}, PlainFrames(tiff, 6),
         tiff, Outcome::Assertion, 0, {}, {}},
        {"frame Z without value", {ZDim({})}, {1}, FramesWith(tiff, {{ValueUnit(2014, std::nullopt, u"10^-6m^1")}}),
         tiff, Outcome::Assertion, 0, {}, {}},
        {"frame Z without unit", {ZDim({})}, {1}, FramesWith(tiff, {{ValueUnit(2014, 5, std::nullopt)}}), tiff,
         Outcome::Assertion, 0, {}, {}},
        {"frame Z unit as a name", {ZDim({})}, {1}, FramesWith(tiff, {{ZCoord(5, u"um")}}), tiff, Outcome::Assertion,
         0, {}, {}},
        {"frame Z unit not ending inside", {ZDim({})}, {1},
         FramesWith(tiff, {{Nested(2014, RootOf({Double(0x10000002, 5), Int32s(0x10000000, {'1', '0', '^'})}))}}),
         tiff, Outcome::Assertion, 0, {}, {}},
    };
    for (const Case& c : cases) {
        Check(c);
    }
}

// Products that wrap in 32 bits onto the frame count must not match it:
// 641 x 6700417 = 2^32 + 1 against one frame, and 65536 x 65537 = 2^32 +
// 65536 against 65536 frames.
TEST(ZygStackUnitDimensions, ProductsDoNotWrap)
{
    Check({"641 x 6700417, one frame", {ZDim({}), CDim()}, {641, 6700417}, PlainFrames(Store::Tiff, 1), Store::Tiff,
           Outcome::Fails, 0, {}, {{kKuvMissing, 1}}});
    const std::vector<ZygField> bareFrames(65536, Frame(FrameStore::TiffDirectory));
    Check({"65536 x 65537, 65536 frames", {ZDim({}), CDim()}, {65536, 65537}, bareFrames, Store::Tiff,
           Outcome::Fails, 0, {}, {{kKuvMissing, 1}}});
}

TEST(ZygStackUnitDimensions, NamesAndUnits)
{
    std::vector<ZygField> children = {ZDim({ZStart(0), ZStep(1)}), TDim({ValueUnit(2016, 1, u"10^0s^1")}),
                                      LDim({ValueUnit(2039, 400, u"10^-9m^1"), ValueUnit(2040, 10, u"10^-9m^1")}),
                                      PointsPerDim({2, 2, 2}), Props({})};
    StackSet set(OneStack(Join(children, PlainFrames(Store::Tiff, 8))));
    BuiltDimensions dims(set[0]);
    ASSERT_TRUE(dims.built);
    const struct {
        DimensionType::E type;
        const wchar_t* name;
        const wchar_t* units;
    } expected[] = {
        {Z, L"Z Dimension (Height from base of slide)", L"10^-6m^1"},
        {T, L"Time Dimension", L"10^-3s^1"},
        {L, L"Lambda (Wavelength) Dimension", L"10^-9m^1"},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(DimensionTypeToString(e.type));
        EXPECT_STREQ(dims[e.type].Name(), e.name);
        EXPECT_STREQ(dims[e.type].NativeUnits(), e.units);
        EXPECT_STREQ(dims[e.type].Units(), e.units);
        EXPECT_FALSE(dims[e.type].IsEachPointAPixel());
    }
}
