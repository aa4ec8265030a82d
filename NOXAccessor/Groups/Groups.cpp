// Groups and levels of opened files: counting, opening and releasing
// groups, their level count and the image size of a level.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

#include "NOXAccessor/Groups/ImageSizeRule.h"
#include "NOXAccessor/Groups/LevelLinkers.h"
#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Handles/Detach.h"
#include "NOXAccessor/Handles/ModePredicates.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"

namespace {

constexpr wchar_t kInvalidGroupParameters[] = L"FAILED TO GET GROUP :INVALID PARAMETERS";
constexpr wchar_t kInvalidInput[] = L"INVALID INPUT PARAMETER";

void RegisterGroup(tagGROUP_HANDLE* group)
{
    CLock lock(g_GroupMutex);
    g_HgroupHandleRegGCVect.Insert(group);
}

// The linker at index, read under g_AreaMutex; null past the end.
tagAREA_HANDLE_LINKER* LinkerAt(const tagGROUP_HANDLE* group, size_t index, bool& pastEnd)
{
    CLock lock(g_AreaMutex);
    const LinkerVector* levels = FindAreaHandleLinkerVector(group);
    pastEnd = levels == nullptr || index >= levels->size();
    return pastEnd ? nullptr : (*levels)[index];
}

// Releases the areas opened on the group's levels and frees its linkers.
void ReleaseLevelLinkers(const tagGROUP_HANDLE* group)
{
    size_t index = 0;
    for (;;) {
        bool pastEnd = false;
        tagAREA_HANDLE_LINKER* linker = LinkerAt(group, index, pastEnd);
        if (pastEnd) {
            break;
        }
        if (linker == nullptr) {
            std::puts("pTmpAreaHandleLinker is null.");
            ++index;
            continue;
        }
        if (linker->parea_handle != nullptr) {
            _AC_ReleaseArea(linker);
        }
        CLock lock(g_AreaMutex);
        LinkerVector* levels = FindAreaHandleLinkerVector(group);
        levels->erase(std::remove(levels->begin(), levels->end(), linker), levels->end());
        delete linker;
    }
    EraseAreaHandleLinkerVector(group);
}

AC_Result NoxGroup(const tagFILE_HANDLE* file, tagGROUP_HANDLE* group)
{
    group->narea_count = 1;
    group->nlevel_count = 1;
    group->nx_areas = 1;
    group->ny_areas = 1;
    if (IsHdf5(file)) {
        // Pyramid levels come with the pyramid companion support.
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    return AC_RESULT_SUCCESS;
}

}  // namespace

AC_Result _AC_GetNumberOfGroup(AC_HFILE hFile, int32_t* pnNumOfGroups)
{
    const tagFILE_HANDLE* file = NOX_AC_GetFileInfoFromHandle(hFile);
    if (file == nullptr || pnNumOfGroups == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    *pnNumOfGroups = static_cast<int32_t>(file->ngroup_count);
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_GetGroup(AC_HFILE hFile, int groupNumber, AC_HGROUP* phGroup)
{
    if (hFile == nullptr || phGroup == nullptr) {
        NOXA_LOG_ERROR(kInvalidGroupParameters);
        return AC_RESULT_INVALID_PARAM;
    }
    tagFILE_HANDLE* file = NOX_AC_GetFileInfoFromHandle(hFile);
    if (file == nullptr) {
        NOXA_LOG_ERROR(L"FILE HANDLE IS EMPTY");
        return AC_RESULT_INVALID_PARAM;
    }
    if (groupNumber < 0 || static_cast<uint32_t>(groupNumber) >= file->ngroup_count) {
        NOXA_LOG_ERROR(L"GROUP NUMBER PROVIDED IS INVALID");
        return AC_RESULT_INVALID_PARAM;
    }
    std::unique_ptr<tagGROUP_HANDLE> group(new (std::nothrow) tagGROUP_HANDLE());
    if (!group) {
        NOXA_LOG_FATAL(L"MEMORY ALLOCATION FAILED");
        return AC_RESULT_ALLOCATION_FAILED;
    }
    group->pfile_handle = file;
    AC_Result result = AC_RESULT_SUCCESS;
    switch (file->nfile_kind) {
    case NOX_FILE_KIND_NOX:
        result = NoxGroup(file, group.get());
        break;
    case NOX_FILE_KIND_PNOX:
    case NOX_FILE_KIND_TAV2INFO:
        // Members of archives and multi-area files come with their readers.
        result = AC_RESULT_UNSUPPORTED_OPERATION;
        break;
    default:
        NOXA_LOG_ERROR(kInvalidGroupParameters);
        result = AC_RESULT_INVALID_PARAM;
        break;
    }
    if (result != AC_RESULT_SUCCESS) {
        return result;
    }
    *phGroup = group.get();
    RegisterGroup(group.release());
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_ReleaseGroup(AC_HGROUP hGroup)
{
    if (hGroup == nullptr) {
        NOXA_LOG_ERROR(L"FAILED TO RELEASE GROUP : NULL GROUP HANDLE");
        return AC_RESULT_INVALID_PARAM;
    }
    tagGROUP_HANDLE* group = NOX_AC_GetGroupInfoFromHandle(hGroup);
    if (group == nullptr) {
        NOXA_LOG_ERROR(L"FAILED TO RELEASE GROUP : INVALID GROUP HANDLE");
        return AC_RESULT_INVALID_PARAM;
    }
    // The file may be closed already: the group's own linkers decide.
    if (FindAreaHandleLinkerVector(group) != nullptr) {
        ReleaseLevelLinkers(group);
    }
    {
        CLock lock(g_GroupMutex);
        g_HgroupHandleRegGCVect.Delete(group);
        g_HgroupHandleRegGCVect.Swap();
    }
    ForgetOwner(g_AreaMutex, g_HAreaHandleRegGCVect, &tagAREA_HANDLE::pgroup_handle, group);
    delete group;
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_GetNumberOfLevels(AC_HGROUP hGroup, int* pnNumOfLevels)
{
    const tagGROUP_HANDLE* group = NOX_AC_GetGroupInfoFromHandle(hGroup);
    if (group == nullptr || pnNumOfLevels == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    *pnNumOfLevels = static_cast<int>(group->nlevel_count);
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_GetLevelImageSize(AC_HGROUP hGroup, int levelNumber, CMN_RECT* pRect)
{
    const tagGROUP_HANDLE* group = NOX_AC_GetGroupInfoFromHandle(hGroup);
    const tagFILE_HANDLE* file = group != nullptr ? group->pfile_handle : nullptr;
    if (file == nullptr || pRect == nullptr || (levelNumber != 0 && !IsHdf5(file))) {
        NOXA_LOG_ERROR(kInvalidInput);
        return AC_RESULT_INVALID_PARAM;
    }
    switch (file->nfile_kind) {
    case NOX_FILE_KIND_NOX:
        if (IsHdf5(file)) {
            CLock lock(g_AreaMutex);
            const tagAREA_HANDLE_LINKER* linker = FindLevel(group, levelNumber);
            if (linker == nullptr) {
                return AC_RESULT_INVALID_PARAM;
            }
            *pRect = linker->level_rect;
            return AC_RESULT_SUCCESS;
        }
        if (IsWriteMode(file)) {
            return AC_RESULT_UNSUPPORTED_OPERATION;
        }
        return GetImageSize(file->pimage_properties_xml, pRect);
    case NOX_FILE_KIND_PNOX:
        if (group->pmember_file_handle == nullptr) {
            return AC_RESULT_INVALID_PARAM;
        }
        return GetImageSize(group->pmember_file_handle->pimage_properties_xml, pRect);
    case NOX_FILE_KIND_TAV2INFO:
        // The tiles of multi-area files come with their reader.
        return AC_RESULT_UNSUPPORTED_OPERATION;
    default:
        NOXA_LOG_ERROR(L"FAILED TO GET LEVEL IMAGE SIZE : INVALID FILE TYPE");
        return AC_RESULT_INVALID_PARAM;
    }
}
