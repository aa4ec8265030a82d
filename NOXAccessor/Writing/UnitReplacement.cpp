#include "NOXAccessor/Writing/UnitReplacement.h"

#include <atomic>
#include <vector>

#include "CommonUtil/Logging.h"
#include "NOXAccessor/Areas/TileFiles.h"
#include "NOXAccessor/Companion/Companion.h"
#include "NOXAccessor/Companion/CompanionEdit.h"
#include "NOXAccessor/Companion/CompanionSwap.h"
#include "NOXAccessor/Files/CompanionNames.h"
#include "NOXAccessor/Files/FileRetry.h"
#include "NOXAccessor/Handles/CloseModes.h"
#include "NOXAccessor/Handles/ResultMapping.h"
#include "NOXAccessor/Handles/SharedSource.h"
#include "NOXAccessor/Packing/TempFolders.h"
#include "NOXAccessor/Properties/OwningFile.h"
#include "NOXAccessor/Saving/SaveGuard.h"
#include "NOXAccessor/Saving/SetChange.h"
#include "NOXAccessor/Writing/TempFilesInUse.h"
#include "NOXAccessor/Writing/UnitFinishing.h"
#include "NOXWriter/NOXWriter.h"

namespace {

std::atomic<vordal::nox::UnitRename> g_unitRename{&RenameWithRetry};


// The units of the set at path; empty when it cannot be listed.
std::vector<std::wstring> ListUnits(const std::wstring& path)
{
    std::wstring main = path;
    std::vector<std::wstring> units;
    int count = 0;
    if (NOXW_GetNumberOfFileUnits(main, units, count) != NOXW_RESULT_SUCCESS) {
        units.clear();
    }
    return units;
}

void DeleteLogged(const std::wstring& path)
{
    if (!DeleteFileWithRetry(path.c_str())) {
        VLOGW(L"DeleteFile error %s", path.c_str());
    }
}

void RemoveCompanion(const std::wstring& target)
{
    const std::wstring companion = NoxHdf5Name(target);
    if (IsExist(companion) && RemoveFile(companion.c_str()) != AC_RESULT_SUCCESS) {
        VLOGW(L"DeleteFile error %s", companion.c_str());
    }
}

bool IsNoxMode(const tagFILE_HANDLE* file) { return file == nullptr || (file->ndata_mode & kDataModePyramidCompanion) == 0; }

// The change that puts the finished unit in place of the set at target:
// the unit over the main file, then a pyramid built beside it over the old
// companion (or, for a new file without one, the old companion removed),
// then the old further units removed.
vordal::nox::SetChange ReplacementOf(const tagFILE_HANDLE& file, const std::wstring& unit, const std::wstring& target)
{
    vordal::nox::SetChange change;
    change.unit = unit;
    const std::wstring companion = NoxHdf5Name(target);
    if (!file.strcompanion_in_progress.empty()) {
        change.renames.emplace_back(file.strcompanion_in_progress, companion);
    } else if (!file.bread_write && IsNoxMode(&file) && IsExist(companion)) {
        // A stored file keeps its companion: only a new file's set is
        // wholly replaced.
        change.removals.push_back(companion);
    }
    const std::vector<std::wstring> old = ListUnits(target);
    for (size_t i = 1; i < old.size(); ++i) {
        change.removals.push_back(old[i]);
    }
    return change;
}

// Drops the unit of a failed finish: the old set stays as it was.
void AbandonUnit(tagAREA_HANDLE* area)
{
    if (tagFILE_HANDLE* file = OwningFileOf(area)) {
        vordal::nox::DropCompanionInProgress(*file);
    }
    CloseReadAndTempFiles(area);
    if (!area->strtemp_file_path.empty()) {
        DeleteLogged(area->strtemp_file_path);
        area->strtemp_file_path.clear();
    }
}

// Drops the unit of a finish that failed; pixels already in the session's
// companion are lost with it, which every later release and close reports.
void AbandonFailedUnit(tagAREA_HANDLE* area, tagFILE_HANDLE& file)
{
    if (!file.strcompanion_in_progress.empty()) {
        file.bcompanion_lost = true;
    }
    AbandonUnit(area);
}

}  // namespace

namespace vordal::nox {

UnitRename SetUnitRename(UnitRename rename) { return g_unitRename.exchange(rename != nullptr ? rename : &RenameWithRetry); }

}  // namespace vordal::nox

AC_Result CloseReadAndTempFiles(tagAREA_HANDLE* area)
{
    if (area->pfile_info != nullptr) {
        NOXL_Close(area->pfile_info);
        if (const tagGROUP_HANDLE* group = area->pgroup_handle; group != nullptr) {
            if (group->pmember_file_handle != nullptr) {
                ForgetClosedReader(group->pmember_file_handle);
            } else if (group->pfile_handle != nullptr) {
                ForgetClosedReader(group->pfile_handle);
            }
        }
        ForgetClosedReader(area);
    }
    if (area->pwriter == nullptr) {
        return AC_RESULT_SUCCESS;
    }
    const int closed = NOXW_Close(area->pwriter);
    area->pwriter = nullptr;
    return NOXW_ResultToAC_Result(closed);
}

bool DeleteFiles(const std::wstring& path)
{
    std::wstring main = path;
    std::vector<std::wstring> units;
    int count = 0;
    if (NOXW_GetNumberOfFileUnits(main, units, count) != NOXW_RESULT_SUCCESS) {
        return false;
    }
    for (const std::wstring& unit : units) {
        if (!DeleteFileWithRetry(unit.c_str())) {
            VLOGW(L"DeleteFile error %s", unit.c_str());
            return false;
        }
    }
    return true;
}

AC_Result FinishWrittenArea(tagAREA_HANDLE* area)
{
    tagFILE_HANDLE* file = OwningFileOf(area);
    if (file == nullptr) {
        // The file was closed first: no target is known any more.
        AbandonUnit(area);
        area->bunit_finished = false;
        return AC_RESULT_SUCCESS;
    }
    if (vordal::nox::CompanionLost(*file)) {
        // Pixels the handle accepted are gone: the old set stays, and the
        // session's unit and companion go.
        AbandonUnit(area);
        area->bunit_finished = false;
        return AC_RESULT_WRITE_FAILED;
    }
    if (file->bread_write && file->nclose_mode != kCloseModeKeepChanges) {
        // The rewritten frames are discarded with the other edits.
        AbandonUnit(area);
        area->bunit_finished = false;
        return AC_RESULT_SUCCESS;
    }
    if (!area->bunit_finished) {
        const AC_Result saved = AC_SaveModifiedData3(area);
        if (saved != AC_RESULT_SUCCESS) {
            AbandonFailedUnit(area, *file);
            return saved;
        }
        const AC_Result closed = CloseReadAndTempFiles(area);
        if (closed != AC_RESULT_SUCCESS) {
            AbandonFailedUnit(area, *file);
            return closed;
        }
        area->bunit_finished = true;
    }
    const std::wstring target = GetSourceFileName(area);
    const AC_Result guarded = vordal::nox::GuardReplacementByArea(*area);
    if (guarded != AC_RESULT_SUCCESS) {
        // The finished unit is kept; the file at the target is left alone.
        return guarded;
    }
    // The new companion moves in whole: what waits in its chunk cache is
    // stored and the file closed first.
    if (!file->strcompanion_in_progress.empty() && !vordal::nox::ReleaseCompanion(*file)) {
        AbandonFailedUnit(area, *file);
        area->bunit_finished = false;
        return AC_RESULT_WRITE_FAILED;
    }
    if (area->bunit_moved_in) {
        // An earlier call moved the unit in and could not finish the rest.
        if (vordal::nox::FinishInterruptedChange(target, true) != vordal::nox::RecordOutcome::kClear) {
            return AC_RESULT_WRITE_FAILED;
        }
    } else if (!IsExist(area->strtemp_file_path)) {
        // Removed by someone else: there is nothing to save.
        VLOGW(L"the new unit %s is gone; the set is left as it was", area->strtemp_file_path.c_str());
        return AC_RESULT_WRITE_FAILED;
    } else if (!vordal::nox::ApplySetChange(target, ReplacementOf(*file, area->strtemp_file_path, target),
                                            g_unitRename.load())) {
        area->bunit_moved_in = !IsExist(area->strtemp_file_path);
        return AC_RESULT_WRITE_FAILED;
    }
    file->strcompanion_in_progress.clear();
    area->bunit_finished = false;
    area->bunit_moved_in = false;
    area->strtemp_file_path.clear();
    if (file->bread_write) {
        // The file at the path is now this session's own, and what killed
        // sessions of the set left goes with this save.
        file->opened_identity = vordal::nox::FileIdentity::Of(target);
        RemoveLeftoversOf(*file);
    }
    NoteWriteInTempFolder(target);
    return AC_RESULT_SUCCESS;
}

void RemoveUnwrittenTarget(const tagFILE_HANDLE* file)
{
    if (IsExist(file->strfile_path)) {
        DeleteFiles(file->strfile_path);
    }
    RemoveCompanion(file->strfile_path);
}
