/*
 * Maps the nodes of one image stack to typed getters, as a tree that starts at the stack node (tag
 * 2001). From there a reader goes down to the frames, dimensions, blobs, channel properties and
 * the property node 2005, which leads on to the device properties, stage position and look-up
 * table. Where parent and child are both declared here, they repeat the same tag, so a change to
 * one needs the other. A tag has a meaning only below its parent: 2003 is the points per dimension
 * under the stack but the display limits under its properties.
 */
#pragma once
// One image stack: its frames, dimensions, properties, stage position,
// look-up table and blobs.
#include "ZygLoader/Schema/DimensionSchema.h"
#include "ZygLoader/Schema/FrameSchema.h"

// The number and its unit are two fields of the same node, so take XUnit along with XAbsolute: the
// number alone does not tell its scale.
class CZygMetaDataForimgStagePosX : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForimgStagePosX, 21007);
    ZYG_SCALAR(double, XAbsolute, zygschema::kValueTag);
    ZYG_ARRAY(wchar_t, XUnit, zygschema::kUnitTag);
};

class CZygMetaDataForimgStagePosY : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForimgStagePosY, 21008);
    ZYG_SCALAR(double, YAbsolute, zygschema::kValueTag);
    ZYG_ARRAY(wchar_t, YUnit, zygschema::kUnitTag);
};

// The text caches are named after the information, not the getters.
class CZygMetaDataForimgDevPropSet : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForimgDevPropSet, 21000);
    ZYG_CHILD(CZygMetaDataForimgStagePosX, imgStagePosX, 21007);
    ZYG_CHILD(CZygMetaDataForimgStagePosY, imgStagePosY, 21008);

public:
    CArrayStartAndSize<wchar_t>* GetExperimentName() { return _ExperimentNameInfo.Get(Node); }
    CArrayStartAndSize<wchar_t>* GetSampleName() { return _SampleNameInfo.Get(Node); }
    CArrayStartAndSize<wchar_t>* GetSampleDescription() { return _SampleDescriptionInfo.Get(Node); }

private:
    // The template argument binds each cache to its tag, and the getter passes in this object's
    // Node at the time of the call.
    zygschema::CArray<wchar_t, 0x2ACA2> _ExperimentNameInfo;
    zygschema::CArray<wchar_t, 21104> _SampleNameInfo;
    zygschema::CArray<wchar_t, 21105> _SampleDescriptionInfo;
};

// A look-up table node may be a simple-type field holding the table
// itself; its users look at the node's kind before asking LUTAbsolute.
class CZygMetaDataForImgDisplayLutForSingleChannel : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForImgDisplayLutForSingleChannel, 2004);
    // This covers the form where the table sits one level down, in a field under the value tag.
    ZYG_ARRAY(unsigned char, LUTAbsolute, zygschema::kValueTag);
};

class CZygMetaDataForMultiDimImgProps : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForMultiDimImgProps, 2005);
    ZYG_CHILD(CZygMetaDataForimgDevPropSet, imgDevPropSet, 21000);
    ZYG_ARRAY(wchar_t, ImgFrameYUnitRWC, 2064);
    ZYG_ARRAY(double, ImgDisplayLimits, 2003);
    ZYG_CHILD(CZygMetaDataForImgDisplayLutForSingleChannel, ImgDisplayLutForSingleChannel, 2004);
    ZYG_ARRAY(double, ImgFrameOriginRWC, 2018);
    ZYG_ARRAY(double, ImgFrameScaleRWC, 2019);
    ZYG_ARRAY(wchar_t, ImgFrameUnitRWC, 2020);
    ZYG_ARRAY(wchar_t, ImgStackName, 2030);
    ZYG_CHILD(CZygMetaDataForStackLevelImgOpticalPath, StackLevelImgOpticalPath, zygschema::kOpticalPathTag);
    ZYG_SCALAR(int64_t, ImgCreationTime, 2015);
    ZYG_SCALAR(int32_t, ImgStackType, 2074);
    ZYG_SCALAR(int32_t, ImgAxis0Meaning, 2451);
    ZYG_SCALAR(int32_t, ImgAxis1Meaning, 2452);
};

// Blob nodes: their users take the node, a blob field, through DbgNode().
class CZygMetaDataForZygLayerBlob : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForZygLayerBlob, 2024);
};

class CZygMetaDataForChannelBlob : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForChannelBlob, 2024);
};

class CZygMetaDataForChannelProp : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForChannelProp, 2036);
    ZYG_CHILD_LIST(CZygMetaDataForChannelBlob, ChannelBlobs, 2024);
};

class CZygMetaDataForMultiDimImg : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForMultiDimImg, 2001);
    ZYG_SECOND_TAG(StackID);
    ZYG_CHILD_LIST(CZygMetaDataForImgFrame, ImgFrames, 2002);
    ZYG_CHILD(CZygMetaDataForMultiDimImgProps, MultiDimImgProps, 2005);
    ZYG_CHILD_LIST(CZygMetaDataForDimension, Dimensions, 2007);
    ZYG_CHILD_LIST(CZygMetaDataForZygLayerBlob, ZygLayerBlobs, 2024);
    ZYG_ARRAY(unsigned int, NumOfPointsPerDim, 2003);
    ZYG_CHILD_LIST(CZygMetaDataForChannelProp, ChannelProps, 2036);
};
