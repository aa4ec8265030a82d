#include "NOXAccessor/Saving/WriterLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "NOXAccessor/Saving/SetLocation.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace vordal::nox {

namespace {

constexpr wchar_t kLockSuffix[] = L".lock";
constexpr mode_t kLockFileMode = 0666;  // narrowed by the umask, as any new file
// Whoever may write the set must at least be able to open its lock file for
// reading, whatever the creator's umask: it holds no data.
constexpr mode_t kReadableByAll = S_IRUSR | S_IRGRP | S_IROTH;
// A holder that lets go removes the file between our open and our lock;
// the name is then opened again, a few times at most.
constexpr int kLockAttempts = 8;
// Never waits on a special file put in place of a lock or main file.
constexpr int kOpenFlags = O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

bool IsRegularFile(int fd)
{
    struct stat held{};
    return ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode);
}

// An existing regular file opened for writing when that is allowed, else
// for reading. Null with errno set when it can be neither.
std::unique_ptr<RangeLock> OpenExisting(const std::string& path)
{
    bool writable = true;
    int fd = ::open(path.c_str(), O_RDWR | kOpenFlags);
    if (fd < 0 && errno == EACCES) {
        writable = false;
        fd = ::open(path.c_str(), O_RDONLY | kOpenFlags);
    }
    if (fd < 0) {
        return nullptr;
    }
    if (!IsRegularFile(fd)) {
        ::close(fd);
        errno = EINVAL;
        return nullptr;
    }
    return std::make_unique<RangeLock>(fd, writable);
}

// The lock file opened for writing when that is allowed, else for reading
// (one a killed writer of another user left); created when missing. Null
// with errno set when it can be neither.
std::unique_ptr<RangeLock> OpenLockFile(const std::string& path)
{
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | kOpenFlags, kLockFileMode);
    if (fd >= 0) {
        struct stat made{};
        if (::fstat(fd, &made) == 0) {
            ::fchmod(fd, (made.st_mode & ACCESSPERMS) | kReadableByAll);
        }
        return std::make_unique<RangeLock>(fd, true);
    }
    if (errno != EEXIST) {
        return nullptr;
    }
    return OpenExisting(path);
}

bool Take(RangeLock& lock, LockKind kind)
{
    return kind == LockKind::kExclusive ? lock.TakeExclusive() : lock.TakeShared();
}

}  // namespace

std::wstring LockFileName(const std::wstring& target) { return target + kLockSuffix; }

WriterLock::WriterLock(std::string lockPath, std::unique_ptr<RangeLock> name, std::unique_ptr<RangeLock> file,
                       bool exclusive)
    : lockPath_(std::move(lockPath)), name_(std::move(name)), file_(std::move(file)), exclusive_(exclusive)
{
}

WriterLock::~WriterLock()
{
    // The last holder removes the file, while still holding it, so nobody
    // locks a name about to vanish; a holder that still shares it with
    // another keeps it.
    if (exclusive_ || name_->TakeExclusive()) {
        struct stat held{};
        struct stat named{};
        if (::fstat(name_->fd(), &held) == 0 && ::lstat(lockPath_.c_str(), &named) == 0 && SameFile(held, named)) {
            ::unlink(lockPath_.c_str());
        }
    }
}

AC_Result WriterLock::MakeExclusive()
{
    if (exclusive_) {
        return AC_RESULT_SUCCESS;
    }
    if (!name_->TakeExclusive()) {
        return AC_RESULT_IN_USE;
    }
    if (file_ && !file_->TakeExclusive()) {
        name_->ReturnToShared();
        return AC_RESULT_IN_USE;
    }
    exclusive_ = true;
    return AC_RESULT_SUCCESS;
}

AC_Result WriterLock::Acquire(const std::wstring& target, LockKind kind, std::unique_ptr<WriterLock>& lock)
{
    lock.reset();
    const std::wstring real = RealPathOf(target);
    const std::string path = Utf16ToUtf8(LockFileName(real));
    AC_Result failure = AC_RESULT_IN_USE;
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        std::unique_ptr<RangeLock> name = OpenLockFile(path);
        if (!name) {
            // A file that vanished between two opens is looked for again.
            failure = AC_RESULT_WRITE_OPEN_FAIL;
            if (errno == ENOENT) {
                continue;
            }
            return failure;
        }
        failure = AC_RESULT_IN_USE;
        if (!Take(*name, kind)) {
            return AC_RESULT_IN_USE;
        }
        struct stat held{};
        struct stat named{};
        if (::fstat(name->fd(), &held) != 0 || ::lstat(path.c_str(), &named) != 0 || !SameFile(held, named)) {
            continue;
        }
        // The main file itself, so that its other names are kept out too;
        // none while there is no such file to hold.
        std::unique_ptr<RangeLock> file = OpenExisting(Utf16ToUtf8(real));
        if (file && !Take(*file, kind)) {
            return AC_RESULT_IN_USE;
        }
        lock.reset(new WriterLock(path, std::move(name), std::move(file), kind == LockKind::kExclusive));
        return AC_RESULT_SUCCESS;
    }
    return failure;
}

}  // namespace vordal::nox
