#pragma once
// A format that exists only in the tests, for every test of the image model
// (documents, images, dimensions, frames, pyramids, tiles, accessor
// interface). Everything the model asks of a format comes from per-test
// tables:
//   DocSpec    the document: its file (a small file made by FakeFilePath),
//              extensions, failing reads;
//   UnitSpec   a further file unit with XML metadata (a tile file);
//   ImageSpec  an image: dimensions (X and Y are pixel axes; Z, T, L evenly
//              spaced or as lists, in native units), channels and their pixel
//              formats, frames, pyramid levels, tile sizes, crops, regions.
// Initialisers listed by name in a table's `failing` answer false with
// errno ENODATA (or the table's errno), after making whatever they make, so
// tests see that the model frees it. Each object counts how often each
// initialiser ran in its `calls`, by name ("Frame_init", ...), so tests see
// what is cached and what is asked again; `alive` counters show what is
// freed.
#include <cerrno>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "CommonImageAccess/Dimension/Dimension.h"
#include "CommonImageAccess/Dimension/PixelDimension.h"
#include "CommonImageAccess/Document/ImgDoc.h"
#include "CommonImageAccess/Document/ImgDocFileUnit.h"
#include "CommonImageAccess/Document/XmlImageDoc.h"
#include "CommonImageAccess/Frame/Frame.h"
#include "CommonImageAccess/Image/MultiDimImage.h"
#include "CommonImageAccess/ObjectiveLens.h"
#include "CommonImageAccess/Pixel/PixelFormat.h"
#include "CommonImageAccess/Pixel/PixelFrameFormat.h"
#include "CommonImageAccess/Pyramid/DeepZoomPyramidLevel.h"
#include "FakePyramid.h"
#include "CommonImageAccess/VectorGraphicsImage.h"

namespace fakefmt {

// Every object of the test format answers a property set from one table
// (unless its spec asks for the model's own handlers, `propsetsFromTable`):
// "answeredBy" names the object (`who`, a literal), "count" holds 1, 2 and
// 3, "noValue" and "noPoint" the no-value markers, "badMarker" a marker
// beside another value, "Alpha" and "Zeta" one value each. A set named
// "Missing" fails with ENODATA.
bool AnswerPropsetFromTable(const wchar_t* who, const wchar_t* name, CVordaPropset& out);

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
// Names of initialisers that fail.
using Failing = std::vector<std::string>;

// Kinds of fake objects in the order they were destroyed ("unit", "image",
// "lens", "frame", "level", "channel", "dimension", "region"); tests clear it.
std::vector<std::string>& Destroyed();

// A file of a few bytes with this name in a folder of the test process
// (removed at exit); made on first request.
std::wstring FakeFilePath(const std::string& name);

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
    Failing failing;
};

// A dimension along a pixel axis: points as listed, unit "PIXEL".
DimensionSpec PixelAxis(DimensionType::E type, uint32_t count);
// Evenly spaced Z, T or L in the given native unit.
DimensionSpec EvenAxis(DimensionType::E type, double first, double gap, uint32_t count, std::wstring units);
// A pixel dimension of `count` pixels of `gap` each; no unit when null.
DimensionSpec PixelDim(DimensionType::E type, uint32_t count, double gap, std::optional<std::wstring> units);
// An explicit list in the given native unit.
DimensionSpec ListAxis(DimensionType::E type, std::vector<double> points, std::wstring units = L"10^-6m^1");

// A channel: its storage and pixel layout. All-ones values are not known
// (their init fails with ENODATA).
struct ChannelSpec {
    PixelFrameCompressionType::E compression = PixelFrameCompressionType::None;
    uint32_t bits = 8;
    uint32_t components = 1;
    uint32_t colorSpace = ColorSpaceType::GrayScale;
    uint32_t maxUsedBits = 8;
    std::vector<CColor> lookupTable;
    bool pixelFormatFails = false;
};

// A region of interest of the image, its points in full-resolution pixels.
struct RegionSpec {
    uint32_t id = 0;
    std::wstring name = L"region";
    std::wstring shape = L"Polygon";
    std::wstring shapeType = L"PolygonROI";
    double rotation = 0;
    std::vector<std::pair<double, double>> points;
};

// What an image tells of itself for its property sets.
struct ImageTexts {
    std::wstring name = L"fake image";
    std::wstring creationTime = L"2026-01-01T00:00:00";
    // Stage position (NaN: not known) and its units.
    double stageX = 0;
    double stageY = 0;
    std::wstring stageXUnits = L"10^-6m^1";
    std::wstring stageYUnits = L"10^-6m^1";
    // Not given when absent.
    std::optional<std::wstring> experimentName = L"fake";
    std::optional<std::wstring> sampleName = L"fake";
    std::optional<std::wstring> sampleDescription = L"fake";
    // No lens: ObjectiveLens_init succeeds without one.
    bool hasLens = true;
    double lensWorkingDistance = 0.55;
    std::wstring lensWorkingDistanceUnits = L"10^-3m^1";
    // The limits LUTInfoShadowHighlight answers.
    int lutShadow = 0;
    int lutHighlight = 255;
};

struct ImageSpec {
    std::vector<DimensionSpec> dimensions;
    // Channels 0 .. channels - 1 (or the IDs of channelIds when given);
    // channel i takes perChannel[i] when given, else `channel`.
    uint32_t channels = 0;
    std::vector<uint32_t> channelIds;
    ChannelSpec channel;
    std::vector<ChannelSpec> perChannel;
    // Pyramid levels; false entries are levels the file lacks (null).
    std::vector<bool> levels;
    bool dimensionsFail = false;
    // Frame_init answers null on this call (1 = the first; 0 = never).
    int frameInitFailsOnCall = 0;
    // The JPEG tables of every frame; empty: the init fails with ENODATA.
    std::string jpegTables = "tables";
    // Tile size under every key.
    uint32_t tileWidth = 256;
    uint32_t tileHeight = 256;
    // Shift of the level-0 tile grid, in full-resolution pixels
    // (kUnknownCrop: not known).
    int32_t leftCrop = 0;
    int32_t topCrop = 0;
    // Regions of interest made by VectorGraphicsImages_init: IDs 0 ..
    // regions - 1 without points, then those of regionList.
    uint32_t regions = 0;
    std::vector<RegionSpec> regionList;
    ImageTexts texts;
    // Property sets of the image, its levels and its stored tiles: from the
    // test table (true) or from the model's handlers.
    bool propsetsFromTable = true;
    // The grid of each level (index = level number; 1 x 1 where absent),
    // the stored tiles in file order, tile sizes under single keys (over
    // tileWidth and tileHeight), whether the grid may have holes.
    std::vector<LevelSpec> levelGrids;
    std::vector<TileSpec> tiles;
    std::map<uint16_t, uint32_t> tileWidthByKey;
    std::map<uint16_t, uint32_t> tileHeightByKey;
    bool missingTiles = false;
    // When set, answers the image's property sets in place of the common
    // table.
    std::function<bool(const wchar_t* name, AC_PARAM& params, CVordaPropset& out)> propsets;
    // Image initialisers that fail: "Channels_init", "ObjectiveLens_init",
    // "VectorGraphicsImages_init", "DeepZoomPyramidLevels_init",
    // "DeepZoomTilePixelWidth_init", "DeepZoomTilePixelHeight_init",
    // "LeftCroppingOfLevel0TileMatrixInPixels_init",
    // "TopCroppingOfLevel0TileMatrixInPixels_init".
    Failing failing;
    // The image's coordinates, by value; its size in pixels (NaN: not
    // known).
    std::map<DimensionType::E, double> position;
    double pixelWidth = 100;
    double pixelHeight = 100;
};

// A default image: X and Y of 100 pixels, one channel, one level.
ImageSpec PlainImage();
// PlainImage() placed at X = Y = 0 (so it has coordinates), with these
// channels and further dimensions.
ImageSpec PlacedImage(uint32_t channels, std::vector<DimensionSpec> extra = {});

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
    ~FakeChannel() override;
    uint32_t id;
    ChannelSpec spec;
    static int alive;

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

class FakeLens : public CObjectiveLens {
public:
    FakeLens(double workingDistance = 0.55, std::wstring workingDistanceUnits = L"10^-3m^1")
        : workingDistance_(workingDistance), workingDistanceUnits_(std::move(workingDistanceUnits))
    {
        ++alive;
    }
    ~FakeLens() override;
    const wchar_t* Name() override { return L"fake lens"; }
    double Magnification() override { return 20; }
    const wchar_t* ImmersionMedium() override { return L"Air"; }
    double NumericalAperture() override { return 0.8; }
    double WorkingDistance() override { return workingDistance_; }
    const wchar_t* WorkingDistanceUnits() override { return workingDistanceUnits_.c_str(); }
    double RefractiveIndex() override { return 1; }
    static int alive;

private:
    double workingDistance_;
    std::wstring workingDistanceUnits_;
};

// A region of interest that reports its destruction.
class FakeRegion : public CVectorGraphicsImage {
public:
    explicit FakeRegion(uint32_t id);
    explicit FakeRegion(const RegionSpec& spec);
    ~FakeRegion() override;
};

class FakeImage;

class FakeFrame : public CFrame {
public:
    FakeFrame(FakeImage& parent, CFrameIdx& idx);
    FakeFrame(FakeImage& parent, CCoords& frameDifferentiatorCoords);
    ~FakeFrame() override;
    // Only for a frame addressed by index.
    const CFrameIdx& Index() const { return *Idx; }
    static int alive;

protected:
    bool DeepZoomTiles_init(CDeepZoomTiles& tiles) override;
    CArrayStartAndSize<unsigned char> JpegTables_init() override;

private:
    FakeImage& image_;
};

class FakeImage : public CMultiDimImage {
public:
    FakeImage(uint32_t id, CImgDoc& doc, ImageSpec spec);
    ~FakeImage() override;
    ImageSpec spec;
    CallCounts calls;
    // Frame indexes in the order Frame_init was asked for them.
    std::vector<CFrameIdx> framesMade;
    // The channel and depth of each LUTInfoShadowHighlight call.
    std::vector<std::pair<int, int>> lutAsked;
    static int alive;

    const wchar_t* Name() override { return spec.texts.name.c_str(); }
    const wchar_t* Description() override { return L"an image of the test format"; }
    std::wstring CreationTime() override { return spec.texts.creationTime; }
    bool HasMissingTilesConcept() override { return spec.missingTiles; }
    void GetCroppedLevelImageSize(uint32_t levelId, int* rect) override;
    int ImageStackType() override { return 0; }
    AC_Result GroupExposureTime(uint32_t channelId, std::string& out) override;
    bool ImgDispChannelProperty(const wchar_t* name, AC_VALUE& out) override;
    bool ImgPlaneProperty(const wchar_t* name, std::string& out) override;
    bool ImageFrameProperties(const wchar_t* name, std::string& out) override;
    void DbgValidateNullDeepZoomTile() override {}
    uint32_t PixelWidthForLevel(uint32_t level) override;
    double StageXPositionValue() override { return spec.texts.stageX; }
    const wchar_t* StageXPositionUnits() override { return spec.texts.stageXUnits.c_str(); }
    double StageYPositionValue() override { return spec.texts.stageY; }
    const wchar_t* StageYPositionUnits() override { return spec.texts.stageYUnits.c_str(); }
    wchar_t* ExperimentName() override { return TextOrNull(spec.texts.experimentName); }
    bool LUTInfoShadowHighlight(int channelId, int channelDepth, int& shadow, int& highlight) override;
    wchar_t* SampleName() override { return TextOrNull(spec.texts.sampleName); }
    wchar_t* SampleDescription() override { return TextOrNull(spec.texts.sampleDescription); }

protected:
    bool Coords_init(CCoords& coords) override;
    bool PixelOrRealWorldWidth_init(double& out) override;
    bool PixelOrRealWorldHeight_init(double& out) override;
    bool DimensionHavingUnits_init(CDimensions& dimensions) override;
    CFrame* Frame_init(CFrameIdx& idx) override;
    bool VectorGraphicsImages_init(std::vector<CVectorGraphicsImage*>& images) override;
    bool DeepZoomPyramidLevels_init(std::vector<CDeepZoomPyramidLevel*>& levels) override;
    bool DeepZoomTilePixelWidth_init(uint32_t& out, uint16_t key) override;
    bool DeepZoomTilePixelHeight_init(uint32_t& out, uint16_t key) override;
    bool LeftCroppingOfLevel0TileMatrixInPixels_init(int32_t& out) override;
    bool TopCroppingOfLevel0TileMatrixInPixels_init(int32_t& out) override;
    bool VordaPropset_init(const wchar_t* name, AC_PARAM& params, CVordaPropset& out) override;
    bool Channels_init(CChannels& channels) override;
    bool ObjectiveLens_init(CObjectiveLens*& lens) override;

private:
    // Counts the call; false (errno ENODATA) when the table lists it as failing.
    bool Enter(const char* name);
    static wchar_t* TextOrNull(std::optional<std::wstring>& text) { return text ? text->data() : nullptr; }
};

// The document's file and what its reads do.
struct DocSpec {
    // Empty: FakeFilePath("document.fake").
    std::wstring fileName;
    std::vector<std::wstring> extensions = {L"fake"};
    std::wstring version = L"1.0";
    // "ReadFileHeader", "ReadFileMetaData", "MultiDimImages_init",
    // "SlideProperties_init".
    Failing failing;
    int failingErrno = ENODATA;
    // Document property sets from the test table (true) or from the
    // model's handlers, and the texts these read.
    bool propsetsFromTable = true;
    std::wstring description = L"a document of the test format";
    std::wstring creationTime = L"2026-01-01T00:00:00";
    std::wstring author = L"tests";
    std::wstring buildNumber = L"1";
    std::wstring hardwareName = L"none";
    std::wstring hardwareVersion = L"none";
    std::wstring updateTime = L"2026-01-02T00:00:00";
    std::wstring familyId = L"fake-family";
};

class FakeDoc : public CImgDoc {
public:
    // Reads the file through ContinueCtor() when it opened; errno and
    // `continueResult` tell the outcome.
    explicit FakeDoc(std::vector<ImageSpec> images = {}, DocSpec doc = {});
    ~FakeDoc() override;
    // The image with this ID (IDs are 0, 1, ... in table order).
    FakeImage& Image(uint32_t id);
    std::vector<ImageSpec> specs;
    DocSpec docSpec;
    CallCounts calls;
    // ContinueCtor's answer; -1 when the file did not open.
    int continueResult = -1;
    static int alive;

    tagImgDocFormat Format() override { return eUnknown; }
    std::wstring FileFormatVersion() override { return docSpec.version; }
    bool VordaCustomProperty(const wchar_t* name, CArrayStartAndSize<AC_PARAM_ELEMENT>& params,
                             CArrayStartAndSize<unsigned char>& data) override;
    bool Thumbnail(CArrayStartAndSize<unsigned char>& bitmap) override;
    const wchar_t* DocPersistentID() override { return L"fake-id"; }
    const wchar_t* Name() override { return L"fake document"; }
    const wchar_t* Description() override { return docSpec.description.c_str(); }
    std::wstring CreationTime() override { return docSpec.creationTime; }
    const wchar_t* Author() override { return docSpec.author.c_str(); }
    const wchar_t* AuthorCompany() override { return L"Vordal"; }
    const wchar_t* CreatorSoftwareName() override { return L"FakeFormat"; }
    std::wstring CreatorSoftwareVersion() override { return L"1"; }
    std::wstring CreatorSoftwareBuildNumber() override { return docSpec.buildNumber; }
    const wchar_t* CreatorHardwareName() override { return docSpec.hardwareName.c_str(); }
    const wchar_t* CreatorHardwareVersion() override { return docSpec.hardwareVersion.c_str(); }
    std::vector<CUserDefinedImgDocProperty>* UserDefinedProperties() override { return nullptr; }
    std::wstring UpdateDateTime() override { return docSpec.updateTime; }
    const wchar_t* FamilyId() override { return docSpec.familyId.c_str(); }

protected:
    bool ReadFileHeader() override { return Enter("ReadFileHeader"); }
    bool ReadFileMetaData() override { return Enter("ReadFileMetaData"); }
    bool MultiDimImages_init(CMultiDimImages& images) override;
    bool VordaPropset_init(const wchar_t* name, AC_PARAM& params, CVordaPropset& out) override;
    bool VordaCustomProperties_init(StringMap& properties) override;
    bool SlideProperties_init(StringMap& properties) override;

private:
    bool Enter(const char* name);
};

// A further file unit (a tile file) with XML metadata.
struct UnitSpec {
    // Empty: FakeFilePath("unit.kuv").
    std::wstring fileName;
    uint32_t id = 0;
    std::vector<std::wstring> extensions = {L"kuv", L"tif", L"tiff"};
    // The metadata text; parsed by ReadFileMetaData when not empty.
    std::wstring xml = L"<OME><Image ID=\"Image:0\"/></OME>";
    // "ReadFileHeader", "ReadFileMetaData".
    Failing failing;
    int failingErrno = ENODATA;
};

class FakeUnit : public CImgDocFileUnit, public CXmlImageDoc {
public:
    // Reads the file through ContinueCtor() when it opened; errno and
    // `continueResult` tell the outcome. The creator deletes a failed unit.
    FakeUnit(UnitSpec spec, CImgDoc* parent);
    ~FakeUnit() override;
    std::wstring GetXmlMetadataString() override { return spec.xml; }
    UnitSpec spec;
    CallCounts calls;
    int continueResult = -1;
    static int alive;

protected:
    bool ReadFileHeader() override { return Enter("ReadFileHeader"); }
    bool ReadFileMetaData() override;

private:
    bool Enter(const char* name);
};

}  // namespace fakefmt
