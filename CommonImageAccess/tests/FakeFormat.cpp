/*
 * Implements a file format that answers from tables instead of a real file, so tests can choose
 * each value and each failure. FakeDoc makes FakeImage objects from its ImageSpec list, and the
 * images make their dimensions, channels, levels, frames, regions and lens when the base classes
 * call the matching _init method. Most of these methods count the call first, then consult a list
 * of failing names, then copy a value from the spec. Objects from failed builds are often handed
 * out on purpose, so that the caller's cleanup is exercised. Counters named alive and the
 * Destroyed() list record lifetimes and order of deletion.
 */
#include "FakeFormat.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cwchar>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <cmath>

#include "CommonImageAccess/VectorGraphicsImage.h"
#include "CommonUtil/PluginOnly/Containers.h"
#include "CommonUtil/PluginOnly/PluginHelpers.h"
#include "tests/support/TempDir.h"

namespace fakefmt {

// Constructors raise these counters and destructors lower them, so a test that finds 0 after its
// document is gone knows that nothing leaked.
int FakeDimension::alive = 0;
int FakeChannel::alive = 0;
int FakeLens::alive = 0;
int FakeFrame::alive = 0;
int FakeImage::alive = 0;
int FakeUnit::alive = 0;

namespace {

// Counts the call; false with the errno when the name is listed.
bool Enter(CallCounts& calls, const Failing& failing, const char* name, int failingErrno = ENODATA)
{
    // Counting comes before the failure check, so a failed call counts too; the tests rely on this
    // to see retries. On success errno is left as it was.
    ++calls[name];
    if (std::find(failing.begin(), failing.end(), name) != failing.end()) {
        errno = failingErrno;
        return false;
    }
    return true;
}

// The constructors call this in their initializer lists, where the base class needs a usable path
// before the spec member exists.
std::wstring OrDefault(const std::wstring& fileName, const char* defaultName)
{
    return fileName.empty() ? FakeFilePath(defaultName) : fileName;
}

}  // namespace

// The list lives in a function so that it exists before its first use from any source file. It
// grows for the whole run, and a test that compares it has to clear it first.
std::vector<std::string>& Destroyed()
{
    static std::vector<std::string> kinds;
    return kinds;
}

std::wstring FakeFilePath(const std::string& name)
{
    // One folder serves the whole process and is made on the first call.
    static const vordal::test::TempDir folder;
    const std::filesystem::path path = folder / name;
    // An existing file is kept, so asking twice for the same name gives the same path with
    // unchanged content.
    if (!std::filesystem::exists(path)) {
        vordal::test::WriteFile(path, "fake");
    }
    return Utf8ToUtf16(path.string());
}

namespace {

// The returned pointer refers to the string inside the spec and holds only while that spec lives
// and its units are not replaced. An axis without units gives nullptr.
const wchar_t* TableUnits(const DimensionSpec& spec, CallCounts& calls)
{
    ++calls["NativeUnits"];
    return spec.nativeUnits ? spec.nativeUnits->c_str() : nullptr;
}

// A size or crop of the table; the not-known value fails with ENODATA.
template <typename T>
bool Known(T value, T& out, bool known)
{
    // The caller passes the test result because the marker differs by type: a size uses NaN, which
    // never compares equal even to itself, and a crop uses kUnknownCrop. On failure out is not
    // written.
    if (!known) {
        errno = ENODATA;
        return false;
    }
    out = value;
    return true;
}

}  // namespace

// This sets isPixel but not pixelDimension, so the image makes a FakeDimension for it; PixelDim()
// below sets both and gets a FakePixelDimension.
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

// Unlike PixelAxis(), the units are optional here, and an empty optional makes NativeUnits()
// return nullptr.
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
    // The count has to come from the member, as the parameter was moved from on the line above.
    spec.count = static_cast<uint32_t>(spec.points.size());
    spec.nativeUnits = std::move(units);
    return spec;
}

ImageSpec PlainImage()
{
    ImageSpec spec;
    // Tests depend on this order: dimensions[0] is X, and pop_back() removes Y.
    spec.dimensions = {PixelAxis(DimensionType::DimensionType_X, 100), PixelAxis(DimensionType::DimensionType_Y, 100)};
    spec.channels = 1;
    spec.levels = {true};
    return spec;
}

// Only X and Y get a position. An extra axis has no coordinate in Coords_init() unless the caller
// adds one to position.
ImageSpec PlacedImage(uint32_t channels, std::vector<DimensionSpec> extra)
{
    ImageSpec spec = PlainImage();
    spec.position = {{X, 0}, {Y, 0}};
    spec.channels = channels;
    for (DimensionSpec& d : extra) {
        spec.dimensions.push_back(std::move(d));
    }
    return spec;
}

// The counters belong to the image, so calls on all its axes add up under one name, and the image
// must outlive the dimension.
FakeDimension::FakeDimension(const DimensionSpec& s, CMultiDimImage& parent, CallCounts& calls)
    : CDimension(s.type, parent), spec(s), calls_(calls)
{
    ++alive;
}

FakeDimension::~FakeDimension()
{
    --alive;
    Destroyed().push_back("dimension");
}

FakeChannel::~FakeChannel()
{
    --alive;
    Destroyed().push_back("channel");
}

FakeLens::~FakeLens()
{
    --alive;
    Destroyed().push_back("lens");
}

FakeRegion::FakeRegion(uint32_t id) : CVectorGraphicsImage(id, L"region", L"Rectangle", L"RectangleROI", 0, {}) {}

namespace {

// The base constructor takes raw pointers, so the points are made here while its arguments are
// evaluated.
std::vector<CVectorGraphicsPoint*> NewPoints(const std::vector<std::pair<double, double>>& points)
{
    std::vector<CVectorGraphicsPoint*> made;
    for (const auto& [x, y] : points) {
        made.push_back(new CVectorGraphicsPoint(x, y));
    }
    return made;
}

}  // namespace

FakeRegion::FakeRegion(const RegionSpec& spec)
    : CVectorGraphicsImage(spec.id, spec.name, spec.shape, spec.shapeType, spec.rotation, NewPoints(spec.points))
{
}

FakeRegion::~FakeRegion() { Destroyed().push_back("region"); }

FakeFrame::~FakeFrame()
{
    --alive;
    Destroyed().push_back("frame");
}

// This body runs before the base class part is destroyed, so "image" is logged ahead of the
// children that the base class frees.
FakeImage::~FakeImage()
{
    --alive;
    Destroyed().push_back("image");
}

FakeUnit::~FakeUnit()
{
    --alive;
    Destroyed().push_back("unit");
}

// The qualified name is needed because this member hides the free function. The failing list is
// read on each call, so a test can clear it and see the next call succeed.
bool FakeDimension::Enter(const char* name) { return fakefmt::Enter(calls_, spec.failing, name); }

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
    // A list axis has its first point in the list; spec.first is used only when there is no list.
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
    // The two ways to fail differ: a listed name sets ENODATA, while an axis that simply has no
    // list returns false and leaves errno alone.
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
    // Both kinds of dimension share one counter, so a leak check on FakeDimension::alive covers
    // pixel dimensions as well.
    ++FakeDimension::alive;
}

FakePixelDimension::~FakePixelDimension()
{
    --FakeDimension::alive;
    Destroyed().push_back("dimension");
}

const wchar_t* FakePixelDimension::NativeUnits() { return TableUnits(spec, calls_); }

bool FakePixelDimension::HasEvenlySpacedPoints_init(bool& out)
{
    // The pixel variants write out before the failure check, so the value is filled in even when
    // the call fails and the caller has to go by the return value. Spacing is always even here,
    // whatever spec.evenly says.
    out = true;
    return Enter(calls_, spec.failing, "HasEvenlySpacedPoints_init");
}

bool FakePixelDimension::NumOfPoints_init(uint32_t& out)
{
    out = spec.count;
    return Enter(calls_, spec.failing, "NumOfPoints_init");
}

bool FakePixelDimension::GapBetweenPoints_init(double& out)
{
    out = spec.gap;
    return Enter(calls_, spec.failing, "GapBetweenPoints_init");
}

bool FakePixelDimension::Points_init(std::vector<double>&)
{
    // A pixel axis has no explicit list.
    ++calls_["Points_init"];
    return false;
}

// The name is stored in the channel because Name_init() hands out a pointer into it, which stays
// valid only as long as the channel does.
FakeChannel::FakeChannel(uint32_t channelId, CMultiDimImage& parent, const ChannelSpec& s, CallCounts& calls)
    : CChannel(parent), id(channelId), spec(s), name_(L"channel " + std::to_wstring(channelId)), calls_(calls)
{
    ++alive;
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
    // Failure is decided before anything is allocated, so unlike in several image methods there is
    // no half-built object to free.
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

// In the spec 0xFFFFFFFF stands for a value that is not known: the call is still counted, fails
// with ENODATA and leaves out untouched.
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
    // Answer() works on plain integers, so the enum is written only after the value is known to be
    // valid.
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
    // An empty table is a successful answer, not a failure.
    out = spec.lookupTable;
    return true;
}

bool FakePixelFormat::ComponentFormat_init(PixelComponentFormat::E& out)
{
    out = PixelComponentFormat::PixelComponentFormat_UintOfAnySize;
    return true;
}

FakeFrame::FakeFrame(FakeImage& parent, CFrameIdx& idx) : CFrame(parent, idx), image_(parent) { ++alive; }

FakeFrame::FakeFrame(FakeImage& parent, CCoords& frameDifferentiatorCoords)
    : CFrame(parent, frameDifferentiatorCoords), image_(parent)
{
    ++alive;
}

bool FakeFrame::DeepZoomTiles_init(CDeepZoomTiles& tiles)
{
    ++image_.calls["DeepZoomTiles_init"];
    // A frame was made either from an index or from coordinates. When Idx is null, the index is
    // worked out from the coordinates, which must then be set.
    const bool made = MakeFakeTiles(*this, Idx != nullptr ? *Idx : CFrameIdx(*FrameDifferentiatorCoords), image_, tiles);
    // The failure check comes after the tiles were made, so the caller receives tiles together
    // with false and has to free them.
    const Failing& failing = image_.spec.failing;
    if (std::find(failing.begin(), failing.end(), "DeepZoomTiles_init") != failing.end()) {
        errno = ENODATA;
        return false;
    }
    return made;
}

CArrayStartAndSize<unsigned char> FakeFrame::JpegTables_init()
{
    ++image_.calls["JpegTables_init"];
    const std::string& tables = image_.spec.jpegTables;
    // Without tables the result is a null pointer with size 0, and ENODATA tells why.
    if (tables.empty()) {
        errno = ENODATA;
        return CArrayStartAndSize<unsigned char>(nullptr, 0);
    }
    // The buffer comes from malloc, so whoever releases it has to use free() and not delete[].
    auto* buffer = static_cast<unsigned char*>(std::malloc(tables.size()));
    std::memcpy(buffer, tables.data(), tables.size());
    return CArrayStartAndSize<unsigned char>(buffer, static_cast<uint32_t>(tables.size()));
}

FakeImage::FakeImage(uint32_t id, CImgDoc& doc, ImageSpec s) : CMultiDimImage(id, doc, false), spec(std::move(s))
{
    ++alive;
}

bool FakeImage::Enter(const char* name) { return fakefmt::Enter(calls, spec.failing, name); }

void FakeImage::GetCroppedLevelImageSize(uint32_t /*levelId*/, int* rect)
{
    // Four integers are written, so rect needs room for that many.
    std::fill(rect, rect + 4, 0);
}

AC_Result FakeImage::GroupExposureTime(uint32_t /*channelId*/, std::string& out)
{
    out = "10";
    return AC_RESULT_SUCCESS;
}

bool FakeImage::ImgDispChannelProperty(const wchar_t* /*name*/, AC_VALUE& /*out*/) { return false; }

bool FakeImage::ImgPlaneProperty(const wchar_t* /*name*/, std::string& /*out*/) { return false; }

bool FakeImage::ImageFrameProperties(const wchar_t* /*name*/, std::string& /*out*/) { return false; }

uint32_t FakeImage::PixelWidthForLevel(uint32_t level)
{
    const auto x = std::find_if(spec.dimensions.begin(), spec.dimensions.end(),
                                [](const DimensionSpec& d) { return d.type == X; });
    uint32_t width = x == spec.dimensions.end() ? kUnknown : x->count;
    // Each level halves the width and rounds up, so no column is lost: 100 gives 50, 25 and then
    // 13 for level 3.
    for (uint32_t i = 0; i < level; ++i) {
        width = (width + 1) / 2;
    }
    return width;
}

bool FakeImage::LUTInfoShadowHighlight(int channelId, int channelDepth, int& shadow, int& highlight)
{
    // The request is recorded so that a test can see which channel and depth were asked for; the
    // answer itself does not depend on them.
    lutAsked.emplace_back(channelId, channelDepth);
    shadow = spec.texts.lutShadow;
    highlight = spec.texts.lutHighlight;
    return true;
}

bool FakeImage::Coords_init(CCoords& coords)
{
    ++calls["Coords_init"];
    for (const auto& [type, value] : spec.position) {
        // This reads Dimensions(), which may build the set first, so each type in position must be
        // an axis of this image. Without positions the map stays empty and the method returns
        // false without setting errno.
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

bool FakeImage::DimensionHavingUnits_init(CDimensions& dimensions)
{
    ++calls["DimensionHavingUnits_init"];
    for (const DimensionSpec& d : spec.dimensions) {
        // The cast gives both branches a common pointer type. Types in spec.dimensions must be
        // unique, since a second entry would replace the pointer of the first.
        dimensions[d.type] = d.pixelDimension ? static_cast<CDimension*>(new FakePixelDimension(d, *this, calls))
                                              : new FakeDimension(d, *this, calls);
    }
    // The flag is looked at only after the axes were made, so a failing image hands out real
    // objects that the base class must delete.
    return !spec.dimensionsFail;
}

CFrame* FakeImage::Frame_init(CFrameIdx& idx)
{
    // Calls are numbered from 1, so frameInitFailsOnCall = 2 lets the first frame through and
    // fails only the second.
    const int call = ++calls["Frame_init"];
    // The index is recorded before the failure check, so framesMade also lists a frame that was
    // refused.
    framesMade.push_back(idx);
    if (call == spec.frameInitFailsOnCall) {
        errno = ENODATA;
        return nullptr;
    }
    return new FakeFrame(*this, idx);
}

bool FakeImage::VectorGraphicsImages_init(std::vector<CVectorGraphicsImage*>& images)
{
    // A failing init has made its regions already: the image must free them.
    const bool ok = Enter("VectorGraphicsImages_init");
    // The numbered regions come first with ids from 0, followed by those described in regionList
    // with their own ids.
    for (uint32_t id = 0; id < spec.regions; ++id) {
        images.push_back(new FakeRegion(id));
    }
    for (const RegionSpec& region : spec.regionList) {
        images.push_back(new FakeRegion(region));
    }
    return ok;
}

bool FakeImage::DeepZoomPyramidLevels_init(std::vector<CDeepZoomPyramidLevel*>& levels)
{
    const bool ok = Enter("DeepZoomPyramidLevels_init");
    for (size_t i = 0; i < spec.levels.size(); ++i) {
        // A levelGrids list shorter than levels is allowed; the remaining levels use a default
        // LevelSpec.
        const LevelSpec grid = i < spec.levelGrids.size() ? spec.levelGrids[i] : LevelSpec();
        // A missing level is stored as null and not skipped, so that the position in the vector
        // stays equal to the level id: {true, false, true} puts level 2 at index 2.
        levels.push_back(spec.levels[i] ? new FakeLevel(static_cast<uint16_t>(i), *this, grid) : nullptr);
    }
    // A format without any level counts as failed, even when no failure was asked for.
    return ok && !levels.empty();
}

bool FakeImage::DeepZoomTilePixelWidth_init(uint32_t& out, uint16_t key)
{
    if (!Enter("DeepZoomTilePixelWidth_init")) {
        return false;
    }
    // A size given for this key wins over the general one, so single levels can have tiles of
    // their own width.
    const auto byKey = spec.tileWidthByKey.find(key);
    out = byKey == spec.tileWidthByKey.end() ? spec.tileWidth : byKey->second;
    return true;
}

bool FakeImage::DeepZoomTilePixelHeight_init(uint32_t& out, uint16_t key)
{
    if (!Enter("DeepZoomTilePixelHeight_init")) {
        return false;
    }
    const auto byKey = spec.tileHeightByKey.find(key);
    out = byKey == spec.tileHeightByKey.end() ? spec.tileHeight : byKey->second;
    return true;
}

bool FakeImage::LeftCroppingOfLevel0TileMatrixInPixels_init(int32_t& out)
{
    // Enter() runs first, so the call is counted even when the crop is not known; both ways to
    // fail give ENODATA.
    return Enter("LeftCroppingOfLevel0TileMatrixInPixels_init") && Known(spec.leftCrop, out, spec.leftCrop != kUnknownCrop);
}

bool FakeImage::TopCroppingOfLevel0TileMatrixInPixels_init(int32_t& out)
{
    return Enter("TopCroppingOfLevel0TileMatrixInPixels_init") && Known(spec.topCrop, out, spec.topCrop != kUnknownCrop);
}

bool FakeImage::VordaPropset_init(const wchar_t* name, AC_PARAM& params, CVordaPropset& out)
{
    ++calls["VordaPropset_init"];
    // A callback in the spec takes precedence, then the shared table, and without either the base
    // class answers.
    if (spec.propsets) {
        return spec.propsets(name, params, out);
    }
    return spec.propsetsFromTable ? AnswerPropsetFromTable(L"group", name, out)
                                  : CMultiDimImage::VordaPropset_init(name, params, out);
}

bool FakeImage::Channels_init(CChannels& channels)
{
    const bool ok = Enter("Channels_init");
    for (uint32_t i = 0; i < spec.channels; ++i) {
        // Ids may differ from positions: with two channels and channelIds = {4}, the ids are 4 and
        // 1, because the second falls back to its position. The resulting ids must be unique, as
        // they are the map keys.
        const uint32_t id = i < spec.channelIds.size() ? spec.channelIds[i] : i;
        const ChannelSpec& channel = i < spec.perChannel.size() ? spec.perChannel[i] : spec.channel;
        channels[id] = new FakeChannel(id, *this, channel, calls);
    }
    return ok;
}

bool FakeImage::ObjectiveLens_init(CObjectiveLens*& lens)
{
    const bool ok = Enter("ObjectiveLens_init");
    // The lens is made even when the call is about to fail. Without hasLens the pointer is left as
    // the caller set it and the call can still succeed.
    if (spec.texts.hasLens) {
        lens = new FakeLens(spec.texts.lensWorkingDistance, spec.texts.lensWorkingDistanceUnits);
    }
    return ok;
}

FakeDoc::FakeDoc(std::vector<ImageSpec> images, DocSpec doc)
    : CImgDoc(OrDefault(doc.fileName, "document.fake"), doc.extensions, IsBigEndian(), false),
      specs(std::move(images)),
      docSpec(std::move(doc))
{
    ++alive;
    // ContinueCtor() is called from this body because virtual calls made during base construction
    // would not reach the overrides here, and these need docSpec and calls to exist. It is skipped
    // when the base constructor left an errno.
    if (errno == 0) {
        continueResult = ContinueCtor();
    }
}

FakeDoc::~FakeDoc() { --alive; }

int FakeDoc::alive = 0;

bool FakeDoc::Enter(const char* name) { return fakefmt::Enter(calls, docSpec.failing, name, docSpec.failingErrno); }

// The first call builds all images through MultiDimImages(). The cast holds because
// MultiDimImages_init() puts only FakeImage objects into the map.
FakeImage& FakeDoc::Image(uint32_t id) { return *static_cast<FakeImage*>(MultiDimImages().at(id)); }

bool FakeDoc::MultiDimImages_init(CMultiDimImages& images)
{
    const bool ok = Enter("MultiDimImages_init");
    // Ids follow the order of the specs, starting at 0. The images are made even if the call then
    // fails, which leaves their deletion to the document.
    for (uint32_t id = 0; id < specs.size(); ++id) {
        images[id] = new FakeImage(id, *this, specs[id]);
    }
    // A document without image specs fails here without setting errno.
    return ok && !images.empty();
}

bool FakeDoc::VordaCustomProperty(const wchar_t* /*name*/, CArrayStartAndSize<AC_PARAM_ELEMENT>& /*params*/,
                                  CArrayStartAndSize<unsigned char>& /*data*/)
{
    errno = ENOSYS;
    return false;
}

bool FakeDoc::Thumbnail(CArrayStartAndSize<unsigned char>& /*bitmap*/)
{
    errno = ENOSYS;
    return false;
}

bool FakeDoc::VordaPropset_init(const wchar_t* name, AC_PARAM& params, CVordaPropset& out)
{
    ++calls["VordaPropset_init"];
    return docSpec.propsetsFromTable ? AnswerPropsetFromTable(L"document", name, out)
                                     : CImgDoc::VordaPropset_init(name, params, out);
}

bool FakeDoc::VordaCustomProperties_init(StringMap& /*properties*/) { return true; }

bool FakeDoc::SlideProperties_init(StringMap& properties)
{
    if (!Enter("SlideProperties_init")) {
        return false;
    }
    // The entry is added only after the failure check, so a failed call leaves the map empty.
    properties[L"Stain"] = L"HE";
    return true;
}

FakeUnit::FakeUnit(UnitSpec s, CImgDoc* parent)
    : CImgDocFileUnit(OrDefault(s.fileName, "unit.kuv"), s.id, s.extensions, IsBigEndian(), false, parent),
      CXmlImageDoc(s.fileName, s.extensions, IsBigEndian(), false),
      spec(std::move(s))
{
    ++alive;
    if (errno == 0) {
        // As in FakeDoc, this waits until the members exist, because reading the metadata calls
        // the overrides below, which use spec and calls.
        continueResult = ContinueCtor();
    }
}

bool FakeUnit::Enter(const char* name) { return fakefmt::Enter(calls, spec.failing, name, spec.failingErrno); }

bool FakeUnit::ReadFileMetaData()
{
    if (!Enter("ReadFileMetaData")) {
        return false;
    }
    // Two names differ only in one capital: this method is the hook that the base class calls, and
    // ReadFileMetadata() is the one that parses the text. An empty text counts as success and is
    // not parsed.
    return spec.xml.empty() || ReadFileMetadata();
}

bool AnswerPropsetFromTable(const wchar_t* who, const wchar_t* name, CVordaPropset& out)
{
    // This is the one name that fails; any other gets the same table, so a test can use the name
    // freely.
    if (std::wcscmp(name, L"Missing") == 0) {
        errno = ENODATA;
        return false;
    }
    auto integer = [](int n) {
        AC_VALUE value{};
        value.nType = AC_VT_INTEGER;
        value.value.nInteger = n;
        return value;
    };
    AC_VALUE answeredBy{};
    answeredBy.nType = AC_VT_STRING;
    // Only the pointer is stored, so who must outlive the set; the callers here pass string
    // literals.
    answeredBy.value.pszString = who;
    AC_VALUE noPoint{};
    noPoint.nType = AC_VT_POINT;
    noPoint.value.point.x = 0;
    // INT_MAX is in y alone, so code that looks only at x sees an ordinary 0.
    noPoint.value.point.y = INT_MAX;
    out[L"answeredBy"] = {answeredBy};
    out[L"count"] = {integer(1), integer(2), integer(3)};
    out[L"noValue"] = {integer(INT_MAX)};
    out[L"noPoint"] = {noPoint};
    // Here INT_MAX is followed by a second value, unlike in noValue, where it stands alone.
    out[L"badMarker"] = {integer(INT_MAX), integer(4)};
    out[L"Alpha"] = {integer(1)};
    out[L"Zeta"] = {integer(2)};
    return true;
}

}  // namespace fakefmt
