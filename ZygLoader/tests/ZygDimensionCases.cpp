/*
 * Supplies tables of test input for the build of a stack's dimensions, each row pairing the fields
 * of a container with the result the build must give. A row holds loose parts; the ContainerOf
 * overload for its type puts them into stacks and returns the bytes. Coordinate frames and plain
 * frames both come from FramesWith, so frame numbering and the choice of pixel store are decided
 * in one place. Each table is a function-local static, built on the first call and then shared by
 * reference.
 */
#include "ZygDimensionCases.h"

#include <cmath>

namespace vordal::zygtest {

namespace {

constexpr DimensionType::E Z = DimensionType::DimensionType_Z;
constexpr DimensionType::E T = DimensionType::DimensionType_T;
constexpr DimensionType::E L = DimensionType::DimensionType_L;

// These texts are lines the build is expected to log, so their odd spelling, missing spaces and
// punctuation belong to the expectation. Correcting one here changes what the cases ask for.
const std::wstring kReMarkZ = L"Warning! found a coordinate absolute value for Z even though this dimension was "
                              L"marked as evenly spaced! So now re-marking as being unevenly spaced...";
const std::wstring kFromFrames =
    L"Warnign! . If the step value is zero then we need to calculate the points by reading the framesBut it is one "
    L"because the number of point is may be 1 (number of point is present at tag number 2007";
// The value in the text comes from ZStart(10) in the two rows with step 0; a different start there
// needs a different text here.
const std::wstring kZeroZStep = L"Warning: Tag 'imgZStep' absent or has value '0' which is illogical for evenly "
                                L"spaced frames! Also imgZStart is present with value=10.000000!";
// Expected once where the frame count differs from the product of the point counts with C left
// out. Z 2 and C 3 give a product of 2: two frames must not log it, three frames must. The
// duplicate Z row has 4 frames for 3 points and logs it too.
const std::wstring kNotChannelProduct =
    L"Warnign! frameCount is not equal to  productOfNumOfPointsOfDimsExceptChannelDim";
// The trailing space is part of the text. With a stored start of 0, coordinates from 2 on log this
// line once, while coordinates from 0 on must not log it.
const std::wstring kFirstPointDiffers = L"Warning:The input file has invalid data Or Optional fields may be present ";

}  // namespace

// The first argument of DimChannel tells the dimensions apart: 1, 2 and 3 here, and 4 for C. An
// empty list gives a dimension that stores neither start nor step, which leaves the frames as the
// source of its points.
ZygField ZDim(std::vector<ZygField> startAndStep) { return Dimension({DimChannel(1, {}, std::move(startAndStep))}); }
ZygField TDim(std::vector<ZygField> startAndStep) { return Dimension({DimChannel(2, {}, std::move(startAndStep))}); }
ZygField LDim(std::vector<ZygField> startAndStep) { return Dimension({DimChannel(3, {}, std::move(startAndStep))}); }
ZygField CDim() { return DimOfMeaning(4); }
// The unit is a power-of-ten text, and the expected Z values are in micrometres: a start of 1 with
// 10^-3m^1 must come out as 1000.
ZygField ZStart(double v, std::u16string unit) { return ValueUnit(2012, v, std::move(unit)); }
ZygField ZStep(double v, std::u16string unit) { return ValueUnit(2013, v, std::move(unit)); }

// Makes one frame per entry of coords, numbered by its position from 0. An empty entry still makes
// a frame, so the size of the outer list sets the frame count.
std::vector<ZygField> FramesWith(Store store, const std::vector<std::vector<ZygField>>& coords)
{
    std::vector<ZygField> frames;
    for (size_t i = 0; i < coords.size(); ++i) {
        // Both tests together form the condition, since the conditional operator binds more
        // loosely than &&. In a tile-data stack just frame 0 names the file; the frames after it
        // are written as TIFF-directory frames.
        const FrameStore where = store == Store::TileData && i == 0 ? FrameStore::TileFile : FrameStore::TiffDirectory;
        frames.push_back(Frame(where, static_cast<uint32_t>(i), {FrameProps(coords[i])}));
    }
    return frames;
}

// The vector constructor makes n empty lists, hence n frames without coordinates; n = 0 gives no
// frames.
std::vector<ZygField> PlainFrames(Store store, size_t n) { return FramesWith(store, std::vector<std::vector<ZygField>>(n)); }

// Takes a by value and appends to that copy, so the case tables passed in stay unchanged. The
// fields of a come first.
std::vector<ZygField> Join(std::vector<ZygField> a, const std::vector<ZygField>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

namespace {

// Gives each frame a single coordinate volume. The callable picks the kind and unit of the
// coordinate, so T and L rows share this with Z; the values keep their order, duplicates included.
template <typename Make>
std::vector<ZygField> CoordFrames(Store store, const std::vector<double>& values, Make make)
{
    std::vector<std::vector<ZygField>> coords;
    for (const double v : values) {
        coords.push_back({make(v)});
    }
    return FramesWith(store, coords);
}

// ZCoord is wrapped in a lambda so that its default unit applies; a plain function pointer would
// lose the default argument.
std::vector<ZygField> ZFrames(Store store, const std::vector<double>& values)
{
    return CoordFrames(store, values, [](double v) { return ZCoord(v); });
}

}  // namespace

// Counts pair with dims by position: {3, 4} for Z then T means 3 planes and 4 times. Expected axes
// are in micrometres for Z, seconds for T and nanometres for L, so a T start of 40 in 10^-3s^1
// becomes 0.04, and L coordinates 0.488 and 0.561 in 10^-6m^1 become a start of 488 and a gap of
// 73. Rows that do not end as Built leave the axes empty.
const std::vector<UnitDimensionCase>& UnitDimensionCases()
{
    // The store changes the expected outcome for the same fields: two frames for Z 2 and C 3 fail
    // in a TIFF stack, with the missing-file line logged, but build in a tile-data stack.
    const Store tiff = Store::Tiff;
    const Store tile = Store::TileData;
    // With fewer coordinates than the stored count, the spacing decides the result. Of 5 points,
    // 0, 5, 10 is even and keeps the count of 5, while 0, 5, 12 is uneven and leaves just the 3
    // points read. More coordinates than points is an assertion. A repeated coordinate is dropped
    // first, so 0, 5, 5, 10 fits a count of 3. A descending series is accepted with a negative
    // gap: 9, 6, 3, 0 gives first 9 and gap -3.
    static const std::vector<UnitDimensionCase> cases = {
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
    return cases;
}

// Builds one stack with ID 1: dimensions first, then frames, the properties and the point counts.
Bytes ContainerOf(const UnitDimensionCase& c)
{
    std::vector<ZygField> children = Join(c.dims, c.frames);
    children.push_back(Props({}));
    // An empty list leaves the points field out altogether instead of writing one with no
    // elements.
    if (!c.counts.empty()) {
        children.push_back(PointsPerDim(c.counts));
    }
    return StackContainer({Stack(1, children)});
}

// Field 2019 holds the X and Y scale, 2020 the unit and 2064 a separate unit for Y. Without 2064,
// Y takes the unit of X: 0.25 and 0.5 in 10^-3m^1 give 250 and 500 micrometres. This is also why
// an X unit that cannot be read fails both sizes, while a bad Y unit leaves X at 0.25.
const std::vector<PixelSizeCase>& PixelSizeCases()
{
    // Marks a size that must fail. NaN compares unequal to itself, so a check against it needs
    // isnan and not an equality test.
    const auto nan = std::nan("");
    const std::u16string um = u"10^-6m^1";
    static const std::vector<PixelSizeCase> cases = {
        {"micrometres", {Doubles(2019, {0.25, 0.5}), Text(2020, um)}, 1, Outcome::Built, 0.25, 0.5, {}},
        {"millimetres", {Doubles(2019, {0.25, 0.5}), Text(2020, u"10^-3m^1")}, 1, Outcome::Built, 250, 500, {}},
        {"Y in its own unit", {Doubles(2019, {0.25, 0.5}), Text(2020, um), Text(2064, u"10^-3m^1")}, 1, Outcome::Built,
         0.25, 500, {}},
        {"no scale, one stack", {Text(2020, um)}, 1, Outcome::Built, 1, 1,
         {L"Missing mandatory tag 2001\\2005\\2019!!!",
          L"This is acceptable if there is just one multi-dim image: the pixel size is taken as 1."}},
        {"no scale, two stacks", {Text(2020, um)}, 2, Outcome::Fails, nan, nan,
         {L"Missing mandatory tag 2001\\2005\\2019!!!"}},
        {"pixels of one", {Doubles(2019, {1, 1}), Text(2020, u"10^0pixel^1")}, 1, Outcome::Built, 1, 1, {}},
        {"pixels of two", {Doubles(2019, {2, 2}), Text(2020, u"10^0pixel^1")}, 1, Outcome::Assertion, 0, 0, {}},
        // Whole metres are no length here: only a size of one passes.
        {"whole metres", {Doubles(2019, {0.5, 0.5}), Text(2020, u"10^0m^1")}, 1, Outcome::Assertion, 0, 0, {}},
        {"three scale values", {Doubles(2019, {1, 1, 1}), Text(2020, um)}, 1, Outcome::Assertion, 0, 0, {}},
        {"no unit", {Doubles(2019, {0.25, 0.5})}, 1, Outcome::Fails, nan, nan,
         {L"WARNING: Could not find units for dim 'X'!", L"WARNING: Could not find units for dim 'Y'!"}},
        {"Y unit not ending inside", {Doubles(2019, {0.25, 0.5}), Text(2020, um), UnterminatedText(2064, um)}, 1,
         Outcome::Fails, 0.25, nan, {L"unexpected: string length longer than array size!"}},
        {"X unit not ending inside", {Doubles(2019, {0.25, 0.5}), UnterminatedText(2020, um)}, 1, Outcome::Fails, nan,
         nan, {L"unexpected: string length longer than array size!"}},
    };
    return cases;
}

Bytes ContainerOf(const PixelSizeCase& c)
{
    std::vector<ZygField> stacks;
    // IDs run from 1 up to the requested count, and each stack gets the same properties. The count
    // matters when the scale is missing: a single stack falls back to a pixel size of 1, two
    // stacks fail.
    for (uint32_t id = 1; id <= c.stacks; ++id) {
        stacks.push_back(Stack(id, {Frame(FrameStore::TiffDirectory), Props(c.props)}));
    }
    return ShownStackContainer(stacks);
}

// A boundary is x, y, width and height; it must have all four values, start at 0, 0 and have no
// negative width. Rows that expect an assertion carry 0 for width and height as fillers. In a
// tile-data stack the boundary comes from the tile field: 640 x 480 wins over 2048 x 1536 in the
// pixel frame, and without it the pixel frame's boundary is no substitute.
const std::vector<BoundaryCase>& BoundaryCases()
{
    static const std::vector<BoundaryCase> cases = {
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
    return cases;
}

Bytes ContainerOf(const BoundaryCase& c)
{
    std::vector<ZygField> extra;
    // The pixel-frame volume is left out when the row gives no fields for it; the row without a
    // boundary depends on this.
    if (!c.pixelFrame.empty()) {
        extra.push_back(PixelFrameProps(c.pixelFrame));
    }
    const FrameStore store = c.store == Store::Tiff ? FrameStore::TiffDirectory : FrameStore::TileFile;
    // The tile field goes to Frame for both stores; the TIFF rows pass an empty list.
    return StackContainer({Stack(1, {Frame(store, 0, extra, c.tileField), Props({})})});
}

// 64 zero bytes are enough for these tables, as no row expects anything of pixel content.
Bytes TileDataFileBytes() { return Bytes(64, '\0'); }

// Widens each UTF-16 unit to one 32-bit element. The range from begin to end excludes the string's
// terminator, so "10^-6m^1" becomes exactly 8 elements with no zero after them.
ZygField UnterminatedText(uint32_t tag, const std::u16string& text)
{
    return Int32s(tag, std::vector<int32_t>(text.begin(), text.end()));
}

}  // namespace vordal::zygtest
