// Areas of groups: counting, opening and releasing them.
#include <algorithm>
#include <memory>
#include <new>

#include "NOXAccessor/Areas/AreaResources.h"
#include "NOXAccessor/Areas/AreaSetup.h"
#include "NOXAccessor/Groups/LevelLinkers.h"
#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Handles/ModePredicates.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Handles/SharedSource.h"
#include "NOXAccessor/Images/ReferenceXml.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"

namespace {

constexpr wchar_t kReleaseInvalid[] = L"FAILED TO RELEASE AREA : AREA HANDLE INVALID";

// An area record not yet handed out: freed unless published.
using PendingArea = std::unique_ptr<tagAREA_HANDLE>;

// Publishes a Nox file's area; with pyramid levels the level's linker is
// handed out in its place. Null when the level has no linker.
AC_HAREA PublishNoxArea(const tagGROUP_HANDLE* group, int level, PendingArea area)
{
    CLock lock(g_AreaMutex);
    tagAREA_HANDLE* published = area.release();
    g_HAreaHandleRegGCVect.Insert(published);
    if (!IsHdf5(group->pfile_handle)) {
        return published;
    }
    tagAREA_HANDLE_LINKER* linker = FindLevel(group, level);
    if (linker == nullptr) {
        return nullptr;
    }
    linker->parea_handle = published;
    return linker;
}

// The area a handle stands for, taking it out of its level linker. Null
// (and invalid) when the handle is neither a registered area nor a linker
// holding one; shared is set when another linker still holds the area.
tagAREA_HANDLE* TakeArea(AC_HAREA handle, bool& shared)
{
    shared = false;
    CLock lock(g_AreaMutex);
    tagAREA_HANDLE_LINKER* linker = FindLinker(handle);
    tagAREA_HANDLE* area = static_cast<tagAREA_HANDLE*>(handle);
    if (linker != nullptr) {
        area = linker->parea_handle;
        linker->parea_handle = nullptr;
        if (area == nullptr) {
            return nullptr;
        }
        const LinkerVector* levels = FindAreaHandleLinkerVector(linker->pgroup_handle);
        shared = levels != nullptr && std::any_of(levels->begin(), levels->end(), [area](const auto* other) {
                     return other != nullptr && other->parea_handle == area;
                 });
        if (shared) {
            return area;
        }
    }
    return g_HAreaHandleRegGCVect.Search(area) ? area : nullptr;
}

}  // namespace

AC_Result _AC_GetNumberOfArea(AC_HGROUP hGroup, int levelNumber, int32_t* pnNumOfAreas)
{
    const tagGROUP_HANDLE* group = NOX_AC_GetGroupInfoFromHandle(hGroup);
    if (group == nullptr || pnNumOfAreas == nullptr || (levelNumber < 0 && !IsHdf5(group->pfile_handle))) {
        return AC_RESULT_INVALID_PARAM;
    }
    *pnNumOfAreas = static_cast<int32_t>(group->narea_count);
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_GetArea(AC_HGROUP hGroup, int levelNumber, uint64_t areaId, AC_HAREA* phArea)
{
    tagGROUP_HANDLE* group = NOX_AC_GetGroupInfoFromHandle(hGroup);
    if (group == nullptr || phArea == nullptr || (levelNumber != 0 && !IsHdf5(group->pfile_handle))) {
        NOXA_LOG_ERROR(L"INVALID INPUT PARAMETER - one or more of group,level or phArea");
        return AC_RESULT_INVALID_PARAM;
    }
    if (group->narea_count == 0 || areaId > group->narea_count - 1) {
        NOXA_LOG_ERROR(L"INVALID INPUT PARAMETER - nArea");
        return AC_RESULT_INVALID_PARAM;
    }
    const tagFILE_HANDLE* file = group->pfile_handle;
    if (file == nullptr) {
        NOXA_LOG_ERROR(L"pGroupHandle->pfile_handle is NULL");
        return AC_RESULT_INVALID_PARAM;
    }
    if (file->nfile_kind != NOX_FILE_KIND_NOX || file->bmulti_area) {
        // Members of archives and tiles of multi-area files come with their
        // readers.
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    PendingArea area(new (std::nothrow) tagAREA_HANDLE());
    if (!area) {
        NOXA_LOG_FATAL(L"MEMORY ALLOCATION FAILED");
        return AC_RESULT_ALLOCATION_FAILED;
    }
    area->pgroup_handle = group;
    ShareSource(*file, area.get());
    tagAREA_HANDLE* opened = area.get();
    *phArea = PublishNoxArea(group, levelNumber, std::move(area));
    if (*phArea == nullptr) {
        _AC_ReleaseArea(opened);
        return AC_RESULT_INVALID_PARAM;
    }

    if (!IsInitializedChannelDepthMap(opened)) {
        const AC_Result mapped = InitializeChannelDepthMap(*phArea);
        if (mapped != AC_RESULT_SUCCESS) {
            // A half-opened area is of no use to the host.
            _AC_ReleaseArea(*phArea);
            *phArea = nullptr;
            return mapped;
        }
    }
    if (file->bread_write) {
        // The model serves edits; an area whose metadata lacks these parts
        // still opens.
        SetupDeviceTypeForXmlGenerator(opened);
        SetupAxisInfoForXmlGenerator(opened);
        SetupImagingRoiTypeForAreaHandle(opened);
    }
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_ReleaseArea(AC_HAREA hArea)
{
    if (hArea == nullptr) {
        NOXA_LOG_ERROR(L"FAILED TO RELEASE AREA : AREA HANDLE NULL");
        return AC_RESULT_INVALID_PARAM;
    }
    {
        CLock lock(g_RefXmlMutex);
        if (!g_vIntermediateRefXmlFileMap.Empty()) {
            AC_DeleteIntermediateReferenceXmls(hArea);
        }
    }
    bool shared = false;
    tagAREA_HANDLE* area = TakeArea(hArea, shared);
    if (shared) {
        return AC_RESULT_SUCCESS;
    }
    if (area == nullptr) {
        NOXA_LOG_ERROR(kReleaseInvalid);
        return AC_RESULT_INVALID_PARAM;
    }
    area->map_lut_cache.clear();
    // Areas of Nox files write nothing here: edited metadata reaches the
    // file when the file is closed.
    delete[] area->pimage_size;
    area->pimage_size = nullptr;
    delete[] area->pref_image_size;
    area->pref_image_size = nullptr;
    if (area->pproperty_handle != nullptr) {
        _AC_ReleaseProperty(area->pproperty_handle);
        area->pproperty_handle = nullptr;
    }
    {
        CLock lock(g_AreaMutex);
        g_HAreaHandleRegGCVect.Delete(area);
        g_HAreaHandleRegGCVect.Swap();
    }
    DeleteAreaHandleResource(area);
    delete area;
    return AC_RESULT_SUCCESS;
}
