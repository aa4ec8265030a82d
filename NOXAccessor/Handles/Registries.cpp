/*
 * Turns opaque handles into records by looking their address up in process-wide registries, so a
 * pointer that is not registered gives null instead of being read. File records are added and
 * removed under the same mutex that their lookup takes. An area can also be reached through a
 * level linker kept in its group's vector, which leads to the area record. The lock ends when a
 * lookup returns, so the caller must keep the record from being released while it is used. The
 * write-state helpers read one thing, the writer pointer of the area, for areas and images alike.
 */
#include "NOXAccessor/Handles/Registries.h"

#include <algorithm>

#include "PlatformAbstractionLayer/PAL_nonwin.h"

CMN_CGlobalContainerVector<void*> g_HfileHandleRegGCVect;
CMN_CGlobalContainerVector<void*> g_HgroupHandleRegGCVect;
CMN_CGlobalContainerVector<void*> g_HAreaHandleRegGCVect;
CMN_CGlobalContainerVector<void*> g_HImageHandleRegGCVect;
CMN_CGlobalContainerUMap<void*, std::vector<tagAREA_HANDLE_LINKER*>*> g_HGroupAreaHandleLinkerMap;
CMN_CGlobalContainerUMap<std::wstring, tempFolderInstance> g_strUnpackFileRegGCMap;
CMN_CGlobalContainerMap<void*, std::vector<std::wstring>> g_vIntermediateRefXmlFileMap;

CMyMutex g_NoxAccessorInstancesMutex;
CMyMutex g_FileMutex;
CMyMutex g_GroupMutex;
CMyMutex g_AreaMutex;
CMyMutex g_ImageMutex;
CMyMutex g_FilePackMutex;
CMyMutex g_RefXmlMutex;

uint32_t unNumOfNoxAccessorInstances = 0;

namespace {

// The pointer as its registry stores it; never dereferenced here.
void* Key(const void* handle)
{
    return const_cast<void*>(handle);
}

template <typename Record>
Record* Lookup(CMyMutex& kindMutex, CMN_CGlobalContainerVector<void*>& registry, const void* handle)
{
    if (handle == nullptr) {
        return nullptr;
    }
    CLock lock(kindMutex);
    // The cast follows a successful search by address; the template type must match the registry
    // passed in, since the stored void* carries no type.
    return registry.Search(Key(handle)) ? static_cast<Record*>(Key(handle)) : nullptr;
}

}  // namespace

tagAREA_HANDLE_LINKER* FindLinker(const void* handle)
{
    // Held for the whole walk because the map is read directly here. The area lookup calls this
    // with g_AreaMutex already held, so that mutex comes before this one.
    CLock lock(g_HGroupAreaHandleLinkerMap.mutex);
    for (const auto& [group, levels] : g_HGroupAreaHandleLinkerMap.m_map) {
        if (levels == nullptr) {
            continue;
        }
        // Compares addresses only, so an unknown handle is never dereferenced during the search.
        const auto found = std::find(levels->begin(), levels->end(), handle);
        if (found != levels->end()) {
            return *found;
        }
    }
    return nullptr;
}

tagFILE_HANDLE* NOX_AC_GetFileInfoFromHandle(const void* handle)
{
    return Lookup<tagFILE_HANDLE>(g_FileMutex, g_HfileHandleRegGCVect, handle);
}

tagGROUP_HANDLE* NOX_AC_GetGroupInfoFromHandle(const void* handle)
{
    return Lookup<tagGROUP_HANDLE>(g_GroupMutex, g_HgroupHandleRegGCVect, handle);
}

tagAREA_HANDLE* NOX_AC_GetAreaInfoFromHandle(const void* handle)
{
    if (handle == nullptr) {
        return nullptr;
    }
    CLock lock(g_AreaMutex);
    if (g_HAreaHandleRegGCVect.Search(Key(handle))) {
        return static_cast<tagAREA_HANDLE*>(Key(handle));
    }
    const tagAREA_HANDLE_LINKER* linker = FindLinker(handle);
    // A linker may name an area that is not registered, so its area pointer must pass the same
    // registry test before it is handed out.
    if (linker == nullptr || !g_HAreaHandleRegGCVect.Search(linker->parea_handle)) {
        return nullptr;
    }
    return linker->parea_handle;
}

tagIMAGE_HANDLE* NOX_AC_GetImageInfoFromHandle(const void* handle)
{
    return Lookup<tagIMAGE_HANDLE>(g_ImageMutex, g_HImageHandleRegGCVect, handle);
}

void RegisterFileHandle(tagFILE_HANDLE* file)
{
    CLock lock(g_FileMutex);
    g_HfileHandleRegGCVect.Insert(file);
}

bool UnregisterFileHandle(tagFILE_HANDLE* file)
{
    CLock lock(g_FileMutex);
    const bool removed = g_HfileHandleRegGCVect.Delete(file);
    g_HfileHandleRegGCVect.Swap();
    return removed;
}

bool IsSuccess(AC_Result result)
{
    return result == AC_RESULT_SUCCESS;
}

bool IsFirstWrite(const tagAREA_HANDLE* area)
{
    // The writer pointer doubles as the state: null until SetFirstWrite stores one.
    return area->pwriter == nullptr;
}

bool IsFirstWrite(const tagIMAGE_HANDLE* image)
{
    return IsFirstWrite(image->parea_handle);
}

void SetFirstWrite(tagIMAGE_HANDLE* image, tagNOXFileHandle* writer)
{
    // Stored on the area, so other images of the same area stop counting as a first write too.
    image->parea_handle->pwriter = writer;
}

bool IsWriting(const tagAREA_HANDLE* area)
{
    return !IsFirstWrite(area);
}

std::string ToString(const std::wstring& text)
{
    return Utf16ToUtf8(text);
}
