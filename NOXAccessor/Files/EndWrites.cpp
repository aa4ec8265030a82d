// What the end of the library does to the built-in accessor's handles that
// are still open: no writer lock outlives it and no unsaved work is kept,
// as a close in mode 0 would have it; the handles themselves stay.
#include <string>

#include "CommonUtil/Logging.h"
#include "NOXAccessor/Companion/CompanionSwap.h"
#include "NOXAccessor/Files/FileRetry.h"
#include "NOXAccessor/Files/ThumbnailOverwrite.h"
#include "NOXAccessor/Handles/CloseModes.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXWriter/NOXWriter.h"

namespace {

// The unit an area was writing goes; its reader stays.
void DiscardUnit(tagAREA_HANDLE& area)
{
    if (area.pwriter != nullptr) {
        NOXW_Close(area.pwriter);
        area.pwriter = nullptr;
    }
    if (!area.strtemp_file_path.empty()) {
        if (!DeleteFileWithRetry(area.strtemp_file_path.c_str())) {
            VLOGW(L"DeleteFile error %s", area.strtemp_file_path.c_str());
        }
        area.strtemp_file_path.clear();
    }
    area.bunit_finished = false;
    area.bunit_moved_in = false;
}

void DiscardWork(tagFILE_HANDLE& file)
{
    vordal::nox::DropCompanionInProgress(file);
    ClearThumbnailBuffer(&file);
    file.nclose_mode = kCloseModeDiscard;
    file.writer_lock.reset();
}

}  // namespace

void _AC_EndWrites()
{
    {
        CLock areas(g_AreaMutex);
        CLock registry(g_HAreaHandleRegGCVect.mutex);
        for (void* handle : g_HAreaHandleRegGCVect.m_vector) {
            DiscardUnit(*static_cast<tagAREA_HANDLE*>(handle));
        }
    }
    {
        CLock groups(g_GroupMutex);
        CLock registry(g_HgroupHandleRegGCVect.mutex);
        for (void* handle : g_HgroupHandleRegGCVect.m_vector) {
            if (tagFILE_HANDLE* member = static_cast<tagGROUP_HANDLE*>(handle)->pmember_file_handle) {
                DiscardWork(*member);
            }
        }
    }
    CLock files(g_FileMutex);
    CLock registry(g_HfileHandleRegGCVect.mutex);
    for (void* handle : g_HfileHandleRegGCVect.m_vector) {
        DiscardWork(*static_cast<tagFILE_HANDLE*>(handle));
    }
}
