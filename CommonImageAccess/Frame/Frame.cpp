#include "CommonImageAccess/Frame/Frame.h"

#include <cstdlib>

#include "CommonImageAccess/Image/MultiDimImage.h"
#include "CommonUtil/Logging.h"
#include "CommonUtil/PluginOnly/Containers.h"

namespace {

// The frame dimensions in type order.
const DimensionType::E kFrameDimensions[] = {DimensionType::DimensionType_Z, DimensionType::DimensionType_T,
                                             DimensionType::DimensionType_L, DimensionType::DimensionType_C};

}  // namespace

CFrame::CFrame(CMultiDimImage& parent, CFrameIdx& idx) : _ParentMultiDimImg(parent), Idx(&idx), _JpegTables(nullptr, 0)
{
    try {
        DbgValidateIdx();
    } catch (...) {
        delete Idx;  // taken over, and no destructor runs for a failed construction
        throw;
    }
}

CFrame::~CFrame()
{
    delete Idx;
    CallDeleteOnAllPointersIn(_DeepZoomTiles);
    std::free(_JpegTables.Arr);
}

void CFrame::DbgValidateIdx()
{
    if (Idx == nullptr) {
        return;
    }
    CDimensions& dimensions = _ParentMultiDimImg.Dimensions();
    for (const DimensionType::E type : kFrameDimensions) {
        if (!Exists(dimensions, type)) {
            VORDAL_ASSERT(Idx->SubIdx(type) == 0);
        }
    }
}
