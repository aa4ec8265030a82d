#pragma once
// Shared and exclusive holds on one open file, made of open-file-description
// locks on two bytes: holders that share take byte 0, an exclusive holder
// both. Such locks belong to the open file, not to the process, so two
// handles of one process exclude each other as two processes do, and a
// refused upgrade keeps the shared hold.
//
// A file opened read-only can carry read locks only. Such a holder marks
// byte 1 with a read lock and then makes sure that nobody else holds either
// byte; a holder that shares checks byte 1 after taking byte 0. Of two that
// race, the later one always sees the earlier, so they may both give way but
// never both go on.
#include "NOXAccessor/Saving/FileDescriptor.h"

namespace vordal::nox {

class RangeLock {
public:
    // Takes over fd; writable when it was opened for writing.
    RangeLock(int fd, bool writable);
    RangeLock(const RangeLock&) = delete;
    RangeLock& operator=(const RangeLock&) = delete;

    bool TakeShared();
    // From nothing or from a shared hold; a refusal leaves the hold as it
    // was.
    bool TakeExclusive();
    // An exclusive hold given back to a shared one.
    void ReturnToShared();
    int fd() const { return fd_.get(); }

private:
    FileDescriptor fd_;
    bool writable_;
    bool exclusive_ = false;
};

}  // namespace vordal::nox
