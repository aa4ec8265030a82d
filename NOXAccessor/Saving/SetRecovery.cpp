/*
 * Brings a file set back to a consistent state after a save was cut short, and clears away its
 * stray temporary files. Look runs the three kinds of recovery and reports the worst outcome.
 * RecoverSet first looks without the lock, and only for a pending record takes the exclusive lock
 * and goes through RecoverSetLocked, which a caller already holding the lock uses directly.
 */
#include "NOXAccessor/Saving/SetRecovery.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

#include "CommonUtil/Logging.h"
#include "NOXAccessor/Files/CompanionNames.h"
#include "NOXAccessor/Saving/InPlaceRollback.h"
#include "NOXAccessor/Saving/JournalFile.h"
#include "NOXAccessor/Saving/SetChange.h"
#include "NOXAccessor/Saving/SetNames.h"
#include "NOXAccessor/Saving/WriterLock.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace vordal::nox {

namespace {

struct DirCloser {
    void operator()(DIR* dir) const { ::closedir(dir); }
};

// The worse of two outcomes.
RecordOutcome Worse(RecordOutcome a, RecordOutcome b) { return a > b ? a : b; }

// A change of the set, then one of its companion alone (a session that set
// only the macro image), then an in-place save of the result.
RecordOutcome Look(const std::wstring& target, bool locked)
{
    // Each step runs whatever the earlier ones report, since nothing here returns early; the two
    // changes are finished before the in-place save is rolled back.
    const RecordOutcome changed = FinishInterruptedChange(target, locked);
    const RecordOutcome companion = FinishInterruptedChange(NoxHdf5Name(target), locked);
    return Worse(Worse(changed, companion), RollBackInterruptedSave(target, locked));
}

}  // namespace

bool RecoverSetLocked(const std::wstring& target)
{
    // Under the lock kPending is a failure too: nothing is left to wait for, so only kClear lets
    // the caller go on.
    if (Look(target, true) != RecordOutcome::kClear) {
        VLOGW(L"cannot put back the interrupted save of %s", target.c_str());
        return false;
    }
    return true;
}

AC_Result RecoverSet(const std::wstring& target)
{
    const RecordOutcome found = Look(target, false);
    if (found == RecordOutcome::kClear) {
        return AC_RESULT_SUCCESS;
    }
    std::unique_ptr<WriterLock> lock;
    // Only a pending record is worth the lock; any worse outcome goes straight to the failure
    // below. The records are looked at again once the lock is held, because another writer may
    // have changed them since the first look. The lock is let go on return.
    if (found == RecordOutcome::kPending && WriterLock::Acquire(target, LockKind::kExclusive, lock) == AC_RESULT_SUCCESS &&
        RecoverSetLocked(target)) {
        return AC_RESULT_SUCCESS;
    }
    VLOGW(L"an interrupted save of %s cannot be put right now", target.c_str());
    return AC_RESULT_INCOMPLETE_FILE;
}

void RemoveLeftovers(const std::wstring& target, const std::vector<std::wstring>& keep)
{
    const std::string main = Utf16ToUtf8(target);
    const std::string folder = FolderOf(main);
    const std::string name = NameOf(main);
    const std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.empty() ? "." : folder.c_str()));
    if (!dir) {
        return;
    }
    std::vector<std::string> kept;
    for (const std::wstring& path : keep) {
        // Only the last part of each path is compared, so the folder given in keep plays no role.
        kept.push_back(NameOf(Utf16ToUtf8(path)));
    }
    // Names are gathered first and removed after the reading ends, so the folder does not change
    // under readdir.
    std::vector<std::string> leftovers;
    while (const dirent* entry = ::readdir(dir.get())) {
        const SetName kind = KindOfSetName(entry->d_name, name);
        if ((kind == SetName::kTempUnit || kind == SetName::kTempCompanion) &&
            std::find(kept.begin(), kept.end(), entry->d_name) == kept.end()) {
            leftovers.emplace_back(entry->d_name);
        }
    }
    // The folder is joined without a separator, so it must be empty or end in its slash. A file
    // that cannot be removed is passed over.
    for (const std::string& leftover : leftovers) {
        ::unlink((folder + leftover).c_str());
    }
}

}  // namespace vordal::nox
