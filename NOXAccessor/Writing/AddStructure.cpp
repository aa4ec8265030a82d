// _AC_AddGroup and _AC_AddArea of files opened for writing: members queued
// for a packed file, groups of a multi-area document.
#include <algorithm>
#include <memory>
#include <new>
#include <set>
#include <string>

#include <xercesc/dom/DOMDocument.hpp>

#include "CommonUtil/CommonUtil.h"
#include "NOXAccessor/Groups/LevelLinkers.h"
#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Handles/ModePredicates.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/MultiArea/Tav2InfoWriter.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Packing/PackedMembers.h"
#include "NOXAccessor/Packing/Packaging.h"
#include "NOXAccessor/Packing/TempFolders.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace {

constexpr wchar_t kInvalidParameters[] = L"FAILED TO ADD GROUP :INVALID PARAMETERS";

// Gives each new group the same start, whatever the file kind: one area, one level, and a 1 by 1
// grid at the origin without overlap. The group element of a multi-area document is set after
// this.
void SetDefaultGroupHandle(tagGROUP_HANDLE* group)
{
    group->narea_count = 1;
    group->nlevel_count = 1;
    group->pwexo_group = nullptr;
    group->pwexo_area_info = nullptr;
    group->narea_left = 0;
    group->narea_top = 0;
    group->nx_areas = 1;
    group->ny_areas = 1;
    group->doverlap_ratio = 0;
}

// Cuts a path down to its last component, so files from different folders collide when their names
// are equal: "a/x.nox" and "b/x.nox" both give "x.nox".
std::wstring EntryName(const std::wstring& path) { return PathFindFileName(path.c_str()); }

// Entry names the files of the added Nox set would take in the archive;
// false when one is already queued or, for an append, already packed.
bool NamesAreFree(const tagFILE_HANDLE* file, const std::vector<std::wstring>& units)
{
    std::set<std::wstring> taken;
    // The queue holds only the path given for each set, so every queued path is expanded again
    // into the unit files it stands for.
    for (const std::wstring& queued : file->vfiles_to_pack) {
        for (const std::wstring& unit : NoxUnitFiles(queued)) {
            taken.insert(EntryName(unit));
        }
    }
    // Only an append starts from an archive that already has members; for a new one the queue
    // alone decides.
    if (file->nopen_mode == AC_OM_APPEND) {
        if (const auto packed = GetPackedContents(file->strfile_path)) {
            taken.insert(packed->begin(), packed->end());
        }
    }
    std::set<std::wstring> added;
    for (const std::wstring& unit : units) {
        const std::wstring name = EntryName(unit);
        // The second test catches two files of the added set that would share one name. Both tests
        // compare names case-sensitively.
        if (taken.count(name) != 0 || !added.insert(name).second) {
            VLOGW(L"member name '%s' is already in the archive", name.c_str());
            return false;
        }
    }
    return true;
}

// Hands the group from the unique_ptr to the registry. Until this call, an early return in
// _AC_AddGroup frees the group by itself.
AC_HGROUP Publish(std::unique_ptr<tagGROUP_HANDLE> group)
{
    tagGROUP_HANDLE* published = group.release();
    g_HgroupHandleRegGCVect.Insert(published);
    return published;
}

// Binds a new area to the linker of its level; every level of a group
// shares the area of the first level that got one. The caller holds
// g_AreaMutex. The handle is the level's linker, or the area itself when
// no level was added.
AC_HAREA BindLevelArea(const tagGROUP_HANDLE* group, int levelNumber, std::unique_ptr<tagAREA_HANDLE> area)
{
    // With levels 0 and 1 added and no areas yet, an area for level 0 finds its linker as match
    // and no other, so the new area is registered and stored there. An area for level 1 then finds
    // linker 1 as match and linker 0 as other, and takes over the area of linker 0.
    tagAREA_HANDLE_LINKER* match = nullptr;
    tagAREA_HANDLE_LINKER* other = nullptr;
    if (const LinkerVector* levels = FindAreaHandleLinkerVector(group)) {
        for (tagAREA_HANDLE_LINKER* linker : *levels) {
            if (linker == nullptr) {
                continue;
            }
            if (linker->nlevel == static_cast<uint32_t>(levelNumber)) {
                match = linker;
            } else if (linker->parea_handle != nullptr) {
                other = linker;
            }
        }
    }
    if (match != nullptr && other != nullptr) {
        // The new area is not registered in this case; the unique_ptr destroys it on return, and
        // the group goes on with one area.
        match->parea_handle = other->parea_handle;
        return match;
    }
    tagAREA_HANDLE* published = area.release();
    g_HAreaHandleRegGCVect.Insert(published);
    if (match == nullptr) {
        return published;
    }
    match->parea_handle = published;
    return match;
}

}  // namespace

// Adds a group according to the kind of file: an element in a multi-area document, the single
// group of a Nox file, or a queued member of a packed file. Only the packed kind reads text, as
// the path of the member to add.
AC_Result _AC_AddGroup(AC_HFILE hFile, const wchar_t* text, AC_HGROUP* phGroup)
{
    // Held to the end, so that two calls cannot both pass the one-group test or both find the same
    // member name free.
    CLock lock(g_GroupMutex);
    if (hFile == nullptr || phGroup == nullptr) {
        NOXA_LOG_ERROR(kInvalidParameters);
        return AC_RESULT_INVALID_PARAM;
    }
    tagFILE_HANDLE* file = NOX_AC_GetFileInfoFromHandle(hFile);
    if (file == nullptr) {
        NOXA_LOG_ERROR(L"FILE HANDLE IS EMPTY");
        return AC_RESULT_INVALID_PARAM;
    }
    std::unique_ptr<tagGROUP_HANDLE> group(new (std::nothrow) tagGROUP_HANDLE());
    if (!group) {
        NOXA_LOG_FATAL(L"MEMORY ALLOCATION FAILED");
        return AC_RESULT_ALLOCATION_FAILED;
    }
    group->pfile_handle = file;
    SetDefaultGroupHandle(group.get());
    // A multi-area document in another mode matches none of the branches and is refused as invalid
    // parameters further down. The kind also has to be tested before the cast, since pfile_info is
    // untyped.
    if (file->nfile_kind == NOX_FILE_KIND_TAV2INFO && file->nopen_mode == AC_OM_WRITE) {
        group->pwexo_group_element = CTav2InfoWriter::AddGroup(static_cast<xercesc::DOMDocument*>(file->pfile_info));
        if (group->pwexo_group_element == nullptr) {
            NOXA_LOG_ERROR(L"FILE HANDLE IS EMPTY");
            return AC_RESULT_INVALID_PARAM;
        }
        *phGroup = Publish(std::move(group));
        return AC_RESULT_SUCCESS;
    }
    if (file->nfile_kind == NOX_FILE_KIND_NOX) {
        if (file->nopen_mode != AC_OM_WRITE) {
            // A stored file keeps the one group it has.
            return AC_RESULT_UNSUPPORTED_OPERATION;
        }
        if (file->bgroup_added) {
            // A Nox file holds one group; a second would replace the first.
            NOXA_LOG_ERROR(L"A NOX FILE HOLDS ONE GROUP");
            return AC_RESULT_UNSUPPORTED_OPERATION;
        }
        // No unit is touched: the area's first body makes it.
        file->bgroup_added = true;
        *phGroup = Publish(std::move(group));
        return AC_RESULT_SUCCESS;
    }
    if (file->nfile_kind != NOX_FILE_KIND_PNOX ||
        (file->nopen_mode != AC_OM_WRITE && file->nopen_mode != AC_OM_APPEND)) {
        NOXA_LOG_ERROR(kInvalidParameters);
        return AC_RESULT_INVALID_PARAM;
    }
    // The names are checked before the path is queued, so a refused set leaves the queue as it
    // was.
    if (text == nullptr || !NamesAreFree(file, NoxUnitFiles(text))) {
        return AC_RESULT_INVALID_PARAM;
    }
    file->vfiles_to_pack.emplace_back(text);
    *phGroup = Publish(std::move(group));
    return AcquireFolderName(file->strfile_path);
}

// Makes the area handle of a group being written. For a file with levels, _AC_AddLevel has to come
// first, because the handle is then the linker that call created.
AC_Result _AC_AddArea(AC_HGROUP hGroup, int levelNumber, void* /*pFirst*/, void* /*pSecond*/, AC_HAREA* phArea)
{
    const tagGROUP_HANDLE* group = NOX_AC_GetGroupInfoFromHandle(hGroup);
    const tagFILE_HANDLE* file = group != nullptr ? group->pfile_handle : nullptr;
    // A level other than 0 is accepted only when the file's mode has the pyramid companion bit.
    if (file == nullptr || phArea == nullptr ||
        (levelNumber != 0 && (file->ndata_mode & kDataModePyramidCompanion) == 0)) {
        NOXA_LOG_ERROR(L"INVALID INPUT PARAMETER - one or more of group,level or phArea");
        return AC_RESULT_INVALID_PARAM;
    }
    if (file->nopen_mode != AC_OM_WRITE) {
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    if (file->nfile_kind == NOX_FILE_KIND_TAV2INFO || file->nfile_kind == NOX_FILE_KIND_PNOX) {
        // Their areas are the members and documents the host adds whole.
        return AC_RESULT_SUCCESS;
    }
    // The nothrow form turns a lack of memory into a result code; a plain new would throw out of
    // the entry point.
    std::unique_ptr<tagAREA_HANDLE> area(new (std::nothrow) tagAREA_HANDLE());
    if (!area) {
        NOXA_LOG_ERROR(L"MEMORY ALLOCATION FAILED");
        return AC_RESULT_ALLOCATION_FAILED;
    }
    area->pgroup_handle = const_cast<tagGROUP_HANDLE*>(group);
    // Covers both the search for the level's linker and the registration, as BindLevelArea
    // requires.
    CLock lock(g_AreaMutex);
    if (IsHdf5(file)) {
        *phArea = BindLevelArea(group, levelNumber, std::move(area));
        return AC_RESULT_SUCCESS;
    }
    tagAREA_HANDLE* published = area.release();
    g_HAreaHandleRegGCVect.Insert(published);
    *phArea = published;
    return AC_RESULT_SUCCESS;
}

// Levels are numbered by the order of the calls, and _AC_AddArea later finds a level by that
// number. For files that are not HDF5 the call succeeds without recording anything.
AC_Result _AC_AddLevel(AC_HGROUP hGroup, CMN_RECT* pRect)
{
    CLock lock(g_AreaMutex);
    const tagGROUP_HANDLE* group = NOX_AC_GetGroupInfoFromHandle(hGroup);
    if (group == nullptr || pRect == nullptr) {
        NOXA_LOG_ERROR(L"INVALID INPUT PARAMETER - one or more of group or pRect");
        return AC_RESULT_INVALID_PARAM;
    }
    if (!IsHdf5(group->pfile_handle)) {
        return AC_RESULT_SUCCESS;
    }
    LinkerVector* levels = GetAreaHandleLinkerVector(group);
    auto linker = std::make_unique<tagAREA_HANDLE_LINKER>();
    linker->pgroup_handle = const_cast<tagGROUP_HANDLE*>(group);
    // The size is taken before the push, so the first level gets 0 and the third gets 2.
    linker->nlevel = static_cast<uint32_t>(levels->size());
    linker->level_rect = *pRect;
    // The list stores raw pointers, so the linker is released into it and outlives this call.
    levels->push_back(linker.release());
    return AC_RESULT_SUCCESS;
}
