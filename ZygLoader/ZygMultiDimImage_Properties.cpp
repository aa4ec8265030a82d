// Properties of a stack answered from its properties volume, its optical
// path and its frames: the objective lens, exposure times, stage position,
// sample texts, frame geometry and display limits.
#include <cerrno>

#include "CommonUtil/Logging.h"
#include "ZygLoader/ZygMultiDimImage.h"
#include "ZygLoader/ZygObjectiveLens.h"

namespace {

constexpr const char* kMissingTag = "missing needed tag!";

}  // namespace

bool CZygMultiDimImage::ObjectiveLens_init(CObjectiveLens*& out)
{
    VORDAL_ASSERT(out == nullptr);
    CZygMetaDataForMultiDimImgProps* props = Props();
    if (props == nullptr) {
        VLOG(kMissingTag);
        errno = ENOEXEC;
        return false;
    }
    CZygMetaDataForStackLevelImgOpticalPath* path = props->StackLevelImgOpticalPath();
    if (path == nullptr) {
        VLOG("missing imgOpticalPath tag!");
        return true;
    }
    std::vector<CZygMetaDataForStackLevelDeviceID*>* devices = path->StackLevelDeviceIDs();
    for (size_t i = 0; devices != nullptr && i < devices->size(); ++i) {
        CZygMetaDataForStackLevelDeviceID& device = *(*devices)[i];
        const int32_t* subType = device.DeviceSubType();
        if (subType == nullptr || *subType != zygschema::kRevolverDeviceSubType) {
            continue;
        }
        CZygMetaDataForStackLevelDevicePropSet* set = device.StackLevelDevicePropSet();
        if (set == nullptr) {
            VLOG(kMissingTag);
            errno = ENOEXEC;
            return false;
        }
        out = new CZygObjectiveLens(*set, *this);
        return true;
    }
    VLOG("Note: Could not find revolver device, hope that objective lens info is TRULY optional.");
    return true;
}
