#pragma once
// Writers of one file set exclude each other through a lock on a small file
// beside the set's main file ("<name>.lock", the main file's name with its
// links resolved) and a lock on the main file itself, so that every name of
// one file, symbolic or hard link, excludes the writers of the others. A
// writer, and a session while it saves, holds it exclusively; a read-write
// session that has begun to write frames again holds it shared, so that no
// writer replaces the set (or removes the session's new unit) under it.
// Readers never take it. The file is removed by the last holder; one left
// by a killed writer is simply taken over, also by another user who may
// only read it.
#include <memory>
#include <string>

#include "Accessor/AccessorInterface.h"
#include "NOXAccessor/Saving/RangeLock.h"

namespace vordal::nox {

enum class LockKind { kShared, kExclusive };

class WriterLock {
public:
    ~WriterLock();
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

    // The lock of the set whose main file is target, taken without
    // waiting. AC_RESULT_IN_USE when another holder (in this process or
    // another) keeps it from being granted, AC_RESULT_WRITE_OPEN_FAIL when
    // the lock file can be neither made nor opened.
    static AC_Result Acquire(const std::wstring& target, LockKind kind, std::unique_ptr<WriterLock>& lock);
    // A shared lock made exclusive; AC_RESULT_IN_USE, with the shared lock
    // kept, while another holder shares it.
    AC_Result MakeExclusive();
    bool Exclusive() const { return exclusive_; }

private:
    WriterLock(std::string lockPath, std::unique_ptr<RangeLock> name, std::unique_ptr<RangeLock> file,
               bool exclusive);

    std::string lockPath_;
    std::unique_ptr<RangeLock> name_;
    // Null when the main file did not exist when the lock was taken.
    std::unique_ptr<RangeLock> file_;
    bool exclusive_;
};

// The name of the lock file of target (whose links are already resolved).
std::wstring LockFileName(const std::wstring& target);

}  // namespace vordal::nox
