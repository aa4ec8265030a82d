#pragma once
// The dimensions of an image stack (Z, T, L, C) and their dimension
// channels: meaning, start and spacing of the points, channel names,
// display ranges, look-up tables and channel-level devices.
#include "ZygLoader/Schema/DeviceSchema.h"

// Start and increment of Z, T and L: value-with-unit volumes.
class CZygMetaDataForImgZStart : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForImgZStart, 2012);
    ZYG_ARRAY(wchar_t, ZUnit, zygschema::kUnitTag);
    ZYG_SCALAR(double, ZStart, zygschema::kValueTag);
};

class CZygMetaDataForImgZIncrement : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForImgZIncrement, 2013);
    ZYG_SCALAR(double, ZStep, zygschema::kValueTag);
    ZYG_ARRAY(wchar_t, ZStepUnits, zygschema::kUnitTag);
};

class CZygMetaDataForImgTimeStart : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForImgTimeStart, 2100);
    ZYG_ARRAY(wchar_t, TUnit, zygschema::kUnitTag);
    ZYG_SCALAR(double, TStart, zygschema::kValueTag);
};

class CZygMetaDataForImgTimeIncrement : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForImgTimeIncrement, 2016);
    ZYG_SCALAR(double, TStep, zygschema::kValueTag);
    ZYG_ARRAY(wchar_t, TStepUnits, zygschema::kUnitTag);
};

class CZygMetaDataForImgLambdaStart : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForImgLambdaStart, 2039);
    ZYG_ARRAY(wchar_t, LUnit, zygschema::kUnitTag);
    ZYG_SCALAR(double, LStart, zygschema::kValueTag);
};

class CZygMetaDataForImgLambdaIncrement : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForImgLambdaIncrement, 2040);
    ZYG_SCALAR(double, LStep, zygschema::kValueTag);
    ZYG_ARRAY(wchar_t, LStepUnits, zygschema::kUnitTag);
};

// A look-up table node may be a simple-type field holding the table
// itself; its users look at the node's kind before asking LUTAbsolute.
class CZygMetaDataForImgDisplayLutForMultiChannel : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForImgDisplayLutForMultiChannel, 2004);
    ZYG_ARRAY(unsigned char, LUTAbsolute, zygschema::kValueTag);
};

// Only its presence counts.
class CZygMetaDataForWavelength : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForWavelength, 2417);
};

class CZygMetaDataForDimensionChannel : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForDimensionChannel, 2008);
    ZYG_CHILD(CZygMetaDataForChannelLevelImgOpticalPath, ChannelLevelImgOpticalPath, zygschema::kOpticalPathTag);
    ZYG_ARRAY(double, ImgDisplayLimits, 2003);
    ZYG_CHILD(CZygMetaDataForImgDisplayLutForMultiChannel, ImgDisplayLutForMultiChannel, 2004);
    ZYG_CHILD(CZygMetaDataForImgZStart, ImgZStart, 2012);
    ZYG_CHILD(CZygMetaDataForImgZIncrement, ImgZIncrement, 2013);
    ZYG_CHILD(CZygMetaDataForImgTimeStart, ImgTimeStart, 2100);
    ZYG_CHILD(CZygMetaDataForImgTimeIncrement, ImgTimeIncrement, 2016);
    ZYG_CHILD(CZygMetaDataForImgLambdaStart, ImgLambdaStart, 2039);
    ZYG_CHILD(CZygMetaDataForImgLambdaIncrement, ImgLambdaIncrement, 2040);
    ZYG_ARRAY(wchar_t, ImgDimChannelName, 2021);
    ZYG_SCALAR(int32_t, ImgDimMeaning, 2023);
    ZYG_CHILD(CZygMetaDataForWavelength, Wavelength, 2417);
};

class CZygMetaDataForDimension : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForDimension, 2007);
    ZYG_CHILD_LIST(CZygMetaDataForDimensionChannel, DimensionChannels, 2008);
};
