#pragma once
// Stacks whose dimension builds the tests check and the model fuzzer's
// seeds start from: each case is a container of one or more stacks with
// what the build of the first stack's dimensions must give.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "CommonImageAccess/Dimension/DimensionType.h"
#include "ZygStackBuilder.h"

namespace vordal::zygtest {

// Where the first stack keeps its pixels: TIFF directories of the
// container, or a tile-data file (frame_t_0.kuv) in its stack folder.
enum class Store { Tiff, TileData };
enum class Outcome { Built, Fails, Assertion };

// A log line and how often the build must write it.
using LoggedLine = std::pair<std::wstring, size_t>;

// One Z, T or L dimension as the build must leave it.
struct Axis {
    DimensionType::E type;
    bool even;
    double first;
    double gap;
    uint32_t count;
    std::vector<double> points;  // uneven only
};

// Z, T and L from dimension channels, point counts and frames.
struct UnitDimensionCase {
    const char* name;
    std::vector<ZygField> dims;
    std::vector<uint32_t> counts;
    std::vector<ZygField> frames;
    Store store;
    Outcome outcome;
    int error;  // errno after the build
    std::vector<Axis> axes;
    std::vector<LoggedLine> logged;
};
const std::vector<UnitDimensionCase>& UnitDimensionCases();
// The container of a case: its stack with an empty properties volume.
Bytes ContainerOf(const UnitDimensionCase& c);

// X and Y pixel sizes (NaN: the gap fails).
struct PixelSizeCase {
    const char* name;
    std::vector<ZygField> props;
    size_t stacks;  // shown stacks, all alike
    Outcome outcome;
    double x;
    double y;
    std::vector<std::wstring> logged;
};
const std::vector<PixelSizeCase>& PixelSizeCases();
Bytes ContainerOf(const PixelSizeCase& c);

// Width and height from the first frame's boundary.
struct BoundaryCase {
    const char* name;
    Store store;
    std::vector<ZygField> pixelFrame;
    std::vector<ZygField> tileField;
    bool assertion;
    uint32_t width;
    uint32_t height;
};
const std::vector<BoundaryCase>& BoundaryCases();
Bytes ContainerOf(const BoundaryCase& c);

// Dimension channels: Z, T or L with the given start and step volumes; C.
ZygField ZDim(std::vector<ZygField> startAndStep);
ZygField TDim(std::vector<ZygField> startAndStep);
ZygField LDim(std::vector<ZygField> startAndStep);
ZygField CDim();
// Z start and step volumes.
ZygField ZStart(double v, std::u16string unit = u"10^-6m^1");
ZygField ZStep(double v, std::u16string unit = u"10^-6m^1");
// Frames of the given coordinate volumes each (an empty list: a properties
// volume without coordinates); the first one names the tile-data file when
// the stack keeps its pixels in one.
std::vector<ZygField> FramesWith(Store store, const std::vector<std::vector<ZygField>>& coords);
std::vector<ZygField> PlainFrames(Store store, size_t n);
std::vector<ZygField> Join(std::vector<ZygField> a, const std::vector<ZygField>& b);

inline const std::wstring kKuvMissing = L"Warning : KUV File is  missing...";

// The bytes of the tile-data file the TileData cases need.
Bytes TileDataFileBytes();

// A wide text of the tree that does not end inside its field: 32-bit
// elements without a NUL.
ZygField UnterminatedText(uint32_t tag, const std::u16string& text);

}  // namespace vordal::zygtest
