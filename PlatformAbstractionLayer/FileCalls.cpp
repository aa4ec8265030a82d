/*
 * Provides the Windows wide-character file calls on POSIX by turning paths into UTF-8 and passing
 * them on. Share flags become flock locks, taken right after the open and never waited for. Such
 * locks are advisory: they hold back only programs that also use flock on the file.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/PAL_nonwin.h"
#include "PlatformAbstractionLayer/PAL_nonwin_file.h"

namespace {

constexpr errno_t kInvalidArgument = EINVAL;

// The advisory lock that stands for a Windows share flag.
int LockForShareFlag(int shflag)
{
    switch (shflag) {
        case _SH_DENYRW:
        case _SH_DENYWR:
        case _SH_DENYRD:
            // flock cannot deny reading and writing separately, so all three deny flags ask for
            // the exclusive lock.
            return LOCK_EX;
        case _SH_DENYNO:
            // Unlocking a freshly opened file takes no lock, so this open succeeds even while
            // another holder has the exclusive one.
            return LOCK_UN;
        case _SH_SECURE:
            return LOCK_SH;
        default:
            // A share flag outside the table is a programming error.
            VLOG("abort() called.");
            oldAbortCommonUtil();
    }
}

}  // namespace

DWORD GetFileAttributes(const wchar_t* path)
{
    struct stat info {};
    // stat follows links, so a link to a folder is reported as a folder and a dangling link as
    // invalid.
    if (path == nullptr || stat(Utf16ToUtf8(path).c_str(), &info) != 0) {
        return INVALID_FILE_ATTRIBUTES;
    }
    return S_ISDIR(info.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
}

int _waccess(const wchar_t* path, int mode) { return access(Utf16ToUtf8(path).c_str(), mode); }

int _wstat64(const wchar_t* path, struct _stat64* buffer) { return stat(Utf16ToUtf8(path).c_str(), buffer); }

FILE* _wfopen(const wchar_t* wFilename, const wchar_t* wMode)
{
    return fopen(Utf16ToUtf8(wFilename).c_str(), Utf16ToUtf8(wMode).c_str());
}

errno_t _wfopen_s(FILE** fp, const wchar_t* wFilename, const wchar_t* wMode)
{
    if (fp == nullptr) {
        VORDAL_INTERNAL_ERROR();
        return kInvalidArgument;
    }
    *fp = _wfopen(wFilename, wMode);
    return *fp != nullptr ? 0 : errno;
}

errno_t fopen_s(FILE** f, const char* name, const char* mode)
{
    if (f == nullptr) {
        VORDAL_INTERNAL_ERROR();
        return kInvalidArgument;
    }
    *f = fopen(name, mode);
    return *f != nullptr ? 0 : errno;
}

FILE* _wfsopen(const wchar_t* fileName, const wchar_t* mode, int shflag)
{
    // Worked out before the open, so an unknown flag aborts before the file can be created or
    // truncated.
    const int lock = LockForShareFlag(shflag);
    FILE* const stream = _wfopen(fileName, mode);
    if (stream == nullptr) {
        return nullptr;
    }
    // LOCK_NB makes a conflict fail at once. The lock lasts until the stream is closed, so the
    // caller has no separate unlock to do.
    if (flock(fileno(stream), lock | LOCK_NB) != 0) {
        fclose(stream);
        return nullptr;
    }
    return stream;
}

errno_t _wsopen_s(int* pfh, const wchar_t* filename, int oflag, int shflag, int pmode)
{
    if (pfh == nullptr) {
        VORDAL_INTERNAL_ERROR();
        return kInvalidArgument;
    }
    const int lock = LockForShareFlag(shflag);
    errno = 0;
    const int fd = open(Utf16ToUtf8(filename).c_str(), oflag, pmode);
    if (fd < 0) {
        *pfh = -1;
        // The fallback keeps a failed open from ever being reported as 0, which means success.
        return errno != 0 ? errno : kInvalidArgument;
    }
    if (flock(fd, lock | LOCK_NB) != 0) {
        // Saved first because close may overwrite errno.
        const int lockError = errno;
        close(fd);
        *pfh = -1;
        VORDAL_ASSERT(lockError != 0);
        return lockError;
    }
    *pfh = fd;
    return 0;
}

// Growing a file fills the new part with zero bytes.
errno_t _chsize_s(int fd, int64_t size) { return ftruncate(fd, size) == 0 ? 0 : errno; }
