/*
 * Holds the registry of area-property handles with its mutex, and casts a pointer only once it is
 * found registered.
 */
#include "NOXAccessor/Properties/AreaPropertyHandle.h"

CMN_CGlobalContainerVector<void*> g_HAreaPropertyHandleRegGCVect;
CMyMutex g_AreaPropMutex;

tagAREA_PROPERTY_HANDLE* NOX_AC_GetAreaPropertyHandle(void* handle)
{
    if (handle == nullptr) {
        return nullptr;
    }
    CLock lock(g_AreaPropMutex);
    return g_HAreaPropertyHandleRegGCVect.Search(handle) ? static_cast<tagAREA_PROPERTY_HANDLE*>(handle) : nullptr;
}
