/*
 * Ties one plane to its image: it turns the frame's position into coordinates, finds its channel
 * and hands out its size and JPEG tables. A frame starts from either an index or a coordinate map;
 * for an index, the map is built when the coordinates are initialised. Channel() reads the C
 * coordinate out of Coords(), and JpegTables() asks Channel() for the compression type before it
 * turns to the format. X, Y, the channels and the pixel size come from the image, so the image
 * must still exist when they are asked for.
 */
#include "CommonImageAccess/Frame/Frame.h"

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "CommonImageAccess/Image/MultiDimImage.h"
#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/Containers.h"

namespace {

// The frame dimensions in type order.
const DimensionType::E kFrameDimensions[] = {DimensionType::DimensionType_Z, DimensionType::DimensionType_T,
                                             DimensionType::DimensionType_L, DimensionType::DimensionType_C};

// Channel IDs are whole numbers below the not-known ID.
constexpr double kFirstValuePastChannelIds = 4294967295.0;

// A pixel size, unless it is not known.
bool KnownSize(uint32_t pixels, double& out)
{
    // For an unknown size out stays untouched; a known one fits a double exactly.
    if (pixels == kUnknownUint32) {
        return false;
    }
    out = pixels;
    return true;
}

CCoordinate& CoordinateOf(CCoords& coords, DimensionType::E type)
{
    // Uses find() because operator[] would add a null entry for a missing type to the caller's
    // map.
    const auto coordinate = coords.find(type);
    VORDAL_ASSERT(coordinate != coords.end() && coordinate->second != nullptr);
    return *coordinate->second;
}

}  // namespace

CFrame::CFrame(CMultiDimImage& parent, CCoords& frameDifferentiatorCoords)
    : ObjThatHasCoords(false),
      _ParentMultiDimImg(parent),
      FrameDifferentiatorCoords(&frameDifferentiatorCoords),
      Idx(nullptr),
      _JpegTables(nullptr, 0)
{
    try {
        CDimensions& dimensions = _ParentMultiDimImg.Dimensions();
        for (const auto& entry : *FrameDifferentiatorCoords) {
            VORDAL_ASSERT(IsFrameDifferentiatorCoordDimension(entry.first));
            VORDAL_ASSERT(Exists(dimensions, entry.first));
        }
    } catch (...) {
        delete FrameDifferentiatorCoords;  // taken over; no destructor runs for a failed construction
        throw;
    }
}

CFrame::CFrame(CMultiDimImage& parent, CFrameIdx& idx)
    : ObjThatHasCoords(false),
      _ParentMultiDimImg(parent),
      FrameDifferentiatorCoords(nullptr),
      Idx(&idx),
      _JpegTables(nullptr, 0)
{
    // The members are already set here, so the check can use them. The caller must not delete the
    // index after an exception, since it is gone by then.
    try {
        DbgValidateIdx();
    } catch (...) {
        delete Idx;  // taken over; no destructor runs for a failed construction
        throw;
    }
}

CFrame::~CFrame()
{
    delete Idx;
    delete FrameDifferentiatorCoords;
    CallDeleteOnAllPointersIn(_DeepZoomTiles);
    // The buffer comes from malloc, so it needs free, which also accepts the null of a frame
    // without tables.
    std::free(_JpegTables.Arr);
}

void CFrame::DbgValidateIdx()
{
    VORDAL_ASSERT(FrameDifferentiatorCoords != nullptr || Idx != nullptr);
    // A frame built from coordinates had its dimensions checked in its constructor and has no
    // index to compare.
    if (Idx == nullptr) {
        return;
    }
    CDimensions& dimensions = _ParentMultiDimImg.Dimensions();
    for (const DimensionType::E type : kFrameDimensions) {
        if (!Exists(dimensions, type)) {
            // On an image without T, an index with T 1 fails here.
            VORDAL_ASSERT(Idx->SubIdx(type) == 0);
        }
    }
}

CCoords& CFrame::FrameIdxToDifferentiatorCoords()
{
    VORDAL_ASSERT(Idx != nullptr);
    // Guards the map alone; the coordinates in it are raw pointers, hence the separate clearing on
    // failure.
    auto coords = std::make_unique<CCoords>();
    CDimensions& dimensions = _ParentMultiDimImg.Dimensions();
    try {
        // An index with Z 2 and C 1 on an image that has just these two frame dimensions gives two
        // entries; T and L get none.
        for (const DimensionType::E type : kFrameDimensions) {
            const auto dimension = dimensions.find(type);
            if (dimension == dimensions.end()) {
                VORDAL_ASSERT(Idx->SubIdx(type) == 0);
                continue;
            }
            (*coords)[type] = new CCoordinate(Idx->SubIdx(type), *dimension->second, this);
        }
    } catch (...) {
        DeleteAllAndClear(*coords);
        throw;
    }
    return *coords.release();
}

bool CFrame::Coords_init(CCoords& coords)
{
    VORDAL_ASSERT(coords.empty());
    // Exactly one source may be set at this point. A frame built from an index has both
    // afterwards, so the body can complete once for such a frame.
    VORDAL_ASSERT((FrameDifferentiatorCoords == nullptr) != (Idx == nullptr));
    // Shared with the image, which deletes them.
    CCoords& imageCoords = _ParentMultiDimImg.Coords();
    // Looked up before the frame's own coordinates are made, so that a missing X or Y stops the
    // build before it has created them.
    CCoordinate& x = CoordinateOf(imageCoords, DimensionType::DimensionType_X);
    CCoordinate& y = CoordinateOf(imageCoords, DimensionType::DimensionType_Y);
    if (FrameDifferentiatorCoords == nullptr) {
        FrameDifferentiatorCoords = &FrameIdxToDifferentiatorCoords();
    }
    // Copies the pointers, so X and Y enter the combined map while FrameDifferentiatorCoords keeps
    // to the frame dimensions.
    coords = *FrameDifferentiatorCoords;
    coords[DimensionType::DimensionType_X] = &x;
    coords[DimensionType::DimensionType_Y] = &y;
    return true;
}

bool CFrame::PixelOrRealWorldWidth_init(double& out) { return KnownSize(_ParentMultiDimImg.PixelWidth(), out); }

bool CFrame::PixelOrRealWorldHeight_init(double& out) { return KnownSize(_ParentMultiDimImg.PixelHeight(), out); }

bool CFrame::ZoomoutFactor_init(double& out)
{
    out = 1.0;
    return true;
}

CChannel& CFrame::Channel()
{
    CChannels& channels = _ParentMultiDimImg.Channels();
    const double value = CoordinateOf(Coords(), DimensionType::DimensionType_C).Value();
    // Must come before the cast, since converting a double outside the range of uint32_t is
    // undefined; NaN fails the comparison too. A value of 2.0 looks up channel ID 2.
    VORDAL_ASSERT(value >= 0 && value < kFirstValuePastChannelIds);
    const auto channel = channels.find(static_cast<uint32_t>(value));
    VORDAL_ASSERT(channel != channels.end());
    return *channel->second;
}

CArrayStartAndSize<unsigned char>& CFrame::JpegTables()
{
    // A null start means the tables are still to be fetched, so a failed fetch is repeated on the
    // next call.
    if (_JpegTables.Arr != nullptr) {
        return _JpegTables;
    }
    if (Channel().CompressionType() != PixelFrameCompressionType::Jpeg7) {
        VLOG("Call to 'JpegTables' is only valid in case the frame compression type is Jpeg7!!!");
        errno = EBADFD;
        return _JpegTables;
    }
    _JpegTables = JpegTables_init();
    if (_JpegTables.Arr == nullptr) {
        // The format must say why there are none.
        VORDAL_ASSERT(errno != 0);
        // Keeps the empty answer uniform, whatever size came with the null start.
        _JpegTables.Size = 0;
    }
    return _JpegTables;
}
