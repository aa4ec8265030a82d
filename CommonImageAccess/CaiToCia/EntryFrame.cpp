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

CEntryLock::CEntryLock(CImgDoc& doc) : _lock((ClearEarlierCause(), doc.ThreadSafetyMutex())) {}

// Stands in for CImgDoc::VordaGetGroup until the document offers it; both
// keep the same list in VordaGroups, so either may fill it first.
CMultiDimImage& VordaGroupOf(CImgDoc& doc, uint32_t groupId)
{
    if (doc.VordaGroups.empty()) {
        for (const auto& entry : doc.MultiDimImages()) {
            doc.VordaGroups.push_back(entry.second);
        }
    }
    VORDAL_ASSERT(!doc.VordaGroups.empty());
    VORDAL_ASSERT(groupId < doc.VordaGroups.size());
    return *doc.VordaGroups[groupId];
}

CDimension& PyramidDimensionOf(CMultiDimImage& group)
{
    CDimensions& dimensions = group.Dimensions();
    const auto found = dimensions.find(DimensionType::DimensionType_P);
    VORDAL_ASSERT(found != dimensions.end());
    return *found->second;
}
