#pragma once
// One image (group) of a document: the dimensions it spans, its channels and
// its pyramid levels, each built on first request by an initialiser the
// format supplies and owned until the image is deleted.
#include <cstdint>
#include <vector>

#include "CommonImageAccess/Coordinate/ObjThatHasCoords.h"
#include "CommonImageAccess/Dimension/Dimension.h"
#include "CommonImageAccess/Pixel/PixelFrameFormat.h"

class CImgDoc;
class CDeepZoomPyramidLevel;

// Not-known value of the signed pixel offsets.
constexpr int32_t kUnknownCrop = 2147483647;

class CMultiDimImage : public ObjThatHasCoords {
public:
    virtual ~CMultiDimImage();
    CMultiDimImage(const CMultiDimImage&) = delete;
    CMultiDimImage& operator=(const CMultiDimImage&) = delete;

    uint32_t ID() const { return _ID; }
    CImgDoc& ParentImgDoc() { return _ParentImgDoc; }

    // X, Y, C, P and whichever of Z, T, L the format supplies; empty when
    // the format cannot supply them (built again on the next call).
    CDimensions& Dimensions();
    // The mandatory axes and those with more than one point; shares the
    // objects of Dimensions().
    CDimensions& SignificantDimensions();
    CChannels& Channels();
    // Index = level number; levels the file lacks are null.
    std::vector<CDeepZoomPyramidLevel*>& DeepZoomPyramidLevels();
    // Shift of the level-0 tile grid against the cropped image, in
    // full-resolution pixels; kUnknownCrop when not known.
    int32_t LeftCroppingOfLevel0TileMatrixInPixels();
    int32_t TopCroppingOfLevel0TileMatrixInPixels();

protected:
    // The flag tells whether the format's width and height initialisers
    // give real-world sizes (true) or pixel sizes (false).
    CMultiDimImage(uint32_t id, CImgDoc& parentImgDoc, bool isRealWorldSizeOrPixelSizeAvailable);

    // An image is its own full resolution.
    bool ZoomoutFactor_init(double& out) override;
    virtual bool LeftCroppingOfLevel0TileMatrixInPixels_init(int32_t& out) = 0;
    virtual bool TopCroppingOfLevel0TileMatrixInPixels_init(int32_t& out) = 0;

    // Adds X and Y and those of Z, T and L the image has to the empty map.
    virtual bool DimensionHavingUnits_init(CDimensions& dimensions) = 0;
    virtual CDimension* PyramidDimension_init();
    virtual bool DeepZoomPyramidLevels_init(std::vector<CDeepZoomPyramidLevel*>& levels) = 0;
    virtual CDimension* ChannelDimension_init();
    virtual bool Channels_init(CChannels& channels) = 0;

private:
    bool Dimensions_init(CDimensions& dimensions);
    bool SignificantDimensions_init(CDimensions& dimensions);

    CImgDoc& _ParentImgDoc;
    const uint32_t _ID;
    CDimensions _Dimensions;
    CDimensions _SignificantDimensions;
    std::vector<CDeepZoomPyramidLevel*> _DeepZoomPyramidLevels;
    CChannels _Channels;
    int32_t _LeftCroppingOfLevel0TileMatrixInPixels = kUnknownCrop;
    int32_t _TopCroppingOfLevel0TileMatrixInPixels = kUnknownCrop;
};
