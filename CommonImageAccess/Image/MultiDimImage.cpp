#include "CommonImageAccess/Image/MultiDimImage.h"

#include <cerrno>

#include "CommonImageAccess/Dimension/ChannelDimension.h"
#include "CommonImageAccess/Dimension/PyramidDimension.h"
#include "CommonImageAccess/Pyramid/DeepZoomPyramidLevel.h"
#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/Containers.h"

namespace {

const std::vector<DimensionType::E> MandatoryDimensions = GetMandatoryDimensions();

}  // namespace

CMultiDimImage::CMultiDimImage(uint32_t id, CImgDoc& parentImgDoc, bool isRealWorldSizeOrPixelSizeAvailable)
    : ObjThatHasCoords(isRealWorldSizeOrPixelSizeAvailable), _ParentImgDoc(parentImgDoc), _ID(id)
{
    errno = 0;
}

CMultiDimImage::~CMultiDimImage()
{
    CallDeleteOnAllPointersIn(_DeepZoomPyramidLevels);
    CallDeleteOnAllPointersIn(_Channels);
    CallDeleteOnAllPointersIn(_Dimensions);
}

CDimensions& CMultiDimImage::Dimensions()
{
    if (_Dimensions.empty() && !Dimensions_init(_Dimensions)) {
        DeleteAllAndClear(_Dimensions);
    }
    return _Dimensions;
}

bool CMultiDimImage::Dimensions_init(CDimensions& dimensions)
{
    if (!DimensionHavingUnits_init(dimensions)) {
        return false;
    }
    CDimension* const channels = ChannelDimension_init();
    if (channels == nullptr) {
        return false;
    }
    dimensions[DimensionType::DimensionType_C] = channels;
    CDimension* const levels = PyramidDimension_init();
    if (levels == nullptr) {
        return false;
    }
    dimensions[DimensionType::DimensionType_P] = levels;
    for (const DimensionType::E type : MandatoryDimensions) {
        if (!Exists(dimensions, type)) {
            VLOG("Missing mandatory dimension '%s'!", DimensionTypeToString(type));
            DeleteAllAndClear(dimensions);
            return false;
        }
    }
    return true;
}

CDimensions& CMultiDimImage::SignificantDimensions()
{
    if (_SignificantDimensions.empty()) {
        SignificantDimensions_init(_SignificantDimensions);
    }
    return _SignificantDimensions;
}

bool CMultiDimImage::SignificantDimensions_init(CDimensions& dimensions)
{
    VORDAL_ASSERT(dimensions.empty());
    for (const auto& [type, dimension] : Dimensions()) {
        // A count not known (0xFFFFFFFF) counts as more than one.
        if (IsMandatoryDimension(type) || dimension->NumOfPoints() > 1) {
            dimensions[type] = dimension;
        }
    }
    return true;
}

CChannels& CMultiDimImage::Channels()
{
    if (_Channels.empty() && !Channels_init(_Channels)) {
        DeleteAllAndClear(_Channels);
    }
    return _Channels;
}

std::vector<CDeepZoomPyramidLevel*>& CMultiDimImage::DeepZoomPyramidLevels()
{
    Dimensions();
    if (_DeepZoomPyramidLevels.empty() && !DeepZoomPyramidLevels_init(_DeepZoomPyramidLevels)) {
        DeleteAllAndClear(_DeepZoomPyramidLevels);
    }
    return _DeepZoomPyramidLevels;
}

CDimension* CMultiDimImage::ChannelDimension_init() { return new CChannelDimension(*this); }

CDimension* CMultiDimImage::PyramidDimension_init() { return new CPyramidDimension(*this); }

bool CMultiDimImage::ZoomoutFactor_init(double& out)
{
    out = 1.0;
    return true;
}

int32_t CMultiDimImage::LeftCroppingOfLevel0TileMatrixInPixels()
{
    if (_LeftCroppingOfLevel0TileMatrixInPixels == kUnknownCrop &&
        !LeftCroppingOfLevel0TileMatrixInPixels_init(_LeftCroppingOfLevel0TileMatrixInPixels)) {
        _LeftCroppingOfLevel0TileMatrixInPixels = kUnknownCrop;
    }
    return _LeftCroppingOfLevel0TileMatrixInPixels;
}

int32_t CMultiDimImage::TopCroppingOfLevel0TileMatrixInPixels()
{
    if (_TopCroppingOfLevel0TileMatrixInPixels == kUnknownCrop &&
        !TopCroppingOfLevel0TileMatrixInPixels_init(_TopCroppingOfLevel0TileMatrixInPixels)) {
        _TopCroppingOfLevel0TileMatrixInPixels = kUnknownCrop;
    }
    return _TopCroppingOfLevel0TileMatrixInPixels;
}
