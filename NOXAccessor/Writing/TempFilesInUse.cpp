/*
 * Gathers the temporary paths still in use for one file handle, by walking the area registry and
 * matching areas to the handle through their group. The cleanup passes this list on as what to
 * keep.
 */
#include "NOXAccessor/Writing/TempFilesInUse.h"

#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Saving/SetRecovery.h"

std::vector<std::wstring> TempFilesOf(const tagFILE_HANDLE& file)
{
    std::vector<std::wstring> inUse;
    if (!file.strcompanion_in_progress.empty()) {
        inUse.push_back(file.strcompanion_in_progress);
    }
    // Both registries stay locked for the whole scan, because each area is followed to its group;
    // areas first, then groups.
    CLock areas(g_AreaMutex);
    CLock groups(g_GroupMutex);
    for (size_t i = 0; i < g_HAreaHandleRegGCVect.Size(); ++i) {
        const auto* area = static_cast<const tagAREA_HANDLE*>(g_HAreaHandleRegGCVect.GetAt(static_cast<unsigned>(i)));
        const tagGROUP_HANDLE* group = area != nullptr ? area->pgroup_handle : nullptr;
        if (group != nullptr && group->pfile_handle == &file && !area->strtemp_file_path.empty()) {
            inUse.push_back(area->strtemp_file_path);
        }
    }
    return inUse;
}

void RemoveLeftoversOf(const tagFILE_HANDLE& file) { vordal::nox::RemoveLeftovers(file.SetPath(), TempFilesOf(file)); }
