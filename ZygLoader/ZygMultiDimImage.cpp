#include "ZygLoader/ZygMultiDimImage.h"

#include <cerrno>
#include <cmath>
#include <cstdint>

#include "CommonUtil/CommonUtil.h"
#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/DataWithType.h"
#include "CommonImageAccess/Pyramid/DeepZoomPyramidLevel.h"
#include "ZygLoader/ZygFrame.h"
#include "ZygLoader/ZygImgDoc.h"

namespace {

constexpr const char* kPropsMissing = "Error: mandatory tag 'MultiDimImgProps' is missing!";
constexpr int kUnknownStackType = -1;
// Doubles that truncate into the 32-bit range lie strictly between these.
constexpr double kBelowInt32 = -2147483649.0;
constexpr double kAboveInt32 = 2147483648.0;

// A level's size or crop offset truncated to 32 bits. A value no int32
// holds (NaN, from a level whose zoom-out factor or crop point a damaged
// file leaves unknown) is an internal error, not an undefined conversion.
int32_t TruncatedInt32(double value)
{
    VORDAL_ASSERT(value > kBelowInt32 && value < kAboveInt32);
    return static_cast<int32_t>(value);
}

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

bool CZygMultiDimImage::DbgDoesNotUseIFD0()
{
    if (UsesKuvFile()) {
        return true;
    }
    if (IsKuvFileMissing()) {
        errno = EREMOTE;
        throw "TODO: complete for missing KUV file case";
    }
    return TiffIfdOf(FirstFrame().MetaData()) != 0;
}

TIFF* CZygMultiDimImage::TiffFilePtr() { return FirstFrame().TiffFilePtr(); }

CZygFrame& CZygMultiDimImage::FirstFrame()
{
    CFrames& frames = Frames();
    VORDAL_ASSERT(!frames.empty());
    const auto first = frames.find(CFrameIdx(0, 0, 0, 0));
    VORDAL_ASSERT(first != frames.end());
    return dynamic_cast<CZygFrame&>(*first->second);
}

void CZygMultiDimImage::GetCroppedLevelImageSize(uint32_t levelId, int* rect)
{
    std::vector<CDeepZoomPyramidLevel*>& levels = DeepZoomPyramidLevels();
    // A level the stack lacks is not read; nothing is written.
    VORDAL_ASSERT(levelId < levels.size() && levels[levelId] != nullptr);
    CDeepZoomPyramidLevel& level = *levels[levelId];
    const double zoomout = level.ZoomoutFactor();
    // All four are worked out before any is written.
    const int32_t width = TruncatedInt32(PixelWidth() / zoomout);
    const int32_t height = TruncatedInt32(PixelHeight() / zoomout);
    const int32_t x = TruncatedInt32(std::floor(level.getFirstPointForCrop(true) + 0.5));
    const int32_t y = TruncatedInt32(std::floor(level.getFirstPointForCrop(false) + 0.5));
    rect[0] = x;
    rect[1] = y;
    rect[2] = width;
    rect[3] = height;
}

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
