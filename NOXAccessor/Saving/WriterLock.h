#pragma once
// Writers of one file set exclude each other through an advisory lock on a
// small file beside the set's main file ("<name>.lock"). A writer, and a
// session while it saves, holds it exclusively; a read-write session that
// has begun to write frames again holds it shared, so that no writer
// replaces the set (or removes the session's new unit) under it. Readers
// never take it. The file is removed by the last holder; one left by a
// killed writer is simply taken over.
#include <memory>
#include <string>

#include "Accessor/AccessorInterface.h"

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
    // the lock file cannot be made.
    static AC_Result Acquire(const std::wstring& target, LockKind kind, std::unique_ptr<WriterLock>& lock);
    // A shared lock made exclusive; AC_RESULT_IN_USE while another holder
    // shares it.
    AC_Result MakeExclusive();
    bool Exclusive() const { return exclusive_; }

private:
    WriterLock(std::string lockPath, int fd, bool exclusive);

    std::string lockPath_;
    int fd_;
    bool exclusive_;
};

// The name of the lock file of target.
std::wstring LockFileName(const std::wstring& target);

}  // namespace vordal::nox
