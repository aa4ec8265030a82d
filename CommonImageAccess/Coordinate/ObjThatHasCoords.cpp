/*
 * Computes places and sizes on demand from the derived class's initialisers, with an empty map,
 * NaN and kUnknownUint32 marking what is not known yet. Width and height share PixelSize and
 * RealWorldSize, which work on the Side they are given. The constructor's flag decides which of
 * the two calls the initialiser; the other converts that result with the zoom-out factor and the
 * pixel dimension of the X or Y coordinate. A converted size therefore needs the coordinates,
 * while one straight from the initialiser does not.
 */
#include "CommonImageAccess/Coordinate/ObjThatHasCoords.h"

#include <cmath>
#include <limits>

#include "CommonImageAccess/Dimension/PixelDimension.h"
#include "CommonUtil/Logging.h"

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Pixel sizes are whole numbers below the not-known value.
constexpr double kFirstSizePastPixelSizes = 4294967295.0;

}  // namespace

// The fields and initialiser of one direction: width along X, height
// along Y.
struct ObjThatHasCoords::Side {
    DimensionType::E axis;
    // References into the object: writing through a Side changes the object's own fields, and a
    // Side must not outlive it.
    uint32_t& pixels;
    double& realWorld;
    bool (ObjThatHasCoords::*init)(double&);
};

ObjThatHasCoords::ObjThatHasCoords(bool isRealWorldSizeOrPixelSizeAvailable)
    : _RealWorldWidth(kNaN),
      _RealWorldHeight(kNaN),
      _PixelWidth(kUnknownUint32),
      _PixelHeight(kUnknownUint32),
      _ZoomoutFactor(kNaN),
      IsRealWorldSizeOrPixelSizeAvailable(isRealWorldSizeOrPixelSizeAvailable)
{
}

ObjThatHasCoords::~ObjThatHasCoords() { DeleteOwnCoords(); }

void ObjThatHasCoords::DeleteOwnCoords()
{
    for (auto& entry : _Coords) {
        // Entries made by another object are just dropped from the map. A copy has its own
        // address, so it never matches the shared entries, and they stay valid only as long as
        // their creator lives.
        if (entry.second != nullptr && entry.second->Creator() == this) {
            delete entry.second;
        }
    }
    _Coords.clear();
}

CCoords& ObjThatHasCoords::Coords()
{
    if (_Coords.empty() && !GuardedCoords_init(_Coords)) {
        // A failed initialiser may have added some entries; left in place, they would make the map
        // look finished to the emptiness test.
        DeleteOwnCoords();
    }
    return _Coords;
}

bool ObjThatHasCoords::GuardedCoords_init(CCoords& coords)
{
    VORDAL_ASSERT(!DbgCoordsInitIsInProgress);
    // Must be lowered on each way out, or the assertion above would stop the next attempt.
    DbgCoordsInitIsInProgress = true;
    bool ok = false;
    try {
        ok = Coords_init(coords);
    } catch (...) {
        // A thrown initialiser fails like a false one, and may be retried.
        DbgCoordsInitIsInProgress = false;
        DeleteOwnCoords();
        throw;
    }
    DbgCoordsInitIsInProgress = false;
    return ok;
}

double ObjThatHasCoords::ZoomoutFactor()
{
    if (std::isnan(_ZoomoutFactor) && !ZoomoutFactor_init(_ZoomoutFactor)) {
        // The initialiser writes straight into the field, so a failure resets it to NaN and the
        // next call tries again.
        _ZoomoutFactor = kNaN;
    }
    return _ZoomoutFactor;
}

ObjThatHasCoords::Side ObjThatHasCoords::Along(DimensionType::E axis)
{
    if (axis == DimensionType::DimensionType_X) {
        return {axis, _PixelWidth, _RealWorldWidth, &ObjThatHasCoords::PixelOrRealWorldWidth_init};
    }
    return {axis, _PixelHeight, _RealWorldHeight, &ObjThatHasCoords::PixelOrRealWorldHeight_init};
}

CCoordinate& ObjThatHasCoords::CoordOfAxis(DimensionType::E axis)
{
    CCoords& coords = Coords();
    const auto it = coords.find(axis);
    // Also fires when Coords_init failed, as the map is then empty.
    VORDAL_ASSERT(it != coords.end() && it->second != nullptr);
    return *it->second;
}

uint32_t ObjThatHasCoords::PixelSize(const Side& side)
{
    if (IsRealWorldSizeOrPixelSizeAvailable) {
        const double realWorld = RealWorldSize(side);
        if (std::isnan(realWorld)) {
            return kUnknownUint32;
        }
        // The real-world size comes from its field after the first success; the conversion to
        // pixels is repeated on each call.
        side.pixels = CoordOfAxis(side.axis).PixDim().PixelDistance(realWorld, ZoomoutFactor());
        return side.pixels;
    }
    double pixels = kNaN;
    if ((this->*side.init)(pixels)) {
        // NaN fails this too, so an initialiser that answers true without setting its result is
        // caught.
        VORDAL_ASSERT(pixels >= 0 && pixels < kFirstSizePastPixelSizes);
        const auto whole = static_cast<uint32_t>(pixels);
        VORDAL_ASSERT(static_cast<double>(whole) == pixels);
        side.pixels = whole;
    }
    // After a failed initialiser this is the size from an earlier successful call, or
    // kUnknownUint32 if there was none.
    return side.pixels;
}

double ObjThatHasCoords::RealWorldSize(const Side& side)
{
    if (!std::isnan(side.realWorld)) {
        return side.realWorld;
    }
    if (IsRealWorldSizeOrPixelSizeAvailable) {
        // A local takes the result, so a failed initialiser cannot leave a number in the field
        // that would pass for a known size.
        double realWorld = kNaN;
        if ((this->*side.init)(realWorld)) {
            side.realWorld = realWorld;
        }
        return side.realWorld;
    }
    // No endless recursion: this point is reached with the flag false, and PixelSize calls back
    // with the flag true.
    const uint32_t pixels = PixelSize(side);
    if (pixels == kUnknownUint32) {
        return kNaN;
    }
    side.realWorld = CoordOfAxis(side.axis).PixDim().RealWorldDistance(pixels, ZoomoutFactor());
    return side.realWorld;
}

uint32_t ObjThatHasCoords::PixelWidth() { return PixelSize(Along(DimensionType::DimensionType_X)); }
uint32_t ObjThatHasCoords::PixelHeight() { return PixelSize(Along(DimensionType::DimensionType_Y)); }
double ObjThatHasCoords::RealWorldWidth() { return RealWorldSize(Along(DimensionType::DimensionType_X)); }
double ObjThatHasCoords::RealWorldHeight() { return RealWorldSize(Along(DimensionType::DimensionType_Y)); }

uint32_t ObjThatHasCoords::PixelX() { return CoordOfAxis(DimensionType::DimensionType_X).PixelValue(ZoomoutFactor()); }
uint32_t ObjThatHasCoords::PixelY() { return CoordOfAxis(DimensionType::DimensionType_Y).PixelValue(ZoomoutFactor()); }

CPixelRect ObjThatHasCoords::PixelRect()
{
    // Separate statements fix the order in which the initialisers may run; the order of evaluating
    // constructor arguments is unspecified.
    const uint32_t x = PixelX();
    const uint32_t y = PixelY();
    const uint32_t width = PixelWidth();
    const uint32_t height = PixelHeight();
    return CPixelRect(x, y, width, height);
}
