/*
 * Keeps one vector of level linkers per group in a shared map, created on first request and
 * dropped by the erase call. The map's own mutex covers just the lookup, so the vector's contents
 * need the wider group or area lock, which is taken before the map's.
 */
#include "NOXAccessor/Groups/LevelLinkers.h"

#include "NOXAccessor/Handles/Registries.h"

namespace {

// The map has non-const keys; the pointer serves purely as an identity.
void* Key(const tagGROUP_HANDLE* group)
{
    return const_cast<tagGROUP_HANDLE*>(group);
}

}  // namespace

LinkerVector* GetAreaHandleLinkerVector(const tagGROUP_HANDLE* group)
{
    CLock lock(g_GroupMutex);
    CLock map(g_HGroupAreaHandleLinkerMap.mutex);
    // Indexing inserts a null slot for a new group, and the reference lets the assignment below
    // fill it.
    LinkerVector*& levels = g_HGroupAreaHandleLinkerMap.m_map[Key(group)];
    if (levels == nullptr) {
        levels = new LinkerVector();
    }
    return levels;
}

LinkerVector* FindAreaHandleLinkerVector(const tagGROUP_HANDLE* group)
{
    CLock map(g_HGroupAreaHandleLinkerMap.mutex);
    const auto found = g_HGroupAreaHandleLinkerMap.m_map.find(Key(group));
    return found != g_HGroupAreaHandleLinkerMap.m_map.end() ? found->second : nullptr;
}

size_t GetLevelSizeForHDF5Group(const tagGROUP_HANDLE* group)
{
    // Held until the size is read, because the lookup gives up the map lock on return.
    CLock lock(g_AreaMutex);
    const LinkerVector* levels = FindAreaHandleLinkerVector(group);
    return levels != nullptr ? levels->size() : 0;
}

void EraseAreaHandleLinkerVector(const tagGROUP_HANDLE* group)
{
    CLock lock(g_AreaMutex);
    CLock map(g_HGroupAreaHandleLinkerMap.mutex);
    const auto found = g_HGroupAreaHandleLinkerMap.m_map.find(Key(group));
    if (found == g_HGroupAreaHandleLinkerMap.m_map.end()) {
        return;
    }
    // Frees the vector but not the linkers it points to. The iterator is used here before erase
    // invalidates it.
    delete found->second;
    g_HGroupAreaHandleLinkerMap.m_map.erase(found);
}

tagAREA_HANDLE_LINKER* FindLevel(const tagGROUP_HANDLE* group, int level)
{
    const LinkerVector* levels = FindAreaHandleLinkerVector(group);
    // Without the sign test, -1 would be cast to 4294967295 and compared as a level.
    if (levels == nullptr || level < 0) {
        return nullptr;
    }
    for (tagAREA_HANDLE_LINKER* linker : *levels) {
        // Matches the stored level number, not the position in the vector.
        if (linker != nullptr && linker->nlevel == static_cast<uint32_t>(level)) {
            return linker;
        }
    }
    return nullptr;
}
