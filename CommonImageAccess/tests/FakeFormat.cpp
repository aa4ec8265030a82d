#include "FakeFormat.h"

#include <algorithm>
#include <cmath>

#include "CommonUtil/PluginOnly/Containers.h"

namespace fakefmt {

int FakeDimension::alive = 0;
int FakeLevel::alive = 0;

namespace {

// Counts the call; false (errno ENODATA) when the table lists it as failing.
bool EnterInit(const DimensionSpec& spec, CallCounts& calls, const char* name)
{
    ++calls[name];
    if (std::find(spec.failing.begin(), spec.failing.end(), name) != spec.failing.end()) {
        errno = ENODATA;
        return false;
    }
    return true;
}

const wchar_t* TableUnits(const DimensionSpec& spec, CallCounts& calls)
{
    ++calls["NativeUnits"];
    return spec.nativeUnits ? spec.nativeUnits->c_str() : nullptr;
}

// A size or crop of the table; the not-known value fails with ENODATA.
template <typename T>
bool Known(T value, T& out, bool known)
{
    if (!known) {
        errno = ENODATA;
        return false;
    }
    out = value;
    return true;
}

}  // namespace

DimensionSpec PixelAxis(DimensionType::E type, uint32_t count)
{
    DimensionSpec spec;
    spec.type = type;
    spec.evenly = true;
    spec.count = count;
    spec.nativeUnits = L"PIXEL";
    spec.isPixel = true;
    return spec;
}

DimensionSpec EvenAxis(DimensionType::E type, double first, double gap, uint32_t count, std::wstring units)
{
    DimensionSpec spec;
    spec.type = type;
    spec.evenly = true;
    spec.first = first;
    spec.gap = gap;
    spec.count = count;
    spec.nativeUnits = std::move(units);
    return spec;
}

DimensionSpec PixelDim(DimensionType::E type, uint32_t count, double gap, std::optional<std::wstring> units)
{
    DimensionSpec spec;
    spec.type = type;
    spec.evenly = true;
    spec.count = count;
    spec.gap = gap;
    spec.nativeUnits = std::move(units);
    spec.isPixel = true;
    spec.pixelDimension = true;
    return spec;
}

DimensionSpec ListAxis(DimensionType::E type, std::vector<double> points, std::wstring units)
{
    DimensionSpec spec;
    spec.type = type;
    spec.points = std::move(points);
    spec.count = static_cast<uint32_t>(spec.points.size());
    spec.nativeUnits = std::move(units);
    return spec;
}

ImageSpec PlainImage()
{
    ImageSpec spec;
    spec.dimensions = {PixelAxis(DimensionType::DimensionType_X, 100), PixelAxis(DimensionType::DimensionType_Y, 100)};
    spec.channels = 1;
    spec.levels = {true};
    return spec;
}

FakeDimension::FakeDimension(const DimensionSpec& s, CMultiDimImage& parent, CallCounts& calls)
    : CDimension(s.type, parent), spec(s), calls_(calls)
{
    ++alive;
}

FakeDimension::~FakeDimension() { --alive; }

bool FakeDimension::Enter(const char* name) { return EnterInit(spec, calls_, name); }

const wchar_t* FakeDimension::NativeUnits() { return TableUnits(spec, calls_); }

bool FakeDimension::HasEvenlySpacedPoints_init(bool& out)
{
    if (!Enter("HasEvenlySpacedPoints_init")) {
        return false;
    }
    out = spec.evenly;
    return true;
}

bool FakeDimension::FirstPoint_init(double& out)
{
    if (!Enter("FirstPoint_init")) {
        return false;
    }
    out = spec.points.empty() ? spec.first : spec.points.front();
    return true;
}

bool FakeDimension::NumOfPoints_init(uint32_t& out)
{
    if (!Enter("NumOfPoints_init")) {
        return false;
    }
    out = spec.count;
    return true;
}

bool FakeDimension::GapBetweenPoints_init(double& out)
{
    if (!Enter("GapBetweenPoints_init")) {
        return false;
    }
    out = spec.gap;
    return true;
}

bool FakeDimension::Points_init(std::vector<double>& out)
{
    if (!Enter("Points_init") || spec.points.empty()) {
        return false;
    }
    out = spec.points;
    return true;
}

bool FakeDimension::IsEachPointAPixel_init(bool& out)
{
    if (!Enter("IsEachPointAPixel_init")) {
        return false;
    }
    out = spec.isPixel;
    return true;
}

FakePixelDimension::FakePixelDimension(const DimensionSpec& s, CMultiDimImage& parent, CallCounts& calls)
    : CPixelDimension(s.type, parent), spec(s), calls_(calls)
{
    ++FakeDimension::alive;
}

FakePixelDimension::~FakePixelDimension() { --FakeDimension::alive; }

const wchar_t* FakePixelDimension::NativeUnits() { return TableUnits(spec, calls_); }

bool FakePixelDimension::HasEvenlySpacedPoints_init(bool& out)
{
    out = true;
    return EnterInit(spec, calls_, "HasEvenlySpacedPoints_init");
}

bool FakePixelDimension::NumOfPoints_init(uint32_t& out)
{
    out = spec.count;
    return EnterInit(spec, calls_, "NumOfPoints_init");
}

bool FakePixelDimension::GapBetweenPoints_init(double& out)
{
    out = spec.gap;
    return EnterInit(spec, calls_, "GapBetweenPoints_init");
}

bool FakePixelDimension::Points_init(std::vector<double>&)
{
    // A pixel axis has no explicit list.
    ++calls_["Points_init"];
    return false;
}

FakeChannel::FakeChannel(uint32_t channelId, CMultiDimImage& parent, const ChannelSpec& s, CallCounts& calls)
    : CChannel(parent), id(channelId), spec(s), name_(L"channel " + std::to_wstring(channelId)), calls_(calls)
{
}

bool FakeChannel::ID_init(uint32_t& out)
{
    out = id;
    return true;
}

bool FakeChannel::Name_init(const wchar_t*& out)
{
    out = name_.c_str();
    return true;
}

bool FakeChannel::PixelFormat_init(CPixelFormat*& out)
{
    ++calls_["PixelFormat_init"];
    if (spec.pixelFormatFails) {
        errno = ENODATA;
        return false;
    }
    out = new FakePixelFormat(*this, calls_);
    return true;
}

bool FakeChannel::CompressionType_init(PixelFrameCompressionType::E& out)
{
    out = spec.compression;
    return true;
}

bool FakeChannel::CompressionQuality_init(uint32_t& out)
{
    out = 90;
    return true;
}

bool FakePixelFormat::Answer(const char* name, uint32_t value, uint32_t& out)
{
    ++calls_[name];
    if (value == 0xFFFFFFFF) {
        errno = ENODATA;
        return false;
    }
    out = value;
    return true;
}

bool FakePixelFormat::ColorSpace_init(ColorSpaceType::E& out)
{
    uint32_t value = 0;
    if (!Answer("ColorSpace_init", spec.colorSpace, value)) {
        return false;
    }
    out = static_cast<ColorSpaceType::E>(value);
    return true;
}

bool FakePixelFormat::ColorLookupTable_init(std::vector<CColor>& out)
{
    ++calls_["ColorLookupTable_init"];
    out = spec.lookupTable;
    return true;
}

bool FakePixelFormat::ComponentFormat_init(PixelComponentFormat::E& out)
{
    out = PixelComponentFormat::PixelComponentFormat_UintOfAnySize;
    return true;
}

FakeImage::FakeImage(uint32_t id, CImgDoc& doc, ImageSpec s) : CMultiDimImage(id, doc, false), spec(std::move(s)) {}

bool FakeImage::Coords_init(CCoords& coords)
{
    ++calls["Coords_init"];
    for (const auto& [type, value] : spec.position) {
        coords[type] = new CCoordinate(*Dimensions().at(type), value, this);
    }
    return !coords.empty();
}

bool FakeImage::PixelOrRealWorldWidth_init(double& out)
{
    ++calls["PixelOrRealWorldWidth_init"];
    return Known(spec.pixelWidth, out, !std::isnan(spec.pixelWidth));
}

bool FakeImage::PixelOrRealWorldHeight_init(double& out)
{
    ++calls["PixelOrRealWorldHeight_init"];
    return Known(spec.pixelHeight, out, !std::isnan(spec.pixelHeight));
}

bool FakeImage::LeftCroppingOfLevel0TileMatrixInPixels_init(int32_t& out)
{
    return Known(spec.leftCrop, out, spec.leftCrop != kUnknownCrop);
}

bool FakeImage::TopCroppingOfLevel0TileMatrixInPixels_init(int32_t& out)
{
    return Known(spec.topCrop, out, spec.topCrop != kUnknownCrop);
}

bool FakeImage::DimensionHavingUnits_init(CDimensions& dimensions)
{
    ++calls["DimensionHavingUnits_init"];
    for (const DimensionSpec& d : spec.dimensions) {
        dimensions[d.type] = d.pixelDimension ? static_cast<CDimension*>(new FakePixelDimension(d, *this, calls))
                                              : new FakeDimension(d, *this, calls);
    }
    return !spec.dimensionsFail;
}

bool FakeImage::DeepZoomPyramidLevels_init(std::vector<CDeepZoomPyramidLevel*>& levels)
{
    ++calls["DeepZoomPyramidLevels_init"];
    for (const bool present : spec.levels) {
        levels.push_back(present ? new FakeLevel() : nullptr);
    }
    return !levels.empty();
}

bool FakeImage::Channels_init(CChannels& channels)
{
    ++calls["Channels_init"];
    for (uint32_t id = 0; id < spec.channels; ++id) {
        channels[id] = new FakeChannel(id, *this, spec.channel, calls);
    }
    return true;
}

FakeImage& FakeDoc::Image(uint32_t id) { return *static_cast<FakeImage*>(MultiDimImages().at(id)); }

bool FakeDoc::MultiDimImages_init(CMultiDimImages& images)
{
    ++calls["MultiDimImages_init"];
    for (uint32_t id = 0; id < specs.size(); ++id) {
        images[id] = new FakeImage(id, *this, specs[id]);
    }
    return !images.empty();
}

}  // namespace fakefmt
