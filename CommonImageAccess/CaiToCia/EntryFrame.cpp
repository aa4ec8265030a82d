/*
 * Follows the owner links from an image or area up to its group and on to the document, so that
 * each handle leads to the one mutex its document keeps.
 */
#include "CommonImageAccess/CaiToCia/EntryFrame.h"

#include <cerrno>

#include "CommonImageAccess/Document/ImgDoc.h"
#include "CommonImageAccess/Frame/Frame.h"
#include "CommonImageAccess/Image/MultiDimImage.h"
#include "CommonImageAccess/Pyramid/DeepZoomPyramidLevel.h"
#include "CommonImageAccess/Pyramid/DeepZoomTile.h"
#include "CommonImageAccess/Pyramid/MultiDimTile.h"
#include "CommonUtil/Logging.h"

CImgDoc& DocumentOf(CMultiDimImage& group) { return group.ParentImgDoc(); }

CImgDoc& DocumentOf(CMultiDimTile& area) { return DocumentOf(area.Level().ParentMultiDimImg()); }

CImgDoc& DocumentOf(CDeepZoomTile& image) { return DocumentOf(image.ParentFrame().ParentMultiDimImg()); }

void ClearEarlierCause() { errno = 0; }

// The comma expression clears errno before the mutex is taken; a constructor body would run too
// late for that.
CEntryLock::CEntryLock(CImgDoc& doc) : _lock((ClearEarlierCause(), doc.ThreadSafetyMutex())) {}

CDimension& PyramidDimensionOf(CMultiDimImage& group)
{
    CDimensions& dimensions = group.Dimensions();
    const auto found = dimensions.find(DimensionType::DimensionType_P);
    // Stands before the dereference, since find answers end() for a missing key.
    VORDAL_ASSERT(found != dimensions.end());
    return *found->second;
}
