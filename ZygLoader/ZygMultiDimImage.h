#pragma once
// One image stack of a Zyg container: a group of the accessor interface.
// Everything is read lazily from the stack's part of the tag tree and, for
// pixels, from the stack's tile-data file in the container's companion
// folder; constructing a stack reads nothing.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <tiffio.h>

#include "CommonImageAccess/Image/MultiDimImage.h"
#include "ZygLoader/ZYGFormat.h"
#include "ZygLoader/TileFile/KuvTile.h"
#include "ZygLoader/ZygNonPixDimWithUnits_MetaData.h"

class CZygImgDoc;
class CKuvFile;
class CZygFrame;
class CVectorGraphicsPoint;
class CZygDataFieldForBlob;
class CZygDataFieldForBlobWithZygTags;
class CZygMetaDataForShapeVolumeObject;
namespace pugi {
class xml_node;
}
using CZygMetaDataForImgFrames = std::map<CFrameIdx, CZygMetaDataForImgFrame*>;

class CZygMultiDimImage : public CMultiDimImage {
public:
    // The values of a dimension channel's meaning field.
    struct ZygDimensionMeaning {
        enum E1 : int32_t {
            Invalid = -1,
            Z = 1,
            T = 2,
            L = 3,
            C = 4,
            Unknown = 5,
            Phase = 6,
        };
    };

    // The stack of `doc` described by metaData; its ID is the stack ID.
    CZygMultiDimImage(CZygMetaDataForMultiDimImg& metaData, CZygImgDoc& doc);
    // Empties the stack's own lists; what they point to belongs to others.
    ~CZygMultiDimImage() override;

    CZygMetaDataForMultiDimImg& MetaData() { return _MetaData; }

    // Identity.
    const wchar_t* Name() override;
    const wchar_t* Description() override;
    std::wstring CreationTime() override;
    int ImageStackType() override;
    bool HasMissingTilesConcept() override;
    void DbgValidateNullDeepZoomTile() override;

    // Where the pixels lie: decided once, from the first frame's tile-data
    // field and the candidates in the stack folder. Sets errno to 0.
    bool UsesKuvFile();
    // The first frame names a tile-data file the stack folder lacks.
    bool IsKuvFileMissing();
    // <container folder>/_<container stem>_/stack<ID>.
    std::wstring KuvFolderPath();
    // The chosen candidate's full path in folder, or "" when none.
    std::wstring KuvFileName(const std::wstring& folder);
    // Whether the last candidate lookup found an OME-TIFF file.
    bool IsOmeTiffKuvFile() const { return _IsOmeTiffKuvFile; }
    // The opened tile-data file, opened on the first successful call; null
    // with errno set when it cannot be opened. Only for a stack that uses
    // one.
    CKuvFile* KuvFile();
    // One attempt to open the tile-data file; null on failure.
    CKuvFile* OpenKuvFile();

    // Stack-level checks over the first frame.
    bool DbgDoesNotUseIFD0();
    // The container handle on the first frame's directory.
    TIFF* TiffFilePtr();

    // Frames: the frame node of every frame index, built on first use.
    CZygMetaDataForImgFrames& ZygMetaDataForImgFrames();
    // Tiles of the tile-data file no frame has claimed; refilled with all
    // tiles whenever found empty.
    CKuvTiles& KuvTilesNotYetMappedToFrames();
    // The container handle on the directory of the stack's first frame.
    TIFF* TiffFilePtrSetToIfdOf1stFrame();
    // The frame in the next higher recorded directory; null past the last.
    CFrame* NextFrameOnDisk(uint32_t idxOfIfdOfCurrentFrame);
    // Consistency of a frame node's Z, T and L coordinates with its index.
    void ValidateFrameMetaDataIsInLineWithItsSupposedIdx(CZygMetaDataForImgFrame& frameMetaData, CFrameIdx& frameIdx);
    void ValidateFrameMetaDataIsInLineWithItsSupposedIdx(CZygMetaDataForImgFrame& frameMetaData, CFrameIdx& frameIdx,
                                                         DimensionType::E type);

    // Dimension layout: the scan of the dimension channels and the matching
    // of the stored points-per-dimension list against it.
    bool GetDimDataFromDimChannels(CZygDimMetaDatas& dimMetaDatas);
    bool GetDimDataFromDimChannel(CZygDimMetaDatas& dimMetaDatas, CZygMetaDataForDimensionChannel& channel);
    // The Z, T, L and C dimensions in stored order; only after the scan.
    std::vector<DimensionType::E>& ExistenceAndIdxOfZygZtlcDims();
    // One entry per dimension node, Dummy for one without channels.
    std::vector<DimensionType::E> ExistenceAndIdxOfZygZtlcDimsIncludingDummyDims();
    uint32_t NumOfImgDimMeaningTags();
    // Points per existing dimension; empty when the stored list is absent.
    CNumOfPointsPerDim& NumOfPointsPerDimWithoutDummyEles();
    // For each stored entry the dimension it counts, or Dummy.
    std::vector<DimensionType::E>& DumminessOfNumOfPointsPerDim();

    // Gathering of one dimension's start and step from its first channel.
    bool GetZDimDataFromDimChannel(CZygDimMetaDatas& dimMetaDatas, CZygMetaDataForDimensionChannel& channel);
    bool GetTDimDataFromDimChannel(CZygDimMetaDatas& dimMetaDatas, CZygMetaDataForDimensionChannel& channel);
    bool GetLDimDataFromDimChannel(CZygDimMetaDatas& dimMetaDatas, CZygMetaDataForDimensionChannel& channel);

    // The dimension build: X and Y, then Z, T and L from the dimension
    // channels and the frame coordinates, into an empty map.
    bool DimensionHavingUnits_init(CDimensions& dimensions) override;
    // X and Y over the stack properties volume; false without one.
    bool XyDimensions_init(CDimensions& dimensions);
    // Checks the frame count against the point counts, passes every frame's
    // coordinates to the records and closes them.
    bool GetOrValidateDimMetaDatasFromFrames(CZygDimMetaDatas& dimMetaDatas);
    bool GetOrValidateDimMetaDatasFromFrame(CZygDimMetaDatas& dimMetaDatas,
                                            CZygMetaDataForFrameProperties& frameProps, bool dontAddToPointsOfTDim);
    bool GetOrValidateDimMetaDataFromFrame(CZygNonPixDimWithUnits_MetaData& dimMetaData,
                                           CZygMetaDataForFrameProperties& frameProps, bool dontAddToPointsOfTDim);
    // The frame's Z, T or L coordinate, when it has one.
    std::optional<CZygFrameCoordMetaData> FrameCoordMetaData(DimensionType::E type,
                                                             CZygMetaDataForFrameProperties& frameProps);
    // The coordinate in accessor units; a coordinate without value or unit
    // is an assertion.
    double GetCoordValueFromFrameCoordMetaData(DimensionType::E type, const CZygFrameCoordMetaData& coord);
    const wchar_t* NativeUnitsOfFrameCoord(DimensionType::E type, const CZygFrameCoordMetaData& coord);
    // A record still evenly spaced becomes unevenly spaced.
    void IfNeededUpdateGapBetweenPointsForUnevenlySpacedFrame(CZygNonPixDimWithUnits_MetaData& dimMetaData);
    // Logs a first coordinate that contradicts a known first point.
    void ValidateFirstPointVsCoordOfThisFrame(const CZygNonPixDimWithUnits_MetaData& dimMetaData, double coord);
    void ValidateConvertedCoordValueAndIfNeededAddToPoints(CZygNonPixDimWithUnits_MetaData& dimMetaData, double coord,
                                                           bool dontAddToPointsOfTDim);
    // Sets the stored point counts and creates Z, T and L into dimensions.
    bool FinalizeDimCacheUsingZygFieldForNumOfPointsPerDim(CZygDimMetaDatas& dimMetaDatas, CDimensions& dimensions);

    // Width (true) or height in pixels, from the first frame's boundary.
    uint32_t PixelWidthOrHeight(bool width);

    // Display questions, answered by the document.
    bool ImgDispChannelProperty(const wchar_t* name, AC_VALUE& out) override;
    bool ImgPlaneProperty(const wchar_t* name, std::string& out) override;

    // x, y, width, height of the level's image after cropping; a level the
    // stack lacks is an assertion and writes nothing.
    void GetCroppedLevelImageSize(uint32_t levelId, int* rect) override;
    uint32_t PixelWidthForLevel(uint32_t level) override;

    // Exposure time of a channel as decimal text: the stack's exposure
    // device, else the channel's, else the first frame with an optical path.
    AC_Result GroupExposureTime(uint32_t channelId, std::string& out) override;
    AC_Result GetExposureTimeforStack(std::string& out);
    AC_Result GetExposureTimeForDimension(uint32_t channelId, std::string& out);
    AC_Result GetExposureTimeForFrames(std::string& out);

    // Frame origin, scale, units and axis meanings as custom-data texts.
    bool ImageFrameProperties(const wchar_t* name, std::string& out) override;
    // Stage position and its unit text: NaN and "" when unknown.
    double StageXPositionValue() override;
    const wchar_t* StageXPositionUnits() override;
    double StageYPositionValue() override;
    const wchar_t* StageYPositionUnits() override;
    // Work texts of the stack's device property set, or null.
    wchar_t* ExperimentName() override;
    // Display limits of a channel, rounded and clamped to its component
    // depth in bytes; false without limits.
    bool LUTInfoShadowHighlight(int channelId, int channelDepth, int& shadow, int& highlight) override;
    // The limits of the dimension channel whose second tag is channelId.
    bool CheckLutInfo_DimensionChannel2007Node(int32_t channelId, double& shadow, double& highlight);
    // The limits of the stack properties.
    bool CheckLutInfo_DimensionChannel2005Node(double& shadow, double& highlight);
    wchar_t* SampleName() override;
    wchar_t* SampleDescription() override;

    // Regions of interest: the measurement blobs of the stack, of its
    // frames and channels, then of the document, in that order.
    bool VectorGraphicsImages_initFromBlob(CZygDataFieldForBlob& blob, std::vector<CVectorGraphicsImage*>& images);
    // Version 4: the ROI XML from its root element down to the object list.
    void ParseXmlOfRoiBlobV4(const pugi::xml_node& qrXml, std::vector<CVectorGraphicsImage*>& images);
    void ReadEachXmlRoi(const pugi::xml_node& objectList, std::vector<CVectorGraphicsImage*>& images);
    void ReadShapePoints(const pugi::xml_node& shapePoints, std::vector<CVectorGraphicsPoint*>& points);
    // Version 3: one region per object tag tree.
    bool VectorGraphicsImages_initFromBlobWithZygTags(std::vector<CVectorGraphicsImage*>& images,
                                                      CZygDataFieldForBlobWithZygTags& blob);
    // The shape class of a "measure:ShapeClass" property, classified; shape
    // type and shape stay empty for a class that gives no region.
    void ReadRoiTypeAndShape(const pugi::xml_node& shapeClassProperty, std::wstring& shapeClass,
                             std::wstring& shapeType, std::wstring& shape);
    // The same for a tag tree, with the points its geometry fields give.
    bool GetShapeAndPoints(const std::wstring& shapeClass, CZygMetaDataForShapeVolumeObject& object,
                           std::wstring& shapeType, std::wstring& shape, std::vector<CVectorGraphicsPoint*>& points);
    // The geometry collectors: each appends to an empty list.
    void GetRectanglePoints(CZygMetaDataForShapeVolumeObject& object, std::vector<CVectorGraphicsPoint*>& points);
    void GetCirclePoints(CZygMetaDataForShapeVolumeObject& object, std::vector<CVectorGraphicsPoint*>& points);
    void GetMultiplePoints(CZygMetaDataForShapeVolumeObject& object, std::vector<CVectorGraphicsPoint*>& points);
    void GetEllipsePoints(CZygMetaDataForShapeVolumeObject& object, std::vector<CVectorGraphicsPoint*>& points);
    void GetSinglePoint(CZygMetaDataForShapeVolumeObject& object, std::vector<CVectorGraphicsPoint*>& points);

protected:
    bool Coords_init(CCoords& coords) override;
    bool PixelOrRealWorldWidth_init(double& out) override;
    bool PixelOrRealWorldHeight_init(double& out) override;
    CFrame* Frame_init(CFrameIdx& idx) override;
    bool VectorGraphicsImages_init(std::vector<CVectorGraphicsImage*>& images) override;
    bool DeepZoomPyramidLevels_init(std::vector<CDeepZoomPyramidLevel*>& levels) override;
    bool DeepZoomTilePixelWidth_init(uint32_t& out, uint16_t key) override;
    bool DeepZoomTilePixelHeight_init(uint32_t& out, uint16_t key) override;
    bool LeftCroppingOfLevel0TileMatrixInPixels_init(int32_t& out) override;
    bool TopCroppingOfLevel0TileMatrixInPixels_init(int32_t& out) override;
    bool Channels_init(CChannels& channels) override;
    bool ObjectiveLens_init(CObjectiveLens*& lens) override;

    bool UsesKuvFile_init(bool& out);
    bool ZygMetaDataForImgFrames_init(CZygMetaDataForImgFrames& map);
    bool ZygMetaDataForImgFrames_init_recursive(CZygMetaDataForImgFrames& map, uint32_t idxInImgDimMeanings,
                                                uint32_t& idxInImgFrames, CFrameIdx& frameIdx,
                                                bool framesAreAllchannelFrames);
    bool KuvTilesNotYetMappedToFrames_init(CKuvTiles& tiles);
    void Init_DimensionsRelated();
    bool NumOfImgDimMeaningTags_init(uint32_t& out);
    bool NumOfPointsPerDimWithoutDummyEles_init(CNumOfPointsPerDim& out);

private:
    // The stack properties volume (tag 2005), or null.
    CZygMetaDataForMultiDimImgProps* Props();
    // An assertion unless the dimension-channel scan has completed.
    void AssertScanned() const;
    // The tile size along one axis; see the width and height initialisers.
    bool DeepZoomTilePixelSize_init(uint32_t& out, uint16_t key, bool width);
    // The level-0 crop offset at position 0 (left) or 1 (top).
    bool CroppingOfLevel0_init(int32_t& out, size_t position);
    // The frame (0, 0, 0, 0); no frames is an assertion.
    CZygFrame& FirstFrame();
    // The TIFF directory index of a frame node; absent is an assertion.
    static uint32_t TiffIfdOf(CZygMetaDataForImgFrame& frame);

    CZygMetaDataForMultiDimImg& _MetaData;
    uint32_t _NumOfImgDimMeaningTags = kUnknownUint32;
    std::vector<DimensionType::E> _ExistenceAndIdxOfZygZtlcDims;
    std::vector<DimensionType::E> _ExistenceAndIdxOfZygZtlcDimsIncludingDummyDims;
    CNumOfPointsPerDim _NumOfPointsPerDimWithoutDummyEles;
    std::vector<DimensionType::E> _DumminessOfNumOfPointsPerDim;
    CKuvFile* _KuvFile = nullptr;
    bool _UsesKuvFile = false;
    bool Is_UsesKuvFile_Initialized = false;
    bool _IsKuvFileMissing = false;
    bool _IsOmeTiffKuvFile = false;
    CKuvTiles _KuvTilesNotYetMappedToFrames;
    CZygMetaDataForImgFrames _ZygMetaDataForImgFrames;
    std::map<uint32_t, CFrame*> FramesIndexedByTiffIfdIdx;
    uint32_t MaxFrameTiffIfdIdx = 0;
};
