/*
 * Loads the layout of a stored pyramid into its group: compression, level count and one linker per
 * level. The levels are first read into a local list, and the group is changed only once that list
 * is known to hold something, so a failed call leaves the group as it was.
 */
#include "NOXAccessor/Companion/PyramidLevels.h"

#include <memory>
#include <vector>

#include "NOXAccessor/Companion/Companion.h"
#include "NOXAccessor/Groups/LevelLinkers.h"
#include "NOXAccessor/Handles/Registries.h"
#include "Pyramid/PyramidConstants.h"

namespace vordal::nox {

AC_Result OpenPyramidLevels(const tagFILE_HANDLE& file, tagGROUP_HANDLE& group)
{
    std::vector<pyramid::LevelParam> levels;
    {
        // The inner scope closes the companion, and so gives up the HDF5 lock, before g_AreaMutex
        // is taken below.
        OpenCompanion companion(file, pyramid::AccessMode_ReadOnly);
        const std::unique_ptr<pyramid::PyramidAccessor> found = companion.Pyramid(group);
        if (!found) {
            return companion.Changed() ? AC_RESULT_IN_USE : AC_RESULT_FILE_CORRUPT;
        }
        found->getAllLevels(levels);
    }
    if (levels.empty()) {
        return AC_RESULT_FILE_CORRUPT;
    }
    delete group.pcompression_param;
    group.pcompression_param = new pyramid::CompressionParam(levels.front().getCompression());
    group.nlevel_count = static_cast<uint32_t>(levels.size());
    CLock lock(g_AreaMutex);
    LinkerVector* linkers = GetAreaHandleLinkerVector(&group);
    for (const pyramid::LevelParam& level : levels) {
        auto linker = std::make_unique<tagAREA_HANDLE_LINKER>();
        linker->pgroup_handle = &group;
        linker->nlevel = static_cast<uint32_t>(level.getPyramidLevel());
        linker->level_rect = {0, 0, level.getResolution().getX(), level.getResolution().getY()};
        // The vector takes over the raw pointer. Linkers are appended, so the group should not
        // hold linkers for these levels yet.
        linkers->push_back(linker.release());
    }
    return AC_RESULT_SUCCESS;
}

}  // namespace vordal::nox
