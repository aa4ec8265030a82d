#include "NOXAccessor/Saving/RangeLock.h"

#include <fcntl.h>

namespace vordal::nox {

namespace {

constexpr off_t kSharedByte = 0;
constexpr off_t kExclusiveByte = 1;
constexpr off_t kBothBytes = 2;

struct flock Range(short type, off_t start, off_t length)
{
    struct flock range{};
    range.l_type = type;
    range.l_whence = SEEK_SET;
    range.l_start = start;
    range.l_len = length;
    return range;
}

bool Set(int fd, short type, off_t start, off_t length)
{
    struct flock range = Range(type, start, length);
    return ::fcntl(fd, F_OFD_SETLK, &range) == 0;
}

// Whether another open file holds any lock in the range; a failed query
// counts as held.
bool OthersHold(int fd, off_t start, off_t length)
{
    struct flock range = Range(F_WRLCK, start, length);
    return ::fcntl(fd, F_OFD_GETLK, &range) != 0 || range.l_type != F_UNLCK;
}

}  // namespace

RangeLock::RangeLock(int fd, bool writable) : fd_(fd), writable_(writable) {}

bool RangeLock::TakeShared()
{
    if (!Set(fd(), F_RDLCK, kSharedByte, 1)) {
        return false;
    }
    if (OthersHold(fd(), kExclusiveByte, 1)) {
        Set(fd(), F_UNLCK, kSharedByte, 1);
        return false;
    }
    return true;
}

bool RangeLock::TakeExclusive()
{
    if (exclusive_) {
        return true;
    }
    if (writable_) {
        // Converts a shared hold in one step, or leaves it untouched.
        exclusive_ = Set(fd(), F_WRLCK, kSharedByte, kBothBytes);
        return exclusive_;
    }
    if (!Set(fd(), F_RDLCK, kExclusiveByte, 1)) {
        return false;
    }
    if (OthersHold(fd(), kSharedByte, kBothBytes)) {
        Set(fd(), F_UNLCK, kExclusiveByte, 1);
        return false;
    }
    exclusive_ = true;
    return true;
}

void RangeLock::ReturnToShared()
{
    if (!exclusive_) {
        return;
    }
    // Nobody else can hold byte 0 while byte 1 is held, so the read lock is
    // granted.
    Set(fd(), F_RDLCK, kSharedByte, 1);
    Set(fd(), F_UNLCK, kExclusiveByte, 1);
    exclusive_ = false;
}

}  // namespace vordal::nox
