#include "PlatformAbstractionLayer/ReplacementFile.h"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <uuid/uuid.h>

#include <cstring>
#include <memory>

#include "CommonUtil/Logging.h"
#include "PlatformAbstractionLayer/TemporaryNames.h"

namespace vordal::archive {
namespace {

constexpr mode_t kNewFileMode = 0666;  // before the process umask, as for any new file
constexpr mode_t kPermissionBits = 07777;
constexpr int kNameAttempts = 100;
// uuid_unparse writes 36 characters and a terminator.
constexpr size_t kGuidTextSize = 37;

// The file a link leads to; the path itself when it is no link.
std::string ResolveTarget(const std::string& path)
{
    struct stat st {};
    if (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
        if (real) {
            return real.get();
        }
    }
    return path;
}

std::string RandomGuid()
{
    uuid_t id;
    uuid_generate(id);
    char text[kGuidTextSize];
    uuid_unparse_upper(id, text);
    return text;
}

std::string TemporaryName(const std::string& target)
{
    const size_t slash = target.rfind('/');
    const size_t name = slash == std::string::npos ? 0 : slash + 1;
    return target.substr(0, name) + vordal::kTemporaryPrefix + target.substr(name) + "." + RandomGuid();
}

}  // namespace

ReplacementFile::ReplacementFile(const std::string& target) : target_(ResolveTarget(target))
{
    struct stat existing {};
    const bool exists = stat(target_.c_str(), &existing) == 0;
    if (exists && (!S_ISREG(existing.st_mode) || faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0)) {
        VLOG("cannot replace %s: not a writable file", target_.c_str());
        return;
    }
    for (int attempt = 0; attempt < kNameAttempts && fd_ < 0; ++attempt) {
        const std::string candidate = TemporaryName(target_);
        fd_ = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kNewFileMode);
        if (fd_ >= 0) {
            temporary_ = candidate;
        } else if (errno != EEXIST) {
            VLOG("cannot create a file beside %s: %s", target_.c_str(), std::strerror(errno));
            return;
        }
    }
    // The replacement keeps the permissions of the file it replaces.
    if (fd_ >= 0 && exists && fchmod(fd_, existing.st_mode & kPermissionBits) != 0) {
        VLOG("cannot set the permissions of %s: %s", temporary_.c_str(), std::strerror(errno));
    }
}

ReplacementFile::~ReplacementFile()
{
    if (fd_ >= 0) {
        close(fd_);
    }
    if (!temporary_.empty()) {
        unlink(temporary_.c_str());
    }
}

bool ReplacementFile::Commit()
{
    if (fd_ < 0) {
        return false;
    }
    const bool synced = fsync(fd_) == 0;
    const bool closed = close(fd_) == 0;
    fd_ = -1;
    if (!synced || !closed) {
        VLOG("cannot write %s: %s", temporary_.c_str(), std::strerror(errno));
        return false;
    }
    if (rename(temporary_.c_str(), target_.c_str()) != 0) {
        VLOG("cannot rename %s to %s: %s", temporary_.c_str(), target_.c_str(), std::strerror(errno));
        return false;
    }
    temporary_.clear();
    return true;
}

}  // namespace vordal::archive
