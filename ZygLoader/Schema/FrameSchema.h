#pragma once
// One frame of an image stack: its coordinates, where its pixels lie (a
// TIFF directory of the container or a tile-data file), its blobs.
#include "ZygLoader/Schema/DeviceSchema.h"

// The Z, time and wavelength coordinates share their getters.
template <uint32_t Tag>
class CZygMetaDataForCoordOfFrame : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForCoordOfFrame, Tag);
    ZYG_SCALAR(double, Value, zygschema::kValueTag);
    ZYG_ARRAY(wchar_t, Units, zygschema::kUnitTag);
};
using CZygMetaDataForZCoordOfFrame = CZygMetaDataForCoordOfFrame<2014>;
using CZygMetaDataForTCoordOfFrame = CZygMetaDataForCoordOfFrame<2017>;
using CZygMetaDataForLCoordOfFrame = CZygMetaDataForCoordOfFrame<2041>;

class CZygMetaDataForFrameProperties : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForFrameProperties, 2006);
    ZYG_CHILD(CZygMetaDataForZCoordOfFrame, ZCoordOfFrame, 2014);
    ZYG_CHILD(CZygMetaDataForTCoordOfFrame, TCoordOfFrame, 2017);
    ZYG_CHILD(CZygMetaDataForLCoordOfFrame, LCoordOfFrame, 2041);
    ZYG_CHILD(CZygMetaDataForFrameLevelImgOpticalPath, imgOpticalPath, zygschema::kOpticalPathTag);
};

// The extended TIFF-directory field itself: its second tag is the index.
class CZygMetaDataForFrameTiffIfd : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForFrameTiffIfd, 2016);
    ZYG_SECOND_TAG(IdxOfTiffIfd);
};

class CZygMetaDataForVectorGraphicsFrame : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForVectorGraphicsFrame, 2017);
};

class CZygMetaDataForKuvFile : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForKuvFile, 2018);
    ZYG_ARRAY(int, ImgBoundary, 2053);
    ZYG_ARRAY(int, TileMatrixPixelOriginShiftFromCroppedImgPixelOrigin, 2410);
};

// Its users take the node, a blob field, through DbgNode().
class CZygMetaDataForFrameBlob : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForFrameBlob, 2024);
};

class CZygMetaDataForPixelFrameDataProperties : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForPixelFrameDataProperties, 2037);
    ZYG_ARRAY(int, ImgBoundary, 2053);
};

class CZygMetaDataForImgFrame : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForImgFrame, 2002);
    ZYG_CHILD(CZygMetaDataForFrameProperties, FrameProperties, 2006);
    ZYG_CHILD(CZygMetaDataForFrameTiffIfd, FrameTiffIfd, 2016);
    ZYG_CHILD(CZygMetaDataForVectorGraphicsFrame, VectorGraphicsFrame, 2017);
    ZYG_CHILD_LIST(CZygMetaDataForFrameBlob, FrameBlobs, 2024);
    ZYG_CHILD(CZygMetaDataForKuvFile, KuvFile, 2018);
    ZYG_CHILD(CZygMetaDataForPixelFrameDataProperties, PixelFrameDataProperties, 2037);
};
