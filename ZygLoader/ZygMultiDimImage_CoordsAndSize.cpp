// Where a stack lies (the real-world position of its origin) and how many
// full-resolution pixels wide and high it is.
#include <cerrno>
#include <memory>

#include "CommonImageAccess/Document/ImgDoc.h"
#include "CommonUtil/Logging.h"
#include "ZygLoader/ZygMultiDimImage.h"

namespace {

// x, y of the origin in real-world units.
constexpr uint32_t kOriginCount = 2;
// x, y, width, height in pixels.
constexpr uint32_t kBoundaryCount = 4;
constexpr uint32_t kBoundaryWidth = 2;
constexpr uint32_t kBoundaryHeight = 3;

}  // namespace

bool CZygMultiDimImage::Coords_init(CCoords& coords)
{
    VORDAL_ASSERT(coords.empty());
    CZygMetaDataForMultiDimImgProps* props = Props();
    if (props == nullptr) {
        return false;
    }
    double x = 0;
    double y = 0;
    if (CArrayStartAndSize<double>* origin = props->ImgFrameOriginRWC()) {
        VORDAL_ASSERT(origin->Size == kOriginCount);
        x = origin->Arr[0];
        y = origin->Arr[1];
    } else {
        const size_t stacks = ParentImgDoc().MultiDimImages().size();
        VLOG("Note: Missing mandatory tag 2001\\2005\\2018!!!");
        VLOG("This is acceptable if there is just one multi-dim image...");
        VLOG("No. of multidim images: %u", static_cast<unsigned>(stacks));
        if (stacks != 1) {
            return false;
        }
    }
    CDimensions& dimensions = Dimensions();
    const auto xDim = dimensions.find(DimensionType::DimensionType_X);
    const auto yDim = dimensions.find(DimensionType::DimensionType_Y);
    if (xDim == dimensions.end() || yDim == dimensions.end()) {
        return false;
    }
    auto xCoord = std::make_unique<CCoordinate>(*xDim->second, x, this);
    auto yCoord = std::make_unique<CCoordinate>(*yDim->second, y, this);
    coords[DimensionType::DimensionType_X] = xCoord.release();
    coords[DimensionType::DimensionType_Y] = yCoord.release();
    return true;
}

uint32_t CZygMultiDimImage::PixelWidthOrHeight(bool width)
{
    std::vector<CZygMetaDataForImgFrame*>& frames = *_MetaData.ImgFrames();
    VORDAL_ASSERT(!frames.empty());
    CZygMetaDataForImgFrame& first = *frames.front();
    CArrayStartAndSize<int>* boundary = nullptr;
    if (UsesKuvFile()) {
        // The tile-data field is what made the stack a tile-data stack.
        boundary = first.KuvFile()->ImgBoundary();
    } else if (IsKuvFileMissing()) {
        errno = EREMOTE;
        BreakOrThrow("KUV file missing! TODO: try and read coarse data.");
    } else if (CZygMetaDataForPixelFrameDataProperties* pixelFrame = first.PixelFrameDataProperties()) {
        boundary = pixelFrame->ImgBoundary();
    }
    VORDAL_ASSERT(boundary != nullptr && boundary->Size == kBoundaryCount);
    VORDAL_ASSERT(boundary->Arr[0] == 0 && boundary->Arr[1] == 0);
    const int size = boundary->Arr[width ? kBoundaryWidth : kBoundaryHeight];
    // A negative size would pass as a width of billions of pixels.
    VORDAL_ASSERT(size >= 0);
    return static_cast<uint32_t>(size);
}

bool CZygMultiDimImage::PixelOrRealWorldWidth_init(double& out)
{
    out = PixelWidthOrHeight(true);
    return true;
}

bool CZygMultiDimImage::PixelOrRealWorldHeight_init(double& out)
{
    out = PixelWidthOrHeight(false);
    return true;
}
