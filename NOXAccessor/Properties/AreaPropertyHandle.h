#pragma once
// The built-in accessor's property handle and its registry. A handle is
// valid while it is registered; _AC_ReleaseProperty unregisters and deletes
// it together with everything it owns, so every text handed out from it
// stays valid until then.
#include <memory>
#include <string>
#include <vector>

#include "CommonUtil/CMN_CGlobalContainer.h"
#include "NOXAccessor/Handles/AccessorRecords.h"
#include "NOXAccessor/RuleResult/Xslt.h"
#include "UtilityProjects/XmlUtil/PropertyAdditionalInfo.h"

struct tagAREA_PROPERTY_HANDLE {
    tagAREA_HANDLE* parea_handle = nullptr;
    // The deserialised "Get" rule result; null for handles answered by the
    // metadata model, the HDF5 pyramid, or made in write mode.
    std::unique_ptr<CTnsResult> ptns_result;
    // Texts made while values were handed out (mapped ROI names, converted
    // date-times); freed only at release.
    std::vector<std::unique_ptr<wchar_t[]>> vvalues;
    std::wstring strkey;
    // The last request parameter the handle was made with.
    std::wstring strparam_name;
    std::wstring strparam_value;
    int32_t ngather_count = 0;
    // The handle's own copy of the values of a gathered ROI "data" edit
    // (request_info points at it): the host's array need not outlive its call.
    std::vector<AC_VALUE> vgathered_values;
    std::vector<std::wstring> vgathered_texts;
    tagImagePropertyAdditionalInfo request_info;
    // The image-size point of an "ImageSize"/"ReferenceImageSize" model
    // handle; request_info.pvalue_buffer points at it until release.
    std::unique_ptr<AC_VALUE> psize_value;
    std::wstring strimage_channel_id;
    // Frame-property handles: the image and its frame key.
    tagIMAGE_HANDLE* pimage_handle = nullptr;
    std::wstring strframe_key;
};

extern CMN_CGlobalContainerVector<void*> g_HAreaPropertyHandleRegGCVect;
// Guards the registry: lookups, registration and the whole of a release.
extern CMyMutex g_AreaPropMutex;

// The handle when it is registered, else null; nothing behind an
// unregistered pointer is read.
tagAREA_PROPERTY_HANDLE* NOX_AC_GetAreaPropertyHandle(void* handle);
