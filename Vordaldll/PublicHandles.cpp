/*
 * Keeps the list that decides whether a handle from the host is valid: a pointer counts only while
 * it is listed, and is cast back only after that lookup. Unlisting frees nothing; the records stay
 * the caller's to delete.
 */
#include "Vordaldll/PublicHandles.h"

#include "CommonUtil/CMN_CGlobalContainer.h"

// Public handles given out and not yet released, in order of creation.
CMN_CGlobalContainerVector<void*> g_VORDAAccessorHandleGCVect;

namespace vordal::api {

VORDA_Info* GetVordaInfoFromHandle(VORDA_HANDLE handle)
{
    if (handle == nullptr || !g_VORDAAccessorHandleGCVect.Search(handle)) {
        return nullptr;
    }
    return static_cast<VORDA_Info*>(handle);
}

void AddPublicHandle(VORDA_Info* info)
{
    g_VORDAAccessorHandleGCVect.Insert(info);
}

bool RemovePublicHandle(VORDA_Info* info)
{
    return g_VORDAAccessorHandleGCVect.Delete(info);
}

std::vector<VORDA_Info*> TakeAllPublicHandles()
{
    std::vector<void*> handles;
    {
        // The lock covers only the swap, which leaves the shared list empty; the casts below work
        // on the local vector and hold up no other call.
        CLock lock(g_VORDAAccessorHandleGCVect.mutex);
        handles.swap(g_VORDAAccessorHandleGCVect.m_vector);
    }
    std::vector<VORDA_Info*> records;
    records.reserve(handles.size());
    for (void* handle : handles) {
        records.push_back(static_cast<VORDA_Info*>(handle));
    }
    return records;
}

void CompactPublicHandles()
{
    g_VORDAAccessorHandleGCVect.Swap();
}

void LogCaughtException(const CallSite& where, const char* message)
{
    pw_flf(false, where.file, where.function, Utf8ToUtf16("error: %s"), where.line, message != nullptr ? message : "");
}

}  // namespace vordal::api
