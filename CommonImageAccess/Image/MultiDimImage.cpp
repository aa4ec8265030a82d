/*
 * Builds the parts of an image on demand and keeps them until the image is destroyed. Most getters
 * follow one pattern: an empty container or a sentinel means not built, the initialiser fills the
 * member in place, and a false answer clears it so that the next request starts afresh. Dimensions
 * come first, because frames, significant dimensions and pyramid levels are all derived from them.
 * Frames() walks every combination of points on the frame dimensions and has the format create a
 * frame for each. The tile sizes are the exception and are asked for anew on every call.
 */
#include "CommonImageAccess/Image/MultiDimImage.h"

#include <cerrno>

#include "CommonImageAccess/Dimension/ChannelDimension.h"
#include "CommonImageAccess/Dimension/PyramidDimension.h"
#include "CommonImageAccess/Frame/Frame.h"
#include "CommonImageAccess/ObjectiveLens.h"
#include "CommonImageAccess/Pixel/LazyValue.h"
#include "CommonImageAccess/Pyramid/DeepZoomPyramidLevel.h"
#include "CommonImageAccess/VectorGraphicsImage.h"
#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/Containers.h"

namespace {

const std::vector<DimensionType::E> MandatoryDimensions = GetMandatoryDimensions();

// The lazy getter of a crop offset.
template <typename Init>
int32_t Cropping(int32_t& field, Init init)
{
    // The sentinel is the largest int32_t, so 0 and negative offsets count as known and are kept.
    if (field != kUnknownCrop) {
        return field;
    }
    if (!init(field)) {
        // A failed initialiser may have written to the field; without the reset that value would
        // pass for a known offset on the next call.
        field = kUnknownCrop;
    }
    return field;
}

}  // namespace

CMultiDimImage::CMultiDimImage(uint32_t id, CImgDoc& parentImgDoc, bool isRealWorldSizeOrPixelSizeAvailable)
    : ObjThatHasCoords(isRealWorldSizeOrPixelSizeAvailable), _ParentImgDoc(parentImgDoc), _ID(id)
{
    // Clears the thread's errno, so a cause left by an earlier call is not taken for one of this
    // construction. A caller that still needs the old value must save it first.
    errno = 0;
    VORDAL_ASSERT(_Dimensions.empty());
    Properties_init();
}

CMultiDimImage::~CMultiDimImage()
{
    // _SignificantDimensions is left out of the deletions below because it holds the same pointers
    // as _Dimensions; deleting through both would free the objects twice.
    Properties_destroy();
    CallDeleteOnAllPointersIn(_Frames);
    CallDeleteOnAllPointersIn(_DeepZoomPyramidLevels);
    CallDeleteOnAllPointersIn(_Channels);
    CallDeleteOnAllPointersIn(_Dimensions);
    CallDeleteOnAllPointersIn(_VectorGraphicsImages);
}

bool CMultiDimImage::ZoomoutFactor_init(double& out)
{
    out = 1.0;
    return true;
}

void CMultiDimImage::Properties_init() { _ObjectiveLens = nullptr; }

void CMultiDimImage::Properties_destroy()
{
    delete _ObjectiveLens;
    _ObjectiveLens = nullptr;
}

CDimensions& CMultiDimImage::Dimensions()
{
    // The map is filled in place, so a failure can leave some dimensions in it. They must go, or
    // the next call would take the partial map for a complete one.
    if (_Dimensions.empty() && !Dimensions_init(_Dimensions)) {
        DeleteAllAndClear(_Dimensions);
    }
    return _Dimensions;
}

bool CMultiDimImage::Dimensions_init(CDimensions& dimensions)
{
    // The argument is the member _Dimensions itself: once it has an entry, a call to Dimensions()
    // from within the steps below returns the unfinished map instead of starting a second build.
    if (!DimensionHavingUnits_init(dimensions)) {
        return false;
    }
    CDimension* const channels = ChannelDimension_init();
    if (channels == nullptr) {
        return false;
    }
    // Stored before the next step that can fail, so that the cleanup in Dimensions() finds the
    // object and deletes it.
    dimensions[DimensionType::DimensionType_C] = channels;
    CDimension* const levels = PyramidDimension_init();
    if (levels == nullptr) {
        return false;
    }
    dimensions[DimensionType::DimensionType_P] = levels;
    for (const DimensionType::E type : MandatoryDimensions) {
        if (!Exists(dimensions, type)) {
            VLOG("Missing mandatory dimension '%s'!", DimensionTypeToString(type));
            // The caller clears again after the false answer, which then finds an empty map.
            DeleteAllAndClear(dimensions);
            return false;
        }
    }
    return true;
}

CDimensions& CMultiDimImage::SignificantDimensions()
{
    // The answer of the initialiser needs no check because it is true whenever it returns. If the
    // image has no dimensions, the map stays empty and is filled on a later call.
    if (_SignificantDimensions.empty()) {
        SignificantDimensions_init(_SignificantDimensions);
    }
    return _SignificantDimensions;
}

bool CMultiDimImage::SignificantDimensions_init(CDimensions& dimensions)
{
    VORDAL_ASSERT(dimensions.empty());
    for (const auto& [type, dimension] : Dimensions()) {
        // A count not known (0xFFFFFFFF) counts as more than one.
        if (IsMandatoryDimension(type) || dimension->NumOfPoints() > 1) {
            // Shares the pointer without owning it. A dimension that is not mandatory is left out
            // with one point and kept with two.
            dimensions[type] = dimension;
        }
    }
    return true;
}

CChannels& CMultiDimImage::Channels()
{
    if (_Channels.empty() && !Channels_init(_Channels)) {
        DeleteAllAndClear(_Channels);
    }
    return _Channels;
}

CFrames& CMultiDimImage::Frames()
{
    if (_Frames.empty() && !Frames_init(_Frames)) {
        DeleteAllAndClear(_Frames);
    }
    return _Frames;
}

bool CMultiDimImage::Frames_init(CFrames& frames)
{
    VORDAL_ASSERT(frames.empty());
    std::vector<CDimension*> frameIdxDimensions;
    // Collects the frame dimensions in the map's key order, which fixes the nesting of the
    // recursion: the first one varies slowest.
    for (const auto& [type, dimension] : Dimensions()) {
        if (IsFrameDifferentiatorCoordDimension(type)) {
            frameIdxDimensions.push_back(dimension);
        }
    }
    std::vector<uint32_t> chosenIdxValues;
    if (!Frames_init_recursive(frames, chosenIdxValues, frameIdxDimensions)) {
        return false;
    }
    VORDAL_ASSERT(!frames.empty());
    return true;
}

bool CMultiDimImage::Frames_init_recursive(CFrames& frames, std::vector<uint32_t>& chosenIdxValues,
                                           std::vector<CDimension*>& frameIdxDimensions)
{
    // One index has been chosen for each frame dimension, so the combination is complete and the
    // recursion ends.
    if (chosenIdxValues.size() == frameIdxDimensions.size()) {
        return Frames_init_one(frames, chosenIdxValues, frameIdxDimensions);
    }
    VORDAL_ASSERT(chosenIdxValues.size() < frameIdxDimensions.size());
    const size_t p = chosenIdxValues.size();
    const uint32_t n = frameIdxDimensions[p]->NumOfPoints();
    // No frame can be made along a dimension without points.
    VORDAL_ASSERT(n != 0);
    // Adds the place for this depth. Deeper calls append theirs and remove them again, which is
    // why the size is p + 1 after the loop.
    chosenIdxValues.push_back(0);
    // Two dimensions with 2 and 3 points give (0,0), (0,1), (0,2), (1,0), (1,1), (1,2), hence six
    // frames.
    for (uint32_t i = 0; i < n; ++i) {
        chosenIdxValues[p] = i;
        if (!Frames_init_recursive(frames, chosenIdxValues, frameIdxDimensions)) {
            // Leaves the chosen values as they are, since a failure ends the whole build and
            // Frames() discards the frames made so far.
            return false;
        }
        VORDAL_ASSERT(!frames.empty());
    }
    VORDAL_ASSERT(chosenIdxValues.size() == p + 1);
    chosenIdxValues.pop_back();
    return true;
}

bool CMultiDimImage::Frames_init_one(CFrames& frames, const std::vector<uint32_t>& chosenIdxValues,
                                     const std::vector<CDimension*>& frameIdxDimensions)
{
    uint32_t z = 0;
    uint32_t c = 0;
    uint32_t l = 0;
    uint32_t t = 0;
    // Assigns the choices by dimension type, not by position. With the dimensions Z and C, the
    // choice (1, 2) becomes z 1, c 2, and l and t stay 0.
    for (size_t i = 0; i < frameIdxDimensions.size(); ++i) {
        const uint32_t chosen = chosenIdxValues[i];
        switch (frameIdxDimensions[i]->Type()) {
        case DimensionType::DimensionType_Z:
            z = chosen;
            break;
        case DimensionType::DimensionType_T:
            t = chosen;
            break;
        case DimensionType::DimensionType_L:
            l = chosen;
            break;
        case DimensionType::DimensionType_C:
            c = chosen;
            break;
        default:
            VORDAL_ASSERT_FAIL();
        }
    }
    // The frame takes the index over.
    CFrameIdx* const idx = new CFrameIdx(z, c, l, t);
    CFrame* const frame = Frame_init(*idx);
    if (frame == nullptr) {
        // With no frame to take it over, the index still belongs to this method.
        delete idx;
        return false;
    }
    // The key is a copy of the index, separate from the one the frame owns. If the position is
    // already taken, deleting the new frame frees its index as well.
    if (!frames.emplace(*idx, frame).second) {
        delete frame;
        VORDAL_ASSERT_FAIL();
    }
    return true;
}

std::vector<CVectorGraphicsImage*>& CMultiDimImage::VectorGraphicsImages()
{
    if (_VectorGraphicsImages.empty() && !VectorGraphicsImages_init(_VectorGraphicsImages)) {
        DeleteAllAndClear(_VectorGraphicsImages);
    }
    return _VectorGraphicsImages;
}

CObjectiveLens* CMultiDimImage::ObjectiveLens()
{
    return LazyOwned(_ObjectiveLens, [this](CObjectiveLens*& out) { return ObjectiveLens_init(out); });
}

std::vector<CDeepZoomPyramidLevel*>& CMultiDimImage::DeepZoomPyramidLevels()
{
    // A level stands on the image's X, Y and P dimensions: an image whose
    // dimensions could not be built has no levels.
    if (Dimensions().empty()) {
        return _DeepZoomPyramidLevels;
    }
    if (_DeepZoomPyramidLevels.empty() && !DeepZoomPyramidLevels_init(_DeepZoomPyramidLevels)) {
        DeleteAllAndClear(_DeepZoomPyramidLevels);
    }
    return _DeepZoomPyramidLevels;
}

uint32_t CMultiDimImage::DeepZoomTilePixelWidth(uint16_t key)
{
    // The field is no cache, because the answer depends on the key. Resetting it keeps the width
    // of an earlier key from being returned when the initialiser fails without writing.
    _DeepZoomTilePixelWidth = kUnknownUint32;
    DeepZoomTilePixelWidth_init(_DeepZoomTilePixelWidth, key);
    return _DeepZoomTilePixelWidth;
}

uint32_t CMultiDimImage::DeepZoomTilePixelHeight(uint16_t key)
{
    _DeepZoomTilePixelHeight = kUnknownUint32;
    DeepZoomTilePixelHeight_init(_DeepZoomTilePixelHeight, key);
    return _DeepZoomTilePixelHeight;
}

int32_t CMultiDimImage::LeftCroppingOfLevel0TileMatrixInPixels()
{
    return Cropping(_LeftCroppingOfLevel0TileMatrixInPixels,
                    [this](int32_t& out) { return LeftCroppingOfLevel0TileMatrixInPixels_init(out); });
}

int32_t CMultiDimImage::TopCroppingOfLevel0TileMatrixInPixels()
{
    return Cropping(_TopCroppingOfLevel0TileMatrixInPixels,
                    [this](int32_t& out) { return TopCroppingOfLevel0TileMatrixInPixels_init(out); });
}

// The dimension map takes the object over, so an override must return one made with new, or null
// to make Dimensions_init() fail.
CDimension* CMultiDimImage::ChannelDimension_init() { return new CChannelDimension(*this); }

CDimension* CMultiDimImage::PyramidDimension_init() { return new CPyramidDimension(*this); }
