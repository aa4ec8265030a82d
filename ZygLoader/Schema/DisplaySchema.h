/*
 * Reads the display settings from the top down: the process flow lists its layers, and each layer
 * lists its channels. Tags count only beneath their parent: 2011 is the flow itself here, but the
 * plane unit inside a display channel.
 */
#pragma once
// The display process flow: the display layers in display order and their
// display channels.
#include "ZygLoader/Schema/SchemaGetters.h"

class CZygMetaDataForDispChannel : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForDispChannel, 2013);
    ZYG_SCALAR(int32_t, StackToBeDisplayed, 10005);
    ZYG_SCALAR(int32_t, ImgDspOperType, 10000);
    // Stored as a DWT_CHAR; any nonzero byte, such as 2, reads as true.
    ZYG_SCALAR(bool, ImgDspLayerHidden, 10056);
    ZYG_SCALAR(int32_t, ImgDspOperId, 10001);
    ZYG_SCALAR(double, ImgDspTranspNumber, 10009);

public:
    // The array getters return views onto the node's own elements, not copies, so the node must
    // outlive them.
    CArrayStartAndSize<wchar_t>* ImgPlaneUnit() { return _ImgPlaneUnit_.Get(Node); }
    CArrayStartAndSize<wchar_t>* ImgPlaneYUnitRWC() { return _ImgPlaneYUnitRWC_.Get(Node); }
    CArrayStartAndSize<double>* ImgPlaneOriginRWC() { return _ImgPlaneOriginRWC_.Get(Node); }
    CArrayStartAndSize<double>* imgPlaneScaleRWC() { return _ImgPlaneScaleRWC_.Get(Node); }
    CArrayStartAndSize<int>* ImgPlaneRectPxc() { return _ImgPlaneRectPxc_.Get(Node); }

private:
    zygschema::CArray<wchar_t, 2011> _ImgPlaneUnit_;
    zygschema::CArray<wchar_t, 2063> _ImgPlaneYUnitRWC_;
    zygschema::CArray<double, 20006> _ImgPlaneOriginRWC_;
    zygschema::CArray<double, 20007> _ImgPlaneScaleRWC_;
    zygschema::CArray<int, 20008> _ImgPlaneRectPxc_;
};

class CZygMetaDataForDispLayer : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForDispLayer, 2012);
    // Taken from the layer node itself rather than a child; asserts when the node has no second
    // tag.
    ZYG_SECOND_TAG(StackIdx);
    ZYG_CHILD_LIST(CZygMetaDataForDispChannel, DispChannels, 2013);
};

class CZygMetaDataForDisplayProcessFlow : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForDisplayProcessFlow, 2011);
    ZYG_CHILD_LIST(CZygMetaDataForDispLayer, DispLayers, 2012);
};
