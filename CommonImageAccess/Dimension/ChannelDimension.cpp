/*
 * Takes the length of the C axis from the parent image's channel list. The base class keeps a
 * known count, so the list must be complete when the count is first asked for.
 */
#include "CommonImageAccess/Dimension/ChannelDimension.h"

#include "CommonImageAccess/Image/MultiDimImage.h"
#include "CommonUtil/Logging.h"

CChannelDimension::CChannelDimension(CMultiDimImage& parent)
    : CUnitlessDimension(DimensionType::DimensionType_C, parent)
{
}

const wchar_t* CChannelDimension::Name() { return L"Dimension for Color Channels"; }

bool CChannelDimension::NumOfPoints_init(uint32_t& out)
{
    VORDAL_ASSERT(out == kUnknownUint32);
    // Also 0: an image without channels has an empty C axis.
    out = static_cast<uint32_t>(ParentMultiDimImg().Channels().size());
    return true;
}
