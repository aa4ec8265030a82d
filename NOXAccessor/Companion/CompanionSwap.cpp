/*
 * Abandons a companion in progress: it is closed with its pending pixels dropped, its file deleted
 * and then its name cleared.
 */
#include "NOXAccessor/Companion/CompanionSwap.h"

#include "NOXAccessor/Companion/Companion.h"
#include "NOXAccessor/Files/FileRetry.h"

namespace vordal::nox {

void DropCompanionInProgress(tagFILE_HANDLE& file)
{
    if (!file.strcompanion_in_progress.empty()) {
        ReleaseCompanion(file, false);
        DeleteFileWithRetry(file.strcompanion_in_progress.c_str());
        file.strcompanion_in_progress.clear();
    }
}

}  // namespace vordal::nox
