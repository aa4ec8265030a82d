// Areas of groups: counting, opening and releasing them.
#include <algorithm>
#include <memory>
#include <new>

#include "NOXAccessor/Areas/AreaResources.h"
#include "NOXAccessor/Areas/AreaSetup.h"
#include "NOXAccessor/Areas/TileFiles.h"
#include "NOXAccessor/Companion/CompanionEdit.h"
#include "NOXAccessor/Files/FileRecord.h"
#include "NOXAccessor/Files/OpenRead.h"
#include "NOXAccessor/Files/SaveInPlace.h"
#include "NOXAccessor/Groups/LevelLinkers.h"
#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Handles/CloseModes.h"
#include "NOXAccessor/Handles/ModePredicates.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Handles/SharedSource.h"
#include "NOXAccessor/Images/ReferenceXml.h"
#include "NOXAccessor/MultiArea/WexoGroup.h"
#include "NOXAccessor/Packing/PackedMembers.h"
#include "NOXAccessor/Packing/TempFolders.h"
#include "NOXAccessor/Writing/UnitReplacement.h"
#include "CommonUtil/Logging.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Saving/SetLocation.h"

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

// Gives a level linker back the area taken out of it by a release that
// failed.
void RestoreLinkerArea(AC_HAREA handle, tagAREA_HANDLE* area)
{
    CLock lock(g_AreaMutex);
    if (tagAREA_HANDLE_LINKER* linker = FindLinker(handle)) {
        linker->parea_handle = area;
    }
}

// The tile's own Nox set, opened for the area alone: the area becomes the
// only holder of its reader, text and metainfo.
AC_Result OpenTile(const tagFILE_HANDLE& document, tagAREA_HANDLE* area, const std::wstring& path)
{
    const std::unique_ptr<tagFILE_HANDLE, void (*)(tagFILE_HANDLE*)> tile(new tagFILE_HANDLE(),
                                                                           &DiscardFileHandle);
    tile->nfile_kind = NOX_FILE_KIND_NOX;
    tile->bread_write = document.bread_write;
    tile->nopen_mode = document.nopen_mode;
    const AC_Result opened = OpenNoxForReading(tile.get(), path, document.nopen_mode);
    if (opened != AC_RESULT_SUCCESS) {
        NOXA_LOG_FATAL(L"FAILED TO OPEN TAV2INFO FILE");
        return opened;
    }
    PublishSharedSource(tile.get());
    ShareSource(*tile, area);
    DropSource(tile.get());
    return AC_RESULT_SUCCESS;
}

// The source of a new area: the file's, a member's, or a tile of its own.
AC_Result TakeSource(const tagGROUP_HANDLE* group, uint64_t areaId, tagAREA_HANDLE* area)
{
    const tagFILE_HANDLE* file = group->pfile_handle;
    if (file->bmulti_area) {
        if (group->pwexo_group == nullptr) {
            return AC_RESULT_INVALID_PARAM;
        }
        area->pwexo_area_id = static_cast<CWexoAreaId*>(group->pwexo_group->getAreaIdList().GetAt(static_cast<int>(areaId)));
        if (area->pwexo_area_id == nullptr) {
            return AC_RESULT_INVALID_PARAM;
        }
        area->narea_index = static_cast<uint32_t>(areaId);
        area->strarea_image = area->pwexo_area_id->getImage();
        return OpenTile(*file, area, GetTileFilePath(area));
    }
    if (file->nfile_kind == NOX_FILE_KIND_PNOX) {
        if (group->pmember_file_handle == nullptr) {
            return AC_RESULT_UNSUPPORTED_OPERATION;
        }
        ShareSource(*group->pmember_file_handle, area);
        return AC_RESULT_SUCCESS;
    }
    if (file->nfile_kind == NOX_FILE_KIND_NOX) {
        ShareSource(*file, area);
        return AC_RESULT_SUCCESS;
    }
    return AC_RESULT_UNSUPPORTED_OPERATION;
}

// A tile of a document opened read-write with close mode 1 writes its
// edited metadata back into its Nox set (in the archive's folder for an
// archive tile); any other tile just closes.
AC_Result FinishTile(tagAREA_HANDLE* area)
{
    const tagFILE_HANDLE* document = area->pgroup_handle != nullptr ? area->pgroup_handle->pfile_handle : nullptr;
    if (document == nullptr || !document->bmulti_area) {
        return AC_RESULT_SUCCESS;
    }
    if (document->bread_write && document->nclose_mode == kCloseModeKeepChanges &&
        area->pimage_set_meta_info != nullptr && area->pfile_info != nullptr) {
        const std::wstring path = vordal::nox::RealPathOf(GetTileFilePath(area));
        tagNOX_FILE_INFO* reader = area->pfile_info;
        tagNOXL_BLOCK* block = area->pmeta_info_block;
        const AC_Result saved = AC_SaveModifiedData(reader, block, path, area->pimage_set_meta_info);
        if (reader == nullptr) {
            ForgetClosedReader(area);
        }
        if (saved != AC_RESULT_SUCCESS) {
            return saved;
        }
        NoteWriteInTempFolder(path);
    }
    return AC_RESULT_SUCCESS;
}

}  // namespace

std::wstring GetTileFilePath(const tagAREA_HANDLE* area)
{
    const tagFILE_HANDLE* document = area->pgroup_handle->pfile_handle;
    const std::wstring path = document->strfolder + L"/" + area->strarea_image;
    if (!IsPnox(path)) {
        return path;
    }
    return GetNoxFileNameFromPnoxTemp(document->map_members, area->pgroup_handle->ngroup_index,
                                      static_cast<int>(area->narea_index));
}

std::wstring GetSourceFileName(const tagAREA_HANDLE* area)
{
    if (!area->strarea_image.empty()) {
        return GetTileFilePath(area);
    }
    const tagGROUP_HANDLE* group = area->pgroup_handle;
    if (group->pmember_file_handle != nullptr) {
        if (group->pmember_file_handle->strfile_path.empty()) {
            BreakOrThrow("member file without path");
        }
        return group->pmember_file_handle->strfile_path;
    }
    return group->pfile_handle->SetPath();
}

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
    PendingArea area(new (std::nothrow) tagAREA_HANDLE());
    if (!area) {
        NOXA_LOG_FATAL(L"MEMORY ALLOCATION FAILED");
        return AC_RESULT_ALLOCATION_FAILED;
    }
    area->pgroup_handle = group;
    const AC_Result source = TakeSource(group, areaId, area.get());
    if (source != AC_RESULT_SUCCESS) {
        DropSource(area.get());
        return source;
    }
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
    if (IsWriting(area) || area->bunit_finished || vordal::nox::CompanionLost(*area)) {
        const AC_Result written = FinishWrittenArea(area);
        if (written != AC_RESULT_SUCCESS) {
            // The area stays registered, and a level's linker keeps it, so
            // the host may release it again through the same handle.
            RestoreLinkerArea(hArea, area);
            return written;
        }
    }
    // Areas of Nox files and archive members write nothing here: edited
    // metadata reaches the file when the file or group is released.
    const AC_Result finished = FinishTile(area);
    if (finished != AC_RESULT_SUCCESS) {
        // The area stays registered; the host may release it again.
        return finished;
    }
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
