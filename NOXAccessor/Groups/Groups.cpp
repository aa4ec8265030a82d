// Groups and levels of opened files: counting, opening and releasing
// groups, their level count and the image size of a level.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>

#include "NOXAccessor/Areas/AreaPropertyRead.h"
#include "NOXAccessor/Areas/TileStep.h"
#include "NOXAccessor/Companion/PyramidLevels.h"
#include "NOXAccessor/Files/FileRecord.h"
#include "NOXAccessor/Files/OpenRead.h"
#include "NOXAccessor/Groups/ImageSizeRule.h"
#include "NOXAccessor/Groups/LevelLinkers.h"
#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Handles/CloseModes.h"
#include "NOXAccessor/Handles/Detach.h"
#include "NOXAccessor/Handles/ModePredicates.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Handles/SharedSource.h"
#include "NOXAccessor/MultiArea/WexoStage.h"
#include "NOXAccessor/Packing/MultiAreaGroups.h"
#include "NOXAccessor/Packing/PackedMembers.h"
#include "NOXAccessor/Packing/TempFolders.h"
#include "Pyramid/Params/PyramidParams.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"

namespace {

constexpr wchar_t kInvalidGroupParameters[] = L"FAILED TO GET GROUP :INVALID PARAMETERS";
constexpr wchar_t kInvalidInput[] = L"INVALID INPUT PARAMETER";
// The stage keeps its overlap in percent of a tile on each side.
constexpr double kOverlapPercentScale = 200.0;

// The group goes into the registry that _AC_ReleaseGroup later deletes it from, under the same
// mutex.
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
    // pastEnd tells the end of the list from an empty slot, since both return null. The lock ends
    // with this function, so the caller uses the linker without it.
    pastEnd = levels == nullptr || index >= levels->size();
    return pastEnd ? nullptr : (*levels)[index];
}

// Releases the areas opened on the group's levels and frees their linkers;
// the linker of an area whose release fails stays, with the area. The first
// failure.
AC_Result ReleaseLevelLinkers(const tagGROUP_HANDLE* group)
{
    AC_Result result = AC_RESULT_SUCCESS;
    // The index moves only past entries that stay. Erasing a linker shifts the next one into its
    // place: with three linkers of which the second fails, the index goes 0, 0, 1 and ends at 1
    // with one linker left.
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
            // The linker itself serves as the area handle. g_AreaMutex is not held by this loop
            // during the call.
            const AC_Result released = _AC_ReleaseArea(linker);
            if (released != AC_RESULT_SUCCESS) {
                // Later failures do not replace the first one, and the remaining levels are still
                // released.
                result = result == AC_RESULT_SUCCESS ? released : result;
                ++index;
                continue;
            }
        }
        // The lock was dropped since the linker was read, so the vector is looked up again before
        // it is changed. The linker leaves the vector before it is deleted, so nobody can find a
        // freed one there.
        CLock lock(g_AreaMutex);
        LinkerVector* levels = FindAreaHandleLinkerVector(group);
        levels->erase(std::remove(levels->begin(), levels->end(), linker), levels->end());
        delete linker;
    }
    // After a failure the vector stays, so a later _AC_ReleaseGroup finds the remaining linkers
    // and tries them again.
    if (result == AC_RESULT_SUCCESS) {
        EraseAreaHandleLinkerVector(group);
    }
    return result;
}

// The whole grid of a multi-area group: the tiles of area 0, overlapping by
// the group's ratio; 25 when the overlap leaves the tiles no step.
AC_Result MultiAreaLevelSize(AC_HGROUP handle, const tagGROUP_HANDLE* group, CMN_RECT* rect)
{
    // Area 0 is opened only to read the tile size, and it stands for the size of each tile in the
    // grid.
    AC_HAREA area = nullptr;
    const AC_Result opened = _AC_GetArea(handle, 0, 0, &area);
    if (opened != AC_RESULT_SUCCESS) {
        return opened;
    }
    CMN_RECT tile{};
    const AC_Result result = ReadSizeRect(area, L"ImageSize", &tile);
    // The area is released before the result is checked, so a failed read does not leave it open.
    _AC_ReleaseArea(area);
    if (result != AC_RESULT_SUCCESS) {
        return result;
    }
    // Signed values keep the subtractions below from wrapping around.
    const auto width = static_cast<int64_t>(tile.width);
    const auto height = static_cast<int64_t>(tile.height);
    const int64_t columns = group->pwexo_group->getAreaInfo().getNumOfXareas();
    const int64_t rows = group->pwexo_group->getAreaInfo().getNumOfYareas();
    const double ratio = group->doverlap_ratio;
    int64_t columnStep = 0;
    int64_t rowStep = 0;
    // TileStep decides whether the overlap is usable; the size itself comes from the formulas
    // below.
    if (!TileStep(width, ratio, columnStep) || !TileStep(height, ratio, rowStep)) {
        return AC_RESULT_FILE_CORRUPT;
    }
    // Each tile after the first overlaps its neighbour once. Three columns of 512 at a ratio of
    // 0.1 give 1536 - 2 * 51.2 = 1433.6, stored as 1433. A result that is not positive is stored
    // as 0, because converting a negative double to an unsigned type is undefined.
    const double fullWidth = static_cast<double>(width * columns) - static_cast<double>(columns - 1) * (width * ratio);
    const double fullHeight = static_cast<double>(height * rows) - static_cast<double>((rows - 1) * height) * ratio;
    *rect = {0, 0, fullWidth > 0 ? static_cast<uint64_t>(fullWidth) : 0,
             fullHeight > 0 ? static_cast<uint64_t>(fullHeight) : 0};
    return AC_RESULT_SUCCESS;
}

AC_Result NoxGroup(const tagFILE_HANDLE* file, tagGROUP_HANDLE* group)
{
    // A plain set is one area with one level. For an HDF5 file OpenPyramidLevels then works on the
    // group, and its result decides whether the group is handed out.
    group->narea_count = 1;
    group->nlevel_count = 1;
    group->nx_areas = 1;
    group->ny_areas = 1;
    return IsHdf5(file) ? vordal::nox::OpenPyramidLevels(*file, *group) : AC_RESULT_SUCCESS;
}

// A member of a packed file: its folder is unpacked (or shared) and the
// member opened from it as a Nox set the group owns.
AC_Result PnoxGroup(const tagFILE_HANDLE* file, int index, tagGROUP_HANDLE* group)
{
    group->narea_count = 1;
    group->nlevel_count = 1;
    group->nx_areas = 1;
    group->ny_areas = 1;
    // Members are keyed by the decimal text of the group number, so group 3 is looked up as "3".
    const auto member = file->map_members.find(std::to_wstring(index));
    if (member == file->map_members.end()) {
        NOXA_LOG_ERROR(L"GROUP NUMBER PROVIDED IS INVALID");
        return AC_RESULT_INVALID_PARAM;
    }
    std::wstring folder;
    // This takes a hold on the unpacked folder. The failure paths below give it back; on success
    // it lasts until ReleasePnoxMember.
    if (AcquireUnpackedFolder(file->strfile_path, folder) != AC_RESULT_SUCCESS) {
        return AC_RESULT_FAILURE;
    }
    // The custom deleter discards a handle that was only partly opened when the function returns
    // early.
    std::unique_ptr<tagFILE_HANDLE, void (*)(tagFILE_HANDLE*)> opened(new (std::nothrow) tagFILE_HANDLE(),
                                                                      &DiscardFileHandle);
    if (!opened) {
        ReleaseFolderUse(file->strfile_path);
        NOXA_LOG_FATAL(L"MEMORY ALLOCATION FAILED");
        return AC_RESULT_ALLOCATION_FAILED;
    }
    // The member is opened as an ordinary Nox set but takes over the read-write flag and open mode
    // of the archive.
    opened->nfile_kind = NOX_FILE_KIND_NOX;
    opened->bread_write = file->bread_write;
    opened->nopen_mode = file->nopen_mode;
    const AC_Result result = OpenNoxForReading(opened.get(), folder + L"/" + member->second, file->nopen_mode);
    if (result != AC_RESULT_SUCCESS) {
        ReleaseFolderUse(file->strfile_path);
        return result;
    }
    PublishSharedSource(opened.get());
    // From here the group owns the member, and ReleasePnoxMember frees it.
    group->pmember_file_handle = opened.release();
    return AC_RESULT_SUCCESS;
}

// A group of a multi-area document: the document group behind the
// accessor group, its grid and the stage overlap.
AC_Result MultiAreaGroup(const tagFILE_HANDLE* file, int index, tagGROUP_HANDLE* group)
{
    // Accessor group numbers and document group numbers can differ, so the number is translated
    // through the member map; a negative result means there is no such group.
    const int wexoGroup = GetWexoGroupNo(file->map_members, index);
    if (wexoGroup < 0) {
        NOXA_LOG_ERROR(L"GROUP NUMBER PROVIDED IS INVALID");
        return AC_RESULT_INVALID_PARAM;
    }
    if (file->pwexo_properties == nullptr) {
        NOXA_LOG_ERROR(L"FAILED TO GET GROUP LIST");
        return AC_RESULT_INVALID_PARAM;
    }
    CWexoGroup* wexo = WexoGroupAt(*file->pwexo_properties, wexoGroup);
    if (wexo == nullptr) {
        NOXA_LOG_ERROR(L"FAILED TO GET WEXO GROUP NO");
        return AC_RESULT_INVALID_PARAM;
    }
    CWexoAreaInfo& grid = wexo->getAreaInfo();
    // Both pointers refer to the document held by the file. The group borrows them, and
    // _AC_ReleaseGroup does not delete them.
    group->pwexo_group = wexo;
    group->pwexo_area_info = &grid;
    group->narea_count = static_cast<uint32_t>(wexo->getNumOfAreas());
    group->nlevel_count = 1;
    group->narea_left = static_cast<uint32_t>(grid.getArealeft());
    group->narea_top = static_cast<uint32_t>(grid.getAreaTop());
    group->nx_areas = static_cast<uint32_t>(grid.getNumOfXareas());
    group->ny_areas = static_cast<uint32_t>(grid.getNumOfYareas());
    // An overlap of 20 gives 20 / 200 = 0.1. Without a stage the tiles are taken as not
    // overlapping.
    group->doverlap_ratio = file->pwexo_stage != nullptr ? file->pwexo_stage->getOverlap() / kOverlapPercentScale : 0;
    return AC_RESULT_SUCCESS;
}

// Gives back the member's hold on the archive's folder and the member
// itself, saving its edits first when the archive keeps changes. A member
// whose save fails stays with the group, and so does its hold.
AC_Result ReleasePnoxMember(tagGROUP_HANDLE* group)
{
    const tagFILE_HANDLE* file = group->pfile_handle;
    tagFILE_HANDLE* member = group->pmember_file_handle;
    // The archive is known from the file, or, once the file was closed,
    // from the folder the member lies in.
    const std::wstring archive =
        file != nullptr ? file->strfile_path : FindArchiveOfTempFile(member != nullptr ? member->strfile_path : L"");
    // No accessor mutex is held while the member is saved: the save takes
    // g_AreaMutex, which comes before g_FilePackMutex.
    if (archive.empty() || GetTempFolderPath(archive).empty()) {
        return AC_RESULT_FAILURE;
    }
    // A group can come here without a member; then only the hold on the folder is given back.
    if (member != nullptr) {
        // Edits are saved only while the archive is still open for writing and set to keep
        // changes. In the other cases the source is dropped without a save, which includes a
        // member whose archive was closed first.
        if (file != nullptr && file->bread_write && file->nclose_mode == kCloseModeKeepChanges &&
            member->pimage_set_meta_info != nullptr && member->pfile_info != nullptr) {
            const AC_Result saved = SaveFileEdits(member);
            // Returning here leaves the member and the folder hold untouched, so the release can
            // be called again.
            if (saved != AC_RESULT_SUCCESS) {
                return saved;
            }
            NoteWriteInTempFolder(member->strfile_path);
        } else if (member->pfile_info != nullptr) {
            const AC_Result closed = DropSource(member);
            if (closed != AC_RESULT_SUCCESS) {
                return closed;
            }
        }
        ReleaseFileHandleResources(member);
        delete member;
        // The pointer is cleared so that nothing reaches the freed member through the group.
        group->pmember_file_handle = nullptr;
    }
    // The hold goes last, since the member's files lie in that folder.
    ReleaseFolderUse(archive);
    return AC_RESULT_SUCCESS;
}

}  // namespace

AC_Result _AC_GetNumberOfGroup(AC_HFILE hFile, int32_t* pnNumOfGroups)
{
    const tagFILE_HANDLE* file = NOX_AC_GetFileInfoFromHandle(hFile);
    // On failure the caller's number is left as it was.
    if (file == nullptr || pnNumOfGroups == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    *pnNumOfGroups = static_cast<int32_t>(file->ngroup_count);
    return AC_RESULT_SUCCESS;
}

// Looks up the file, builds a group with the function for its kind and registers it only once it
// is complete. The caller owns the handle and gives it back with _AC_ReleaseGroup; on failure
// *phGroup is not written.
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
    // The negative test comes before the cast, which would turn -1 into a very large number.
    if (groupNumber < 0 || static_cast<uint32_t>(groupNumber) >= file->ngroup_count) {
        NOXA_LOG_ERROR(L"GROUP NUMBER PROVIDED IS INVALID");
        return AC_RESULT_INVALID_PARAM;
    }
    // Until it is registered the group belongs to this pointer, so a failing builder frees it on
    // return.
    std::unique_ptr<tagGROUP_HANDLE> group(new (std::nothrow) tagGROUP_HANDLE());
    if (!group) {
        NOXA_LOG_FATAL(L"MEMORY ALLOCATION FAILED");
        return AC_RESULT_ALLOCATION_FAILED;
    }
    // The builders rely on the group being linked to its file, but the group does not own the
    // file.
    group->pfile_handle = file;
    group->ngroup_index = groupNumber;
    AC_Result result = AC_RESULT_SUCCESS;
    switch (file->nfile_kind) {
    case NOX_FILE_KIND_NOX:
        result = NoxGroup(file, group.get());
        break;
    case NOX_FILE_KIND_PNOX:
        result = PnoxGroup(file, groupNumber, group.get());
        break;
    case NOX_FILE_KIND_TAV2INFO:
        result = MultiAreaGroup(file, groupNumber, group.get());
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
    // The handle had to be stored for the caller first, because release() empties the pointer.
    RegisterGroup(group.release());
    return AC_RESULT_SUCCESS;
}

// Tears a group down in a fixed order: level areas, packed member, registry entry, links from
// areas, memory. A failure in the first two steps returns early with the group still registered,
// so the handle stays valid for another try.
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
    // A group whose area could not be released stays registered with it.
    if (FindAreaHandleLinkerVector(group) != nullptr) {
        const AC_Result released = ReleaseLevelLinkers(group);
        if (released != AC_RESULT_SUCCESS) {
            return released;
        }
    }
    const tagFILE_HANDLE* file = group->pfile_handle;
    // A member alone is enough to take this path, because the link to the file may be gone once
    // the file was closed.
    if (group->pmember_file_handle != nullptr || (file != nullptr && file->nfile_kind == NOX_FILE_KIND_PNOX)) {
        const AC_Result released = ReleasePnoxMember(group);
        if (released != AC_RESULT_SUCCESS) {
            return released;
        }
    }
    {
        CLock lock(g_GroupMutex);
        // Both registry calls run under one lock. The block ends before ForgetOwner is given
        // g_AreaMutex, so the two mutexes are not held together here.
        g_HgroupHandleRegGCVect.Delete(group);
        g_HgroupHandleRegGCVect.Swap();
    }
    // Areas that still refer to this group through pgroup_handle must lose that link before the
    // group is deleted.
    ForgetOwner(g_AreaMutex, g_HAreaHandleRegGCVect, &tagAREA_HANDLE::pgroup_handle, group);
    // The group owns its compression parameters; deleting a null pointer does nothing.
    delete group->pcompression_param;
    delete group;
    return AC_RESULT_SUCCESS;
}

AC_Result _AC_GetNumberOfLevels(AC_HGROUP hGroup, int* pnNumOfLevels)
{
    const tagGROUP_HANDLE* group = NOX_AC_GetGroupInfoFromHandle(hGroup);
    // A handle that does not resolve and a missing output pointer give the same result.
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
    // A group whose file link is gone is refused here too. Levels other than 0 exist only for HDF5
    // files.
    if (file == nullptr || pRect == nullptr || (levelNumber != 0 && !IsHdf5(file))) {
        NOXA_LOG_ERROR(kInvalidInput);
        return AC_RESULT_INVALID_PARAM;
    }
    switch (file->nfile_kind) {
    case NOX_FILE_KIND_NOX:
        if (IsHdf5(file)) {
            // The lock covers both the lookup and the copy of the rectangle, because
            // ReleaseLevelLinkers deletes linkers under the same mutex.
            CLock lock(g_AreaMutex);
            const tagAREA_HANDLE_LINKER* linker = FindLevel(group, levelNumber);
            if (linker == nullptr) {
                return AC_RESULT_INVALID_PARAM;
            }
            *pRect = linker->level_rect;
            return AC_RESULT_SUCCESS;
        }
        // HDF5 files have already been answered from their linkers, so this refusal concerns only
        // the other sets in write mode.
        if (IsWriteMode(file)) {
            return AC_RESULT_UNSUPPORTED_OPERATION;
        }
        return GetImageSize(file->pimage_properties_xml, pRect);
    case NOX_FILE_KIND_PNOX:
        if (group->pmember_file_handle == nullptr) {
            return AC_RESULT_INVALID_PARAM;
        }
        // The size comes from the properties of the member, not from those of the archive.
        return GetImageSize(group->pmember_file_handle->pimage_properties_xml, pRect);
    case NOX_FILE_KIND_TAV2INFO:
        // The handle is passed along with the group because the tile size is read by opening area
        // 0 through it.
        return MultiAreaLevelSize(hGroup, group, pRect);
    default:
        NOXA_LOG_ERROR(L"FAILED TO GET LEVEL IMAGE SIZE : INVALID FILE TYPE");
        return AC_RESULT_INVALID_PARAM;
    }
}
