// _AC_Close of every kind of file, and _AC_DeleteGroup, which takes a
// member out of a packed file.
#include <cstdio>
#include <memory>
#include <string>

#include <xercesc/dom/DOMDocument.hpp>

#include "CommonUtil/Logging.h"
#include "NOXAccessor/Companion/Companion.h"
#include "NOXAccessor/Companion/CompanionEdit.h"
#include "NOXAccessor/Companion/CompanionSwap.h"
#include "NOXAccessor/Files/FileRecord.h"
#include "NOXAccessor/Files/FileRetry.h"
#include "NOXAccessor/Files/ThumbnailOverwrite.h"
#include "NOXAccessor/Handles/AccessorLog.h"
#include "NOXAccessor/Handles/CloseModes.h"
#include "NOXAccessor/Handles/Detach.h"
#include "NOXAccessor/Handles/Registries.h"
#include "NOXAccessor/Handles/ResultMapping.h"
#include "NOXAccessor/Handles/SharedSource.h"
#include "NOXAccessor/MultiArea/GenericWriter.h"
#include "NOXAccessor/NoxAccessorEntryPoints.h"
#include "NOXAccessor/Packing/MultiAreaGroups.h"
#include "NOXAccessor/Packing/Packaging.h"
#include "NOXAccessor/Packing/TempFolders.h"
#include "NOXAccessor/Saving/FileBytes.h"
#include "NOXAccessor/Saving/SaveGuard.h"
#include "NOXAccessor/Writing/UnitReplacement.h"
#include "PlatformAbstractionLayer/PAL_FileText.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "PlatformAbstractionLayer/ReplacementFile.h"

namespace {

constexpr wchar_t kBadHandle[] = L"FAILED TO CLOSE FILE : file handle is NULL!";
constexpr wchar_t kDeleteGroupUnsupported[] = L"FAILED TO DELETE GROUP :UNSUPPORTED_OPERATION.";

// The last step of every close: the record goes.
AC_Result Unpublish(tagFILE_HANDLE* file)
{
    ReleaseFileHandleResources(file);
    if (UnregisterFileHandle(file)) {
        ForgetOwner(g_GroupMutex, g_HgroupHandleRegGCVect, &tagGROUP_HANDLE::pfile_handle, file);
        delete file;
    }
    CLock pack(g_FilePackMutex);
    g_strUnpackFileRegGCMap.Swap();
    return AC_RESULT_SUCCESS;
}

// A handle whose companion lost pixels ends without changing its set:
// what it made goes, and the close reports the loss.
AC_Result GiveUp(tagFILE_HANDLE* file)
{
    vordal::nox::DropCompanionInProgress(*file);
    vordal::nox::ReleaseCompanion(*file, false);
    ClearThumbnailBuffer(file);
    if (file->pfile_info != nullptr) {
        DropSource(file);
    }
    Unpublish(file);
    return AC_RESULT_WRITE_FAILED;
}

AC_Result CloseNox(tagFILE_HANDLE* file)
{
    const bool keepsEdits = file->bread_write && file->nclose_mode == kCloseModeKeepChanges;
    // Pixels the session wrote outside any area (the macro image).
    const bool commitsCompanion =
        keepsEdits && !file->strcompanion_in_progress.empty() && !vordal::nox::CompanionLost(*file);
    const bool savesEdits = keepsEdits && file->pfile_info != nullptr;
    // Nothing of a write handle that wrote no area is kept.
    const bool unwritten = file->nopen_mode == AC_OM_WRITE && !file->bwriting_began;
    const bool writesThumbnail = file->pthumbnail != nullptr && !unwritten;
    if (commitsCompanion || savesEdits || writesThumbnail) {
        // Checked once, before the close changes anything: the file is then
        // ours until the handle goes.
        const AC_Result guarded = vordal::nox::GuardSaveOfOpenedFile(*file);
        if (guarded != AC_RESULT_SUCCESS) {
            // The thumbnail is given once, whatever the result.
            ClearThumbnailBuffer(file);
            return guarded;
        }
    }
    if (commitsCompanion && vordal::nox::CommitCompanionEdit(*file) != AC_RESULT_SUCCESS) {
        return GiveUp(file);
    }
    // A pyramid whose unit was never finished has no file set to join.
    vordal::nox::DropCompanionInProgress(*file);
    if (!vordal::nox::ReleaseCompanion(*file)) {
        return GiveUp(file);
    }
    if (unwritten) {
        RemoveUnwrittenTarget(file);
    }
    if (file->pfile_info != nullptr) {
        if (savesEdits) {
            const AC_Result saved = SaveFileEdits(file);
            if (saved != AC_RESULT_SUCCESS) {
                return saved;
            }
        } else {
            // Areas still open keep the reader until they are released.
            const AC_Result closed = DropSource(file);
            if (closed != AC_RESULT_SUCCESS) {
                return closed;
            }
        }
    }
    if (file->pthumbnail != nullptr) {
        // The host's bitmap goes over the stored one, once, whatever the
        // result.
        const AC_Result written = writesThumbnail ? OverwriteThumbnail(file->strfile_path, file->pthumbnail,
                                                                       file->nthumbnail_size)
                                                  : AC_RESULT_SUCCESS;
        ClearThumbnailBuffer(file);
        if (written != AC_RESULT_SUCCESS) {
            return written;
        }
    }
    return Unpublish(file);
}

AC_Result ClosePnox(tagFILE_HANDLE* file)
{
    if (file->nopen_mode != AC_OM_READ && FolderWasWritten(file->strfile_path)) {
        // Member edits go only into the archive the handle opened, while no
        // other writer holds it.
        const AC_Result guarded = vordal::nox::GuardSaveOfOpenedFile(*file);
        if (guarded != AC_RESULT_SUCCESS) {
            if (vordal::nox::OpenedFileReplaced(*file)) {
                // They can never be saved: a retried close goes without them.
                ForgetFolderWrites(file->strfile_path);
            }
            return guarded;
        }
    }
    if (file->parchive_stream != nullptr) {
        PAL_CloseFile(file->parchive_stream);
        file->parchive_stream = nullptr;
    }
    if (file->nopen_mode != AC_OM_READ) {
        const AC_Result repacked = RePackage(file->strfile_path);
        if (repacked != AC_RESULT_SUCCESS) {
            return repacked;
        }
    }
    DeleteTempFolder(file->strfile_path);
    if (file->nopen_mode == AC_OM_WRITE && file->vfiles_to_pack.empty()) {
        // A new archive that received no member: the old one goes, as the
        // write open promised.
        RemoveFile(file->strfile_path.c_str());
    }
    const AC_Result packed = Package(file->nopen_mode, file->vfiles_to_pack, file->strfile_path);
    if (packed != AC_RESULT_SUCCESS) {
        return packed;
    }
    file->vfiles_to_pack.clear();
    file->map_members.clear();
    return Unpublish(file);
}

// A multi-area document opened for reading gives back the folders of its
// own archive area files; each is given back once, also when a close is
// retried after a failure.
AC_Result CloseMultiAreaRead(tagFILE_HANDLE* file)
{
    if (file->nopen_mode != AC_OM_READ) {
        for (const std::wstring& archive : file->vunpacked_archives) {
            const AC_Result repacked = RePackage(archive);
            if (repacked != AC_RESULT_SUCCESS) {
                return repacked;
            }
        }
    }
    if (file->pwexo_properties == nullptr) {
        VLOG("Error: groupList == NULL");
        return AC_RESULT_INVALID_PARAM;
    }
    while (!file->vunpacked_archives.empty()) {
        const std::wstring archive = file->vunpacked_archives.back();
        if (!ReleaseFolderUse(archive)) {
            return AC_RESULT_FAILURE;
        }
        file->vunpacked_archives.pop_back();
        DeleteTempFolder(archive);
    }
    return Unpublish(file);
}

struct DocumentCloser {
    void operator()(xercesc::DOMDocument* doc) const { CGenericWriter::Close(doc); }
};

// The document is written beside the old one and replaces it only once
// every byte is written and the file closed; until then the old one stays.
AC_Result CloseMultiAreaWrite(tagFILE_HANDLE* file)
{
    auto* doc = static_cast<xercesc::DOMDocument*>(file->pfile_info);
    if (doc == nullptr) {
        return AC_RESULT_INVALID_PARAM;
    }
    vordal::archive::ReplacementFile written(Utf16ToUtf8(file->strfile_path));
    if (written.fd() < 0) {
        return AC_RESULT_WRITE_FAILED;
    }
    const std::string text = CGenericWriter::PutString(doc);
    if (!vordal::nox::WriteAt(written.fd(), 0, text.data(), text.size()) || !written.Commit()) {
        VLOGW(L"the document %s could not be written; the old one is kept", file->strfile_path.c_str());
        return AC_RESULT_WRITE_FAILED;
    }
    std::unique_ptr<xercesc::DOMDocument, DocumentCloser> released(doc);
    file->pfile_info = nullptr;
    return Unpublish(file);
}

}  // namespace

AC_Result _AC_Close(AC_HFILE hFile)
{
    tagFILE_HANDLE* file = NOX_AC_GetFileInfoFromHandle(hFile);
    if (file == nullptr) {
        NOXA_LOG_ERROR(kBadHandle);
        return AC_RESULT_INVALID_PARAM;
    }
    if (file->nfile_kind == NOX_FILE_KIND_NOX && !file->bmulti_area) {
        return CloseNox(file);
    }
    if (file->bmulti_area) {
        return CloseMultiAreaRead(file);
    }
    if (file->nfile_kind == NOX_FILE_KIND_PNOX) {
        return ClosePnox(file);
    }
    if (file->nfile_kind == NOX_FILE_KIND_TAV2INFO && file->nopen_mode == AC_OM_WRITE) {
        return CloseMultiAreaWrite(file);
    }
    NOXA_LOG_ERROR(kBadHandle);
    return AC_RESULT_INVALID_PARAM;
}

AC_Result _AC_DeleteGroup(AC_HFILE hFile, AC_HGROUP hGroup)
{
    if (hFile == nullptr || hGroup == nullptr) {
        NOXA_LOG_ERROR(kDeleteGroupUnsupported);
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    CLock areas(g_AreaMutex);
    CLock groups(g_GroupMutex);
    const tagFILE_HANDLE* file = NOX_AC_GetFileInfoFromHandle(hFile);
    if (file == nullptr) {
        NOXA_LOG_ERROR(L"FILE HANDLE IS EMPTY");
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    const tagGROUP_HANDLE* group = NOX_AC_GetGroupInfoFromHandle(hGroup);
    // Only a member of this very archive, unpacked for it, can be removed.
    if (file->nfile_kind != NOX_FILE_KIND_PNOX || group == nullptr || group->pfile_handle != file ||
        group->pmember_file_handle == nullptr) {
        NOXA_LOG_ERROR(kDeleteGroupUnsupported);
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    const std::wstring member = group->pmember_file_handle->strfile_path;
    if (_AC_ReleaseGroup(hGroup) != AC_RESULT_SUCCESS) {
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    const AC_Result removed = RemoveFile(member.c_str());
    if (removed != AC_RESULT_SUCCESS) {
        std::printf("\n\n FAILED in Remove File _AC_DeleteGroup.%d", static_cast<int>(removed));
        return AC_RESULT_UNSUPPORTED_OPERATION;
    }
    NoteWriteInTempFolder(member);
    return AC_RESULT_SUCCESS;
}
