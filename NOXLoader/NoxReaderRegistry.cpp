/*
 * Keeps the open file, block and section handles in three lists, so that a pointer from a caller
 * can be searched for first and used only if found. Each list has an outer mutex, which callers
 * may hold over several steps, and the container has one of its own. When a file closes,
 * DisownHandlesOf clears the owner of the blocks and sections that outlive it.
 */
#include "NOXLoader/NoxReaderRegistry.h"

#include "CommonUtil/CMN_CGlobalContainer.h"

// NOXL_Close takes g_fileHandMutex first and then, through DisownHandlesOf, the block and section
// mutexes; taking them in the opposite order elsewhere could deadlock.
CMyMutex g_fileHandMutex;
CMyMutex g_BlockMutex;
CMyMutex g_sectHandMutex;
CMyMutex g_TempFileNameMutex;

namespace {

CMN_CGlobalContainerVector<void*> g_FileHandleRegGCVect;
CMN_CGlobalContainerVector<void*> g_BlockHandleRegGCVect;
CMN_CGlobalContainerVector<void*> g_SectionHandleRegGCVect;

template <typename T>
T* Lookup(CMyMutex& outer, CMN_CGlobalContainerVector<void*>& registry, const T* handle)
{
    if (handle == nullptr) {
        return nullptr;
    }
    // The search works on the pointer value and doesn't dereference the handle, so a stale one can
    // be tested. The lock ends on return: code that needs the handle to stay registered must hold
    // the outer mutex itself.
    CLock lock(outer);
    void* const key = const_cast<T*>(handle);
    return registry.Search(key) ? static_cast<T*>(key) : nullptr;
}

void Register(CMyMutex& outer, CMN_CGlobalContainerVector<void*>& registry, void* handle)
{
    CLock lock(outer);
    registry.Insert(handle);
}

bool Unregister(CMyMutex& outer, CMN_CGlobalContainerVector<void*>& registry, void* handle)
{
    CLock lock(outer);
    const bool removed = registry.Delete(handle);
    // An emptied registry gives back its storage.
    registry.Swap();
    return removed;
}

}  // namespace

tagNOX_FILE_INFO* NOXL_GetFileInfoFromHandle(const tagNOX_FILE_INFO* file)
{
    return Lookup(g_fileHandMutex, g_FileHandleRegGCVect, file);
}

tagNOXL_BLOCK* NOXL_GetBlockFromBlockHandle(const tagNOXL_BLOCK* block)
{
    return Lookup(g_BlockMutex, g_BlockHandleRegGCVect, block);
}

tagNOXL_SECTION* NOXL_GetSectionFromSectionHandle(const tagNOXL_SECTION* section)
{
    return Lookup(g_sectHandMutex, g_SectionHandleRegGCVect, section);
}

namespace vordal::noxl {

void RegisterFile(tagNOX_FILE_INFO* file) { Register(g_fileHandMutex, g_FileHandleRegGCVect, file); }
void RegisterBlock(tagNOXL_BLOCK* block) { Register(g_BlockMutex, g_BlockHandleRegGCVect, block); }
void RegisterSection(tagNOXL_SECTION* section) { Register(g_sectHandMutex, g_SectionHandleRegGCVect, section); }

bool UnregisterFile(tagNOX_FILE_INFO* file) { return Unregister(g_fileHandMutex, g_FileHandleRegGCVect, file); }
bool UnregisterBlock(tagNOXL_BLOCK* block) { return Unregister(g_BlockMutex, g_BlockHandleRegGCVect, block); }
bool UnregisterSection(tagNOXL_SECTION* section)
{
    return Unregister(g_sectHandMutex, g_SectionHandleRegGCVect, section);
}

void DisownHandlesOf(const tagNOX_FILE_INFO* file)
{
    {
        // The walk goes over m_vector directly, so it locks the container's own mutex as well,
        // after the outer one.
        CLock outer(g_BlockMutex);
        CLock inner(g_BlockHandleRegGCVect.mutex);
        for (void* handle : g_BlockHandleRegGCVect.m_vector) {
            auto* block = static_cast<tagNOXL_BLOCK*>(handle);
            if (block->owner == file) {
                block->owner = nullptr;
                // Sections stored in the block carry an owner of their own, which has to be
                // cleared along with the block's.
                for (auto& entry : block->sections) {
                    entry.second.owner = nullptr;
                }
            }
        }
    }
    CLock outer(g_sectHandMutex);
    CLock inner(g_SectionHandleRegGCVect.mutex);
    for (void* handle : g_SectionHandleRegGCVect.m_vector) {
        auto* section = static_cast<tagNOXL_SECTION*>(handle);
        if (section->owner == file) {
            section->owner = nullptr;
        }
    }
}

}  // namespace vordal::noxl
