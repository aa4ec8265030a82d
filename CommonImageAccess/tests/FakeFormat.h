#pragma once
// A format that exists only in the tests: a document whose images, their
// dimensions, channels and pyramid levels come from a per-test table. It
// counts how often each initialiser runs, so tests see what is cached.
#include <cerrno>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "CommonImageAccess/Dimension/Dimension.h"
#include "CommonImageAccess/Dimension/PixelDimension.h"
#include "CommonImageAccess/Document/ImgDoc.h"
#include "CommonImageAccess/Image/MultiDimImage.h"
#include "CommonImageAccess/Pixel/PixelFormat.h"
#include "CommonImageAccess/Pixel/PixelFrameFormat.h"
#include "CommonImageAccess/Pyramid/DeepZoomPyramidLevel.h"

namespace fakefmt {

constexpr uint32_t kUnknown = 0xFFFFFFFF;
constexpr auto X = DimensionType::DimensionType_X;
constexpr auto Y = DimensionType::DimensionType_Y;
constexpr auto Z = DimensionType::DimensionType_Z;
constexpr auto T = DimensionType::DimensionType_T;
constexpr auto L = DimensionType::DimensionType_L;
constexpr auto C = DimensionType::DimensionType_C;
constexpr auto P = DimensionType::DimensionType_P;

// How often each initialiser ran, by name ("Points_init", ...).
using CallCounts = std::map<std::string, int>;

// One dimension with units. Evenly spaced when `evenly` is set (first point,
// gap and count from the table), otherwise the explicit `points`.
struct DimensionSpec {
    DimensionType::E type = DimensionType::DimensionType_Z;
    bool evenly = false;
    double first = 0;
    double gap = 1;
    uint32_t count = 0;
    std::vector<double> points;
    std::optional<std::wstring> nativeUnits;
    bool isPixel = false;
    // Built as a CPixelDimension: evenly spaced, count and gap from the
    // table, first point from the image's position and crop.
    bool pixelDimension = false;
    // Initialisers that fail (with ENODATA) while listed.
    std::vector<std::string> failing;
};

// A dimension along a pixel axis: points as listed, unit "PIXEL".
DimensionSpec PixelAxis(DimensionType::E type, uint32_t count);
// Evenly spaced Z, T or L in the given native unit.
DimensionSpec EvenAxis(DimensionType::E type, double first, double gap, uint32_t count, std::wstring units);
// A pixel dimension of `count` pixels of `gap` each; no unit when null.
DimensionSpec PixelDim(DimensionType::E type, uint32_t count, double gap, std::optional<std::wstring> units);
// An explicit list in the given native unit.
DimensionSpec ListAxis(DimensionType::E type, std::vector<double> points, std::wstring units = L"10^-6m^1");

// Every channel of an image: its storage and pixel layout. All-ones values
// are not known (their init fails with ENODATA).
struct ChannelSpec {
    PixelFrameCompressionType::E compression = PixelFrameCompressionType::None;
    uint32_t bits = 8;
    uint32_t components = 1;
    uint32_t colorSpace = ColorSpaceType::GrayScale;
    uint32_t maxUsedBits = 8;
    std::vector<CColor> lookupTable;
    bool pixelFormatFails = false;
};

struct ImageSpec {
    std::vector<DimensionSpec> dimensions;
    uint32_t channels = 0;
    ChannelSpec channel;
    // Pyramid levels; false entries are levels the file lacks (null).
    std::vector<bool> levels;
    bool dimensionsFail = false;
    // The image's coordinates, by value; its size in pixels (NaN: not
    // known); the level-0 crops (kUnknownCrop: not known).
    std::map<DimensionType::E, double> position;
    double pixelWidth = 100;
    double pixelHeight = 100;
    int32_t leftCrop = 0;
    int32_t topCrop = 0;
};

// A default image: X and Y of 100 pixels, one channel, one level.
ImageSpec PlainImage();

class FakeDimension : public CDimension {
public:
    FakeDimension(const DimensionSpec& spec, CMultiDimImage& parent, CallCounts& calls);
    ~FakeDimension() override;
    const wchar_t* Name() override { return L"fake dimension"; }
    const wchar_t* NativeUnits() override;

    DimensionSpec spec;
    static int alive;

protected:
    bool HasEvenlySpacedPoints_init(bool& out) override;
    bool FirstPoint_init(double& out) override;
    bool NumOfPoints_init(uint32_t& out) override;
    bool GapBetweenPoints_init(double& out) override;
    bool Points_init(std::vector<double>& out) override;
    bool IsEachPointAPixel_init(bool& out) override;

private:
    // Counts the call; false (errno ENODATA) when the table lists it as failing.
    bool Enter(const char* name);
    CallCounts& calls_;
};

class FakePixelDimension : public CPixelDimension {
public:
    FakePixelDimension(const DimensionSpec& spec, CMultiDimImage& parent, CallCounts& calls);
    ~FakePixelDimension() override;
    const wchar_t* NativeUnits() override;

    DimensionSpec spec;

protected:
    bool HasEvenlySpacedPoints_init(bool& out) override;
    bool NumOfPoints_init(uint32_t& out) override;
    bool GapBetweenPoints_init(double& out) override;
    bool Points_init(std::vector<double>& out) override;

private:
    CallCounts& calls_;
};

class FakeChannel : public CChannel {
public:
    FakeChannel(uint32_t id, CMultiDimImage& parent, const ChannelSpec& spec, CallCounts& calls);
    uint32_t id;
    ChannelSpec spec;

protected:
    bool ID_init(uint32_t& out) override;
    bool Name_init(const wchar_t*& out) override;
    bool PixelFormat_init(CPixelFormat*& out) override;
    bool CompressionType_init(PixelFrameCompressionType::E& out) override;
    bool CompressionQuality_init(uint32_t& out) override;

private:
    std::wstring name_;
    CallCounts& calls_;
};

class FakePixelFormat : public CPixelFormat {
public:
    FakePixelFormat(FakeChannel& parent, CallCounts& calls) : CPixelFormat(parent), spec(parent.spec), calls_(calls) {}
    // Changes seen by inits that run later.
    ChannelSpec& spec;

protected:
    bool MaxNumOfUsedBits_init(uint32_t& out) override { return Answer("MaxNumOfUsedBits_init", spec.maxUsedBits, out); }
    bool ColorSpace_init(ColorSpaceType::E& out) override;
    bool ColorLookupTable_init(std::vector<CColor>& out) override;
    bool NumOfBitsPerPixelComponent_init(uint32_t& out) override
    {
        return Answer("NumOfBitsPerPixelComponent_init", spec.bits, out);
    }
    bool NumOfPixelComponents_init(uint32_t& out) override
    {
        return Answer("NumOfPixelComponents_init", spec.components, out);
    }
    bool ComponentFormat_init(PixelComponentFormat::E& out) override;

private:
    bool Answer(const char* name, uint32_t value, uint32_t& out);
    CallCounts& calls_;
};

class FakeLevel : public CDeepZoomPyramidLevel {
public:
    FakeLevel() { ++alive; }
    ~FakeLevel() override { --alive; }
    static int alive;
};

class FakeImage : public CMultiDimImage {
public:
    FakeImage(uint32_t id, CImgDoc& doc, ImageSpec spec);
    ImageSpec spec;
    CallCounts calls;

protected:
    bool Coords_init(CCoords& coords) override;
    bool PixelOrRealWorldWidth_init(double& out) override;
    bool PixelOrRealWorldHeight_init(double& out) override;
    bool LeftCroppingOfLevel0TileMatrixInPixels_init(int32_t& out) override;
    bool TopCroppingOfLevel0TileMatrixInPixels_init(int32_t& out) override;
    bool DimensionHavingUnits_init(CDimensions& dimensions) override;
    bool DeepZoomPyramidLevels_init(std::vector<CDeepZoomPyramidLevel*>& levels) override;
    bool Channels_init(CChannels& channels) override;
};

class FakeDoc : public CImgDoc {
public:
    explicit FakeDoc(std::vector<ImageSpec> images) : specs(std::move(images)) {}
    // The image with this ID (IDs are 0, 1, ... in table order).
    FakeImage& Image(uint32_t id);
    std::vector<ImageSpec> specs;
    CallCounts calls;

protected:
    bool MultiDimImages_init(CMultiDimImages& images) override;
};

}  // namespace fakefmt
