#include "NOXAccessor/Writing/TempFilesInUse.h"

#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Saving/SetRecovery.h"

std::vector<std::wstring> TempFilesInUse()
{
    std::vector<std::wstring> inUse;
    CLock areas(g_AreaMutex);
    for (size_t i = 0; i < g_HAreaHandleRegGCVect.Size(); ++i) {
        const auto* area = static_cast<const tagAREA_HANDLE*>(g_HAreaHandleRegGCVect.GetAt(static_cast<unsigned>(i)));
        if (area != nullptr && !area->strtemp_file_path.empty()) {
            inUse.push_back(area->strtemp_file_path);
        }
    }
    for (size_t i = 0; i < g_HfileHandleRegGCVect.Size(); ++i) {
        const auto* file = static_cast<const tagFILE_HANDLE*>(g_HfileHandleRegGCVect.GetAt(static_cast<unsigned>(i)));
        if (file != nullptr && !file->strcompanion_in_progress.empty()) {
            inUse.push_back(file->strcompanion_in_progress);
        }
    }
    return inUse;
}

void RemoveLeftoversOf(const tagFILE_HANDLE& file) { vordal::nox::RemoveLeftovers(file.SetPath(), TempFilesInUse()); }
