#pragma once
// Base of every model object with a place and a size (image, frame, level,
// stored tile, area): its coordinates, its width and height in pixels and
// in real-world units, and its zoom-out factor against full resolution.
// The coordinates, real-world sizes and factor are computed once by the
// derived class's initialisers; pixel sizes are asked anew on every call.
#include <cstdint>

#include "CommonImageAccess/Coordinate/Coordinate.h"
#include "CommonImageAccess/Coordinate/PixelRect.h"

class ObjThatHasCoords {
public:
    // true: the width and height initialisers give real-world sizes and
    // pixel sizes are derived; false: the other way round.
    explicit ObjThatHasCoords(bool isRealWorldSizeOrPixelSizeAvailable);
    // The copy shares the coordinates and deletes none it did not create.
    ObjThatHasCoords(const ObjThatHasCoords&) = default;
    ObjThatHasCoords& operator=(const ObjThatHasCoords&) = delete;
    // Deletes the coordinates this object created.
    virtual ~ObjThatHasCoords();

    // Empty when the initialiser failed (tried again on the next call).
    CCoords& Coords();
    uint32_t PixelX();
    uint32_t PixelY();
    // 0xFFFFFFFF when not known.
    uint32_t PixelWidth();
    uint32_t PixelHeight();
    // NaN when not known.
    double RealWorldWidth();
    double RealWorldHeight();
    double ZoomoutFactor();
    CPixelRect PixelRect();

    // Set while Coords_init runs: an initialiser asking for its own
    // object's coordinates is an assertion.
    bool DbgCoordsInitIsInProgress = false;

protected:
    virtual bool Coords_init(CCoords& coords) = 0;
    virtual bool PixelOrRealWorldWidth_init(double& out) = 0;
    virtual bool PixelOrRealWorldHeight_init(double& out) = 0;
    virtual bool ZoomoutFactor_init(double& out) = 0;

private:
    // The shared steps of width and height, for X or Y.
    struct Side;
    Side Along(DimensionType::E axis);
    uint32_t PixelSize(const Side& side);
    double RealWorldSize(const Side& side);
    // The coordinate on X or Y, which must exist.
    CCoordinate& CoordOfAxis(DimensionType::E axis);
    bool GuardedCoords_init(CCoords& coords);
    // Deletes the coordinates this object created and empties the map.
    void DeleteOwnCoords();

    CCoords _Coords;
    double _RealWorldWidth;
    double _RealWorldHeight;
    uint32_t _PixelWidth;
    uint32_t _PixelHeight;
    double _ZoomoutFactor;
    const bool IsRealWorldSizeOrPixelSizeAvailable;
};
