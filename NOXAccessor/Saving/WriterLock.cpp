#include "NOXAccessor/Saving/WriterLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "PlatformAbstractionLayer/PAL_nonwin.h"

namespace vordal::nox {

namespace {

constexpr wchar_t kLockSuffix[] = L".lock";
constexpr int kLockFileMode = 0666;  // narrowed by the umask, as any new file
// A holder that lets go removes the file between our open and our lock;
// the name is then opened again, a few times at most.
constexpr int kLockAttempts = 8;

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

std::wstring LockFileName(const std::wstring& target) { return target + kLockSuffix; }

WriterLock::WriterLock(std::string lockPath, int fd, bool exclusive)
    : lockPath_(std::move(lockPath)), fd_(fd), exclusive_(exclusive)
{
}

WriterLock::~WriterLock()
{
    // The last holder removes the file, while still holding it, so nobody
    // locks a name about to vanish.
    if (exclusive_ || MakeExclusive() == AC_RESULT_SUCCESS) {
        ::unlink(lockPath_.c_str());
    }
    ::close(fd_);
}

AC_Result WriterLock::MakeExclusive()
{
    if (!exclusive_) {
        if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
            return AC_RESULT_IN_USE;
        }
        exclusive_ = true;
    }
    return AC_RESULT_SUCCESS;
}

AC_Result WriterLock::Acquire(const std::wstring& target, LockKind kind, std::unique_ptr<WriterLock>& lock)
{
    lock.reset();
    const std::wstring name = LockFileName(target);
    const std::string path = Utf16ToUtf8(name);
    const int share = kind == LockKind::kExclusive ? _SH_DENYRW : _SH_SECURE;
    for (int attempt = 0; attempt < kLockAttempts; ++attempt) {
        int fd = -1;
        const errno_t opened = _wsopen_s(&fd, name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, share,
                                         kLockFileMode);
        if (opened == EWOULDBLOCK) {
            return AC_RESULT_IN_USE;
        }
        if (opened != 0) {
            return AC_RESULT_WRITE_OPEN_FAIL;
        }
        struct stat held{};
        struct stat named{};
        if (::fstat(fd, &held) == 0 && ::stat(path.c_str(), &named) == 0 && SameFile(held, named)) {
            lock.reset(new WriterLock(path, fd, kind == LockKind::kExclusive));
            return AC_RESULT_SUCCESS;
        }
        ::close(fd);
    }
    return AC_RESULT_IN_USE;
}

}  // namespace vordal::nox
