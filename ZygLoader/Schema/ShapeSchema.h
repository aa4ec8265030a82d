#pragma once
// The region-of-interest shape of a measurement object: its shape class,
// the geometry of the region and its name.
#include "ZygLoader/Schema/SchemaGetters.h"

class CZygMetaDataForShapeProperty : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForShapeProperty, 4096);
    ZYG_ARRAY(wchar_t, RoiName, 512);
};

// Every geometry field holds one point (x, y) but the vertex count.
class CZygMetaDataForShapeVolumeObject : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForShapeVolumeObject, 0);
    ZYG_ARRAY(double, RectTopLeft, 20993);
    ZYG_ARRAY(double, RectBottomRight, 20994);
    ZYG_ARRAY(double, RotRectRotationPoint, 21344);
    ZYG_ARRAY(double, RotRectFirstSide, 21345);
    ZYG_ARRAY(double, RotRectSecondSide, 21346);
    ZYG_ARRAY(double, CircleFirstPoint, 21341);
    ZYG_ARRAY(double, CircleSecondPoint, 21342);
    ZYG_ARRAY(double, CircleThirdPoint, 21343);
    ZYG_ARRAY(double, RadiusOfCircle, 21329);
    ZYG_ARRAY(double, CenterOfCircle, 21330);
    ZYG_SCALAR(int32_t, PolygonNumOfPts, 20737);
    ZYG_ARRAY(double, SinglePoint, 21249);
    // One view per vertex, in vertex order.
    ZYG_ARRAY_LIST(double, PolygonPts, 20738);
    ZYG_ARRAY(double, EllipseCenter, 21347);
    ZYG_ARRAY(double, EllipseXCoords, 21348);
    ZYG_ARRAY(double, EllipseYCoords, 21349);
    ZYG_CHILD(CZygMetaDataForShapeProperty, ShapeProperty, 4096);
};

class CZygMetaDataForShapeVolume : public CZygDataFieldNodeWrapper {
    ZYG_ACCESSOR(CZygMetaDataForShapeVolume, 0x40000001);
    ZYG_ARRAY(wchar_t, RoiShape, 1);
    ZYG_CHILD(CZygMetaDataForShapeVolumeObject, ShapeVolumeObject, 0);
};
