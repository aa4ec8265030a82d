/*
 * Takes the writer lock of a file set at the strength each stage of a save needs. An area that
 * rewrites stored frames first gets at least a shared hold, and the same lock is made exclusive
 * before the new unit replaces the old. The lock is kept in the file handle, so later calls build
 * on the hold already there.
 */
#include "NOXAccessor/Saving/SaveGuard.h"

#include <memory>

#include "CommonUtil/Logging.h"
#include "NOXAccessor/Saving/WriterLock.h"

namespace vordal::nox {

namespace {

AC_Result Hold(tagFILE_HANDLE& file, LockKind kind)
{
    AC_Result held = AC_RESULT_SUCCESS;
    // A shared request on a handle that already has a lock changes nothing, so an exclusive hold
    // is not weakened here.
    if (!file.writer_lock) {
        std::unique_ptr<WriterLock> lock;
        held = WriterLock::Acquire(file.SetPath(), kind, lock);
        file.writer_lock = std::move(lock);
    } else if (kind == LockKind::kExclusive) {
        held = file.writer_lock->MakeExclusive();
    }
    if (held != AC_RESULT_SUCCESS) {
        VLOGW(L"another writer holds %s", file.strfile_path.c_str());
    }
    return held;
}

}  // namespace

AC_Result HoldWriterLock(tagFILE_HANDLE& file) { return Hold(file, LockKind::kExclusive); }

bool OpenedFileReplaced(const tagFILE_HANDLE& file)
{
    // Without a known identity there is nothing to compare, and the file counts as not replaced.
    return file.opened_identity.known && FileIdentity::Of(file.strfile_path) != file.opened_identity;
}

AC_Result GuardSaveOfOpenedFile(tagFILE_HANDLE& file)
{
    const AC_Result held = HoldWriterLock(file);
    if (held != AC_RESULT_SUCCESS) {
        return held;
    }
    // Compared only once the lock is held; earlier, another writer could still replace the file
    // after the check.
    if (OpenedFileReplaced(file)) {
        VLOGW(L"%s was replaced since it was opened; the edits are not saved", file.strfile_path.c_str());
        return AC_RESULT_IN_USE;
    }
    return AC_RESULT_SUCCESS;
}

tagFILE_HANDLE* RewrittenFile(const tagAREA_HANDLE& area)
{
    const tagGROUP_HANDLE* group = area.pgroup_handle;
    if (group == nullptr || group->pmember_file_handle != nullptr || group->pfile_handle == nullptr) {
        return nullptr;
    }
    tagFILE_HANDLE* file = group->pfile_handle;
    const bool plainNox = file->nfile_kind == NOX_FILE_KIND_NOX && !file->bmulti_area;
    return plainNox && file->bread_write ? file : nullptr;
}

AC_Result GuardRewriteOfArea(const tagAREA_HANDLE& area)
{
    tagFILE_HANDLE* file = RewrittenFile(area);
    return file != nullptr ? Hold(*file, LockKind::kShared) : AC_RESULT_SUCCESS;
}

AC_Result GuardReplacementByArea(const tagAREA_HANDLE& area)
{
    tagFILE_HANDLE* file = RewrittenFile(area);
    return file != nullptr ? GuardSaveOfOpenedFile(*file) : AC_RESULT_SUCCESS;
}

}  // namespace vordal::nox
