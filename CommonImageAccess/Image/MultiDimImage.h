#pragma once
// One image (group) of a document: a set of frames over the frame
// dimensions Z, T, L and C, each stored as a pyramid of tiled levels. The
// image owns its dimensions, frames, pyramid levels, channels, regions of
// interest and objective lens; each is built on first request by an
// initialiser the format supplies, kept once built, and a failed build is
// undone and tried again on the next request.
#include <cstdint>
#include <string>
#include <vector>

#include "CommonImageAccess/Coordinate/ObjThatHasCoords.h"
#include "CommonImageAccess/Dimension/Dimension.h"
#include "CommonImageAccess/Frame/FrameIdx.h"
#include "CommonImageAccess/Pixel/PixelFrameFormat.h"
#include "CommonImageAccess/VordaPropsetProvider.h"

class CImgDoc;
class CDeepZoomPyramidLevel;
class CFrame;
class CObjectiveLens;
class CVectorGraphicsImage;

// Not known yet: the crop offsets of the level-0 tile grid.
constexpr int32_t kUnknownCrop = 2147483647;

class CMultiDimImage : public ObjThatHasCoords, public CVordaPropsetProvider {
public:
    // Deletes the objective lens, the frames, the pyramid levels, the
    // channels, the dimensions and the regions of interest, in this order.
    ~CMultiDimImage() override;

    uint32_t ID() const { return _ID; }
    CImgDoc& ParentImgDoc() { return _ParentImgDoc; }

    // X, Y, C, P and whichever of Z, T, L the format supplies; empty when
    // the format cannot supply them.
    CDimensions& Dimensions();
    // The mandatory axes and those with more than one point; shares the
    // objects of Dimensions().
    CDimensions& SignificantDimensions();
    CChannels& Channels();
    // One frame per combination of point indexes of the frame dimensions;
    // empty when a frame cannot be made.
    CFrames& Frames();
    std::vector<CVectorGraphicsImage*>& VectorGraphicsImages();
    // Null (logged) when the format has no lens description.
    CObjectiveLens* ObjectiveLens();
    // Index = level number; levels the file lacks are null.
    std::vector<CDeepZoomPyramidLevel*>& DeepZoomPyramidLevels();
    // Asked of the format on every call; 0xFFFFFFFF when it cannot answer.
    // Key 0 serves the position arithmetic, a level's TIFF directory its size.
    uint32_t DeepZoomTilePixelWidth(uint16_t key);
    uint32_t DeepZoomTilePixelHeight(uint16_t key);
    // How far the level-0 tile grid is shifted against the image, in
    // full-resolution pixels; kUnknownCrop when not known.
    int32_t LeftCroppingOfLevel0TileMatrixInPixels();
    int32_t TopCroppingOfLevel0TileMatrixInPixels();

protected:
    // An image is its own full resolution. Its coordinates (with X and Y,
    // which every frame shares) and its size come from the format.
    bool ZoomoutFactor_init(double& out) override;

public:
    // The format's operations, in this order.
    virtual const wchar_t* Name() = 0;
    virtual const wchar_t* Description() = 0;
    virtual std::wstring CreationTime() = 0;
    // True when the tile grid may have holes (a missing tile is no error).
    virtual bool HasMissingTilesConcept() = 0;
    // x, y, width, height of the level's image after cropping.
    virtual void GetCroppedLevelImageSize(uint32_t levelId, int* rect) = 0;
    virtual int ImageStackType() = 0;
    virtual AC_Result GroupExposureTime(uint32_t channelId, std::string& out) = 0;
    virtual bool ImgDispChannelProperty(const wchar_t* name, AC_VALUE& out) = 0;
    virtual bool ImgPlaneProperty(const wchar_t* name, std::string& out) = 0;
    virtual bool ImageFrameProperties(const wchar_t* name, std::string& out) = 0;
    // Run when a tile turns out missing.
    virtual void DbgValidateNullDeepZoomTile() = 0;

protected:
    // Adds X and Y and those of Z, T and L the image has to the empty map.
    virtual bool DimensionHavingUnits_init(CDimensions& dimensions) = 0;
    // Creates the frame of the index, which the frame takes over; null on
    // failure (the index then stays the caller's).
    virtual CFrame* Frame_init(CFrameIdx& idx) = 0;
    virtual bool VectorGraphicsImages_init(std::vector<CVectorGraphicsImage*>& images) = 0;

public:
    // The image's width in pixels at that level.
    virtual uint32_t PixelWidthForLevel(uint32_t level) = 0;

protected:
    // One point per pyramid level.
    virtual CDimension* PyramidDimension_init();
    virtual bool DeepZoomPyramidLevels_init(std::vector<CDeepZoomPyramidLevel*>& levels) = 0;
    virtual bool DeepZoomTilePixelWidth_init(uint32_t& out, uint16_t key) = 0;
    virtual bool DeepZoomTilePixelHeight_init(uint32_t& out, uint16_t key) = 0;
    virtual bool LeftCroppingOfLevel0TileMatrixInPixels_init(int32_t& out) = 0;
    virtual bool TopCroppingOfLevel0TileMatrixInPixels_init(int32_t& out) = 0;
    // Group property sets: the name goes to its handler below.
    bool VordaPropset_init(const wchar_t* name, AC_PARAM& params, CVordaPropset& out) override;
    // One point per channel.
    virtual CDimension* ChannelDimension_init();
    virtual bool Channels_init(CChannels& channels) = 0;

public:
    // NaN when not known.
    virtual double StageXPositionValue() = 0;
    virtual const wchar_t* StageXPositionUnits() = 0;
    virtual double StageYPositionValue() = 0;
    virtual const wchar_t* StageYPositionUnits() = 0;
    virtual wchar_t* ExperimentName() = 0;
    virtual bool LUTInfoShadowHighlight(int channelId, int channelDepth, int& shadow, int& highlight) = 0;
    virtual wchar_t* SampleName() = 0;
    virtual wchar_t* SampleDescription() = 0;

protected:
    virtual bool ObjectiveLens_init(CObjectiveLens*& lens) = 0;

    // isRealWorldSizeOrPixelSizeAvailable: whether the format's width and
    // height initialisers give real-world sizes (true) or pixel sizes.
    CMultiDimImage(uint32_t id, CImgDoc& parentImgDoc, bool isRealWorldSizeOrPixelSizeAvailable);

private:
    bool Dimensions_init(CDimensions& dimensions);
    bool SignificantDimensions_init(CDimensions& dimensions);
    // Creates the frames in odometer order, the first frame dimension
    // outermost.
    bool Frames_init(CFrames& frames);
    bool Frames_init_recursive(CFrames& frames, std::vector<uint32_t>& chosenIdxValues,
                               std::vector<CDimension*>& frameIdxDimensions);
    // Creates the frame of one complete choice of indexes.
    bool Frames_init_one(CFrames& frames, const std::vector<uint32_t>& chosenIdxValues,
                         const std::vector<CDimension*>& frameIdxDimensions);
    void Properties_init();
    void Properties_destroy();

    // The group property sets: each fills out from the parameters, or
    // returns false with errno set.
    bool VordaPropset_CreationDateTime(AC_PARAM& params, CVordaPropset& out);
    bool VordaPropset_EnabledChannelIdList(AC_PARAM& params, CVordaPropset& out);
    bool VordaPropset_ImageChannelIdList(AC_PARAM& params, CVordaPropset& out);
    bool VordaPropset_ChannelInfo(AC_PARAM& params, CVordaPropset& out);
    bool VordaPropset_Axes(AC_PARAM& params, CVordaPropset& out);
    bool VordaPropset_AxisInfo(AC_PARAM& params, CVordaPropset& out);
    bool VordaPropset_ObjectiveLensInfo(AC_PARAM& params, CVordaPropset& out);
    bool VordaPropset_XYStagePosition(AC_PARAM& params, CVordaPropset& out);
    bool VordaPropset_GroupName(AC_PARAM& params, CVordaPropset& out);
    bool VordaPropset_AnalysisRoiList(AC_PARAM& params, CVordaPropset& out);
    bool VordaPropset_ImagingRoiList(AC_PARAM& params, CVordaPropset& out);
    bool VordaPropset_ImagingRoiInfo(AC_PARAM& params, CVordaPropset& out);
    bool VordaPropset_UpdateDateTime(AC_PARAM& params, CVordaPropset& out);
    bool VordaPropset_WorkInfo(AC_PARAM& params, CVordaPropset& out);
    bool VordaPropset_LutInfo(AC_PARAM& params, CVordaPropset& out);

    CImgDoc& _ParentImgDoc;
    const uint32_t _ID;
    CDimensions _Dimensions;
    CDimensions _SignificantDimensions;
    CFrames _Frames;
    std::vector<CVectorGraphicsImage*> _VectorGraphicsImages;
    std::vector<CDeepZoomPyramidLevel*> _DeepZoomPyramidLevels;
    uint32_t _DeepZoomTilePixelWidth = kUnknownUint32;
    uint32_t _DeepZoomTilePixelHeight = kUnknownUint32;
    int32_t _LeftCroppingOfLevel0TileMatrixInPixels = kUnknownCrop;
    int32_t _TopCroppingOfLevel0TileMatrixInPixels = kUnknownCrop;
    CChannels _Channels;
    CObjectiveLens* _ObjectiveLens = nullptr;
};
