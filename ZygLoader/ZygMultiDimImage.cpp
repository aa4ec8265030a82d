#include "ZygLoader/ZygMultiDimImage.h"

#include <cerrno>

#include "CommonUtil/CommonUtil.h"
#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/DataWithType.h"
#include "ZygLoader/ZygImgDoc.h"

namespace {

constexpr const char* kPropsMissing = "Error: mandatory tag 'MultiDimImgProps' is missing!";
constexpr int kUnknownStackType = -1;

}  // namespace

CZygMultiDimImage::CZygMultiDimImage(CZygMetaDataForMultiDimImg& metaData, CZygImgDoc& doc)
    : CMultiDimImage(metaData.StackID(), doc, false), _MetaData(metaData)
{
    Init_DimensionsRelated();
}

CZygMultiDimImage::~CZygMultiDimImage()
{
    // Frame metadata belongs to the tag tree, tiles to the tile-data file,
    // indexed frames to the base; the tile-data file to the document.
    _KuvTilesNotYetMappedToFrames.clear();
    _ZygMetaDataForImgFrames.clear();
    FramesIndexedByTiffIfdIdx.clear();
}

CZygMetaDataForMultiDimImgProps* CZygMultiDimImage::Props() { return _MetaData.MultiDimImgProps(); }

const wchar_t* CZygMultiDimImage::Name()
{
    CZygMetaDataForMultiDimImgProps* props = Props();
    CArrayStartAndSize<wchar_t>* name = props != nullptr ? props->ImgStackName() : nullptr;
    if (name == nullptr) {
        return L"";
    }
    CheckLen(*name);
    return name->Arr;
}

const wchar_t* CZygMultiDimImage::Description() { return L""; }

std::wstring CZygMultiDimImage::CreationTime()
{
    CZygMetaDataForMultiDimImgProps* props = Props();
    if (props == nullptr) {
        VLOG(kPropsMissing);
        errno = ENOEXEC;
        return L"";
    }
    const int64_t* seconds = props->ImgCreationTime();
    if (seconds == nullptr) {
        VLOG("Warning: tag 'ImgCreationTime' is missing!");
        return L"";
    }
    return ToWide(ToUtcW3CTimeString(*seconds));
}

int CZygMultiDimImage::ImageStackType()
{
    CZygMetaDataForMultiDimImgProps* props = Props();
    if (props == nullptr) {
        VLOG(kPropsMissing);
        errno = ENOEXEC;
        return kUnknownStackType;
    }
    const int32_t* type = props->ImgStackType();
    if (type == nullptr) {
        VLOG("Warning: tag 'ImgStackType' is missing!");
        return kUnknownStackType;
    }
    return *type;
}

// Only a stack read from a tile-data file may lack tiles of its grid.
bool CZygMultiDimImage::HasMissingTilesConcept() { return UsesKuvFile(); }

void CZygMultiDimImage::DbgValidateNullDeepZoomTile() { VORDAL_ASSERT(UsesKuvFile()); }

// The display questions are the document's.
bool CZygMultiDimImage::ImgDispChannelProperty(const wchar_t* name, AC_VALUE& out)
{
    auto* doc = dynamic_cast<CZygImgDoc*>(&ParentImgDoc());
    return doc != nullptr && doc->IterateDPFAndGetDisplayLayerAndChannel(ID(), name, out);
}

bool CZygMultiDimImage::ImgPlaneProperty(const wchar_t* name, std::string& out)
{
    auto* doc = dynamic_cast<CZygImgDoc*>(&ParentImgDoc());
    return doc != nullptr && doc->IteratePlaneProperty(name, out);
}

// Stand-ins for the operations of later stages.
void CZygMultiDimImage::GetCroppedLevelImageSize(uint32_t, int*) { VORDAL_ASSERT_FAIL(); }
AC_Result CZygMultiDimImage::GroupExposureTime(uint32_t, std::string&) { VORDAL_ASSERT_FAIL(); }
bool CZygMultiDimImage::ImageFrameProperties(const wchar_t*, std::string&) { VORDAL_ASSERT_FAIL(); }
uint32_t CZygMultiDimImage::PixelWidthForLevel(uint32_t) { VORDAL_ASSERT_FAIL(); }
double CZygMultiDimImage::StageXPositionValue() { VORDAL_ASSERT_FAIL(); }
const wchar_t* CZygMultiDimImage::StageXPositionUnits() { VORDAL_ASSERT_FAIL(); }
double CZygMultiDimImage::StageYPositionValue() { VORDAL_ASSERT_FAIL(); }
const wchar_t* CZygMultiDimImage::StageYPositionUnits() { VORDAL_ASSERT_FAIL(); }
wchar_t* CZygMultiDimImage::ExperimentName() { VORDAL_ASSERT_FAIL(); }
bool CZygMultiDimImage::LUTInfoShadowHighlight(int, int, int&, int&) { VORDAL_ASSERT_FAIL(); }
wchar_t* CZygMultiDimImage::SampleName() { VORDAL_ASSERT_FAIL(); }
wchar_t* CZygMultiDimImage::SampleDescription() { VORDAL_ASSERT_FAIL(); }
CFrame* CZygMultiDimImage::Frame_init(CFrameIdx&) { VORDAL_ASSERT_FAIL(); }
bool CZygMultiDimImage::VectorGraphicsImages_init(std::vector<CVectorGraphicsImage*>&) { VORDAL_ASSERT_FAIL(); }
bool CZygMultiDimImage::DeepZoomPyramidLevels_init(std::vector<CDeepZoomPyramidLevel*>&) { VORDAL_ASSERT_FAIL(); }
bool CZygMultiDimImage::DeepZoomTilePixelWidth_init(uint32_t&, uint16_t) { VORDAL_ASSERT_FAIL(); }
bool CZygMultiDimImage::DeepZoomTilePixelHeight_init(uint32_t&, uint16_t) { VORDAL_ASSERT_FAIL(); }
bool CZygMultiDimImage::LeftCroppingOfLevel0TileMatrixInPixels_init(int32_t&) { VORDAL_ASSERT_FAIL(); }
bool CZygMultiDimImage::TopCroppingOfLevel0TileMatrixInPixels_init(int32_t&) { VORDAL_ASSERT_FAIL(); }
bool CZygMultiDimImage::VordaPropset_init(const wchar_t*, AC_PARAM&, CVordaPropset&) { VORDAL_ASSERT_FAIL(); }
bool CZygMultiDimImage::Channels_init(CChannels&) { VORDAL_ASSERT_FAIL(); }
bool CZygMultiDimImage::ObjectiveLens_init(CObjectiveLens*&) { VORDAL_ASSERT_FAIL(); }
