// The registry of live accessors and their creation and disposal.
#include <memory>
#include <new>

#include "Accessor/Accessor.h"
#include "CommonUtil/CMN_CGlobalContainer.h"

// Every live accessor, in order of creation; a pointer is valid for dispatch
// exactly while it is listed here.
CMN_CGlobalContainerVector<void*> g_ActiveAccessorGCVect;

AC_ACCESSOR* AC_GetAccessorDefFromHandle(void* pHandle)
{
    if (pHandle == nullptr || !g_ActiveAccessorGCVect.Search(pHandle)) {
        return nullptr;
    }
    return static_cast<AC_ACCESSOR*>(pHandle);
}

AC_Result AC_CreateAccessor(const AC_ACCESSOR_DEF* pDef, AC_ACCESSOR** ppAccessor)
{
    if (pDef == nullptr || ppAccessor == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    std::unique_ptr<AC_ACCESSOR> accessor(new (std::nothrow) AC_ACCESSOR());
    if (!accessor) {
        return AC_RESULT_FAILURE;
    }
    // A copy: later changes to the registered definitions leave it alone.
    accessor->def = *pDef;
    accessor->bNetworkMode = false;
    accessor->fKBytePerSec = 0.0f;
    g_ActiveAccessorGCVect.Insert(accessor.get());
    *ppAccessor = accessor.release();
    return AC_RESULT_SUCCESS;
}

AC_Result AC_DisposeAccessor(AC_ACCESSOR* pAccessor)
{
    if (pAccessor == nullptr || !g_ActiveAccessorGCVect.Delete(pAccessor)) {
        return AC_RESULT_INVALID_PARAM;
    }
    // Files and other handles the accessor gave out are its own business.
    delete pAccessor;
    return AC_RESULT_SUCCESS;
}

const wchar_t* AC_GetName(AC_ACCESSOR* pAccessor)
{
    const AC_ACCESSOR* accessor = AC_GetAccessorDefFromHandle(pAccessor);
    return accessor != nullptr ? accessor->def.pszName : nullptr;
}
